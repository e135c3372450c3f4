// djstore: saving the condition form (new conditions, a changed condition, a changed lesson) and reading
// back the stored row that the form opens with.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "shell/dbread.h"

namespace conditions
{

// What the save takes from the form once checkenter has accepted it.
struct DjSaveValues {
    int djmode = 1;
    int djid = 0;
    int djfrom = 0;
    int lxIndex = 0;
    QString typeName;         // text of the type combo
    int combo3 = 0;           // 0 one condition per class, 1 one for all
    QStringList classItems;   // List1: nameid items
    QStringList countItems;   // List2: boys, 50 blanks, girls
    QString bansTag, bancTag; // List1.Tag, List2.Tag
    qint64 summan = 0;
    int sumwoman = 0;
    QString courseText, courseTag;
    QString teacherText, teacherTag;
    QString areaText, areaTag;
    QString patternText[3]; // masked texts
    QString patternTag[3];  // jspattern, " " when empty
    QString roomsCode, roomText, timesCode;
    QString weeksText, weeksTag;
};

// One condition of an add.
struct DjEntry {
    QString bans;
    QString banc;
    qint64 man = 0;
    int woman = 0;
};
QList<DjEntry> buildEntries(const DjSaveValues &v);

// Columns 1..11 of a condition item, 1..10 (djfrom 1) or 1..9 of a lesson item.
QStringList conditionColumns(const DjSaveValues &v, const DjEntry &e);
QStringList changedConditionColumns(const DjSaveValues &v);
QStringList lessonColumns(const DjSaveValues &v);

// Runs the update of one condition or lesson row and shows how it ended. A lesson's row (guarded) may be
// placed: the update then goes through the write guard with row id touched and room sharedRoom (0 none)
// accepted as the user let it be shared. A failure shows failPrefix with the database's reason, a row that
// is no longer there shows gone, a refusal the guard's message; a written row "修改成功！". A condition's
// row is not changed while a scheduling run or a decomposition is in progress (shell::refusedWhileRunning).
bool updateRow(shell::AppState &st, const QString &sql, const QVariantList &binds, bool guarded, int id,
               const QString &gone, const QString &failPrefix = QString(), int sharedRoom = 0);

using AppendCondition = std::function<void(int conaid, const QString &typeName, const QStringList &columns)>;

// Decomposes conditions just added to a decomposed timetable, one after the other. When one decomposition
// fails (it has said why), all of them and the lessons they got are taken out again, so that no condition
// stays without its lessons; false then.
using SplitOne = std::function<bool(shell::AppState &st, int conaid)>;
bool splitAdded(shell::AppState &st, const QList<int> &conaids, const SplitOne &split);

// Adds the conditions of an add (after the duplicate test), in one transaction, decomposes them at once
// on a decomposed timetable, appends their list items and says so. False when nothing was added.
bool addConditions(shell::AppState &st, const DjSaveValues &v, const AppendCondition &append);
// Rewrites the condition (mode 2) or lesson (mode 3) djid; says "修改成功！". False when nothing changed.
// A lesson that is placed by now is not changed: its teacher, classes or length could clash where it stands
// (the warning below is shown).
bool changeRow(shell::AppState &st, const DjSaveValues &v);

// "对不起，此条件已排好，不允许进行修改，但可以查看！": a placed lesson is shown, not changed.
QString placedLessonWarning();
// The lesson conbid is placed as the table holds it now, or the reason that could not be read.
shell::Read<bool> lessonPlaced(const shell::AppState &st, int conbid);

// The stored row the form opens with: mode 2 a condition, modes 3 and above a lesson. None when the row
// does not exist, and the reason when it could not be read.
struct DjStoredRow {
    QVariant lx, bans, banc, lesson, kid, teacher, jsid, area, qyid, weeks1, weeks2, rooms, times;
    QVariant jspw, jspw1, jspw2; // conditions
    QVariant js, w12;            // lessons
    QVariant man, woman;
};
using DjStoredRead = shell::Read<std::optional<DjStoredRow>>;
DjStoredRead loadStored(shell::AppState &st, int djmode, int djid);

} // namespace conditions
