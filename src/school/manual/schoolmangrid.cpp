/*
 * Builds the weekly grid of a class or special room. shownLessons picks which placed lessons to
 * read from the chosen node, and cellTextOf turns each row read into cell text through
 * manCellText. The two fill functions hand both to the shared manual grid code, for the whole week
 * or for one part of a day.
 */
#include "school/manual/schoolmangrid.h"

#include <QVariant>

#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/options.h"

namespace school
{

namespace
{
bool optionOn(const platform::Settings *settings, const QString &key)
{
    // Without settings, every part of the cell is shown.
    if (!settings) return true;
    // A missing option counts as "1", so each part shows unless switched off.
    return shell::ValInt(shell::option(*settings, key, QStringLiteral("1"))) == 1;
}

manual::CellTextOf cellTextOf(const shell::AppState &st)
{
    // The text of each row comes from its lesson, teacher, room and w12 columns.
    return [settings = st.settings](const platform::DbQuery &q) {
        return manCellText(settings, q.value(QStringLiteral("lesson")).toString(),
                           q.value(QStringLiteral("teacher")).toString(),
                           q.value(QStringLiteral("room")).toString(),
                           q.value(QStringLiteral("w12")).toInt());
    };
}
} // namespace

manual::GridLessons shownLessons(const SchoolGridChoice &ch)
{
    if (ch.curroom == 0) return {};
    // The class's framed id, such as ":12:", is matched inside each row's bans list.
    if (ch.isClass()) return {QStringLiteral("instr(bans,?)>0"), ch.framed()};
    // Any nonzero choice that is not a class is read as a special room.
    return manual::roomLessons(ch.curroom);
}

QString manCellText(const platform::Settings *settings, const QString &lesson, const QString &teacher,
                    const QString &room, int w12)
{
    QString t;
    if (optionOn(settings, QStringLiteral("kcbbanlesson"))) t = lesson.trimmed();
    // Teacher and room follow a break even when the course line is off, so the text may then start
    // with a break.
    if (optionOn(settings, QStringLiteral("kcbbanjs")) && !teacher.trimmed().isEmpty())
        t += manual::CellBreak + teacher.trimmed();
    if (optionOn(settings, QStringLiteral("kcbbanroom")) && !room.trimmed().isEmpty())
        t += manual::CellBreak + room.trimmed();
    // Any w12 other than 1 or 2 adds no suffix.
    if (w12 == 1) t += QStringLiteral("(单)");
    if (w12 == 2) t += QStringLiteral("(双)");
    return t;
}

platform::DbResult manShowkcb(const shell::AppState &st, platform::GridModel &g, const SchoolGridChoice &ch)
{
    return manual::fillGrid(st, g, shownLessons(ch), cellTextOf(st));
}

platform::DbResult manShowroomxq(const shell::AppState &st, platform::GridModel &g,
                                 const SchoolGridChoice &ch, int xq, int jieno, int js)
{
    return manual::fillPart(st, g, shownLessons(ch), xq, jieno, js, cellTextOf(st));
}

QString memberTerm(const QString &member)
{
    return shell::IdList(member).inTerm();
}

} // namespace school
