#include "mdichild.h"

#include "mdiform1.h"

namespace shell
{

MdiChild::MdiChild(MDIForm1 *frame, int entryTool, bool resetIndicatorOnClose, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_entry(entryTool), m_resetOnClose(resetIndicatorOnClose)
{
}

void MdiChild::activated()
{
    if (m_frame) m_frame->childActivated(this);
}

void MdiChild::closing()
{
    if (m_frame) m_frame->childClosing(this, m_resetOnClose);
}

} // namespace shell
