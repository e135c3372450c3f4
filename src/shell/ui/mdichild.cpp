#include "shell/ui/mdichild.h"

#include "platform/useraction.h"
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
    m_kbid = st.kbid;
    m_drawnAt = st.placementChanges;
    m_weekAt = st.weekChanges;
}

bool MdiChild::followPlacements()
{
    if (!m_placements || !m_placements->placementsSettled()) return false;
    // A window of a timetable that is no longer open (a restore has replaced the file) draws nothing: it
    // is about to close.
    if (m_placements->kbid != m_kbid) return false;
    if (m_drawnAt == m_placements->placementChanges && m_weekAt == m_placements->weekChanges) return false;
    // A redraw that failed has told the user why; the window tries again in the user's next action, not
    // twice in one (activating a window may call this more than once). Nor does it try in an action that
    // has found the data file held: that action has told the user so.
    if (m_redrawFailedIn == platform::UserAction::current() || platform::UserAction::waitSpent())
        return false;
    const quint64 now = m_placements->placementChanges, week = m_placements->weekChanges;
    if (!redrawPlacements()) {
        m_redrawFailedIn = platform::UserAction::current();
        return false;
    }
    m_drawnAt = now;
    m_weekAt = week;
    return true;
}

void MdiChild::ownChangesShown(quint64 before)
{
    if (!m_placements || m_placements->kbid != m_kbid || m_drawnAt != before) return;
    m_drawnAt = m_placements->placementChanges;
}

void MdiChild::closing()
{
    if (m_frame) m_frame->childClosing(this);
}

} // namespace shell
