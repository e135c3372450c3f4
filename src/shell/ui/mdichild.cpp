#include "mdichild.h"

#include "mdiform1.h"

namespace shell
{

MdiChild::MdiChild(MDIForm1 *frame, Child kind, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_kind(kind)
{
}

void MdiChild::activated()
{
    if (m_frame) m_frame->childActivated(this);
}

void MdiChild::closing()
{
    if (m_frame) m_frame->childClosing(this);
}

} // namespace shell
