#include "shell/ui/mdichild.h"

#include "shell/appstate.h"
#include "shell/ui/mdiform1.h"

namespace shell
{

MdiChild::MdiChild(MDIForm1 *frame, Child kind, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_kind(kind)
{
}

void MdiChild::activated()
{
    followPlacements();
    if (m_frame) m_frame->childActivated(this);
}

void MdiChild::watchPlacements(const AppState &st)
{
    m_placements = &st;
    m_drawnAt = st.placementChanges;
}

bool MdiChild::followPlacements()
{
    if (!m_placements || m_drawnAt == m_placements->placementChanges || m_placements->runInProgress())
        return false;
    m_drawnAt = m_placements->placementChanges;
    redrawPlacements();
    return true;
}

void MdiChild::closing()
{
    if (m_frame) m_frame->childClosing(this);
}

} // namespace shell
