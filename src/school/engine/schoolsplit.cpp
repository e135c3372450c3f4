#include "school/engine/schoolsplit.h"

#include "engine/splitcona.h"

namespace school
{

bool splitcona(shell::AppState &st, int conaid, shell::Progress *progress, const engine::PaceClock *clock)
{
    // The school lesson table has no areas, student numbers or teaching weeks, and a lesson starts with
    // an empty room name.
    static const engine::SplitColumns columns = [] {
        engine::SplitColumns c;
        c.copied = QStringList{QStringLiteral("lx"),      QStringLiteral("bans"),   QStringLiteral("banc"),
                               QStringLiteral("kid"),     QStringLiteral("lesson"), QStringLiteral("jsid"),
                               QStringLiteral("teacher"), QStringLiteral("rooms"),  QStringLiteral("roomc"),
                               QStringLiteral("times")};
        c.fixed = {{QStringLiteral("room"), QStringLiteral("")}};
        c.stateNeedsRows = true;
        return c;
    }();
    return engine::splitcona(st, conaid, progress, columns, clock);
}

} // namespace school
