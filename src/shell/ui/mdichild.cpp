#include "shell/ui/mdichild.h"

#include <QTimer>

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
    m_weekAt = st.weekChanges;
}

bool MdiChild::followPlacements()
{
    if (!m_placements || m_placements->runInProgress()) return false;
    if (m_drawnAt == m_placements->placementChanges && m_weekAt == m_placements->weekChanges) return false;
    // A redraw that failed has told the user why; the window tries again once the user has done something
    // else, not twice for one action (activating a window may call this more than once).
    if (m_redrawFailed) return false;
    const quint64 now = m_placements->placementChanges, week = m_placements->weekChanges;
    if (!redrawPlacements()) {
        m_redrawFailed = true;
        QTimer::singleShot(0, this, [this] { m_redrawFailed = false; });
        return false;
    }
    m_drawnAt = now;
    m_weekAt = week;
    return true;
}

void MdiChild::closing()
{
    if (m_frame) m_frame->childClosing(this);
}

} // namespace shell
