// schooldj (school "登记", registration): the school condition form apart from its widgets (its period tree
// is the week's, shell::timeNodes): the check of the inputs with the codes it leaves, and the saving of new
// conditions, a changed condition or a changed lesson with the rows written back into the caller's list.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "shell/dbread.h"

namespace platform
{
class Prompter;
}

namespace school
{

// What the form holds when OK is pressed.
struct DjInput {
    int djmode = 1;
    bool combined = false;  // "合班上课"
    QStringList classItems; // ticked classes, nameid items in list order
    int courseIndex = -1;   // -1: no course chosen
    QString courseItem;     // nameid item of the course
    QString teacherItem;    // nameid item of the teacher, "<无>" for none
    QString patternText[3]; // masked texts of every, odd and even weeks
    int timeMode = 1;       // 0 no restriction, 1 only at, 2 not at
    QStringList timeTicked; // keys of the ticked nodes, in tree order
    bool ownRoom = true;    // "使用本班课室"
    QStringList roomItems;  // ticked special rooms, nameid items in list order
};

// The input a refusal puts the focus on.
enum class DjFocus { None, Classes, Course, Pattern1, Rooms, TimeTree };

// The normalised values the check leaves for the save.
struct DjValues {
    QString pattern[3]; // jspattern, " " when empty
    QString timesCode;
    QString roomsCode;
    QString roomText;
};

// Runs the checks in their order; on the first failure shows its message and returns the input to focus.
DjFocus checkenter(const DjInput &in, DjValues &out, platform::Prompter &prompter);

// One condition of an add: its classes and their names.
struct DjEntry {
    QString bans;
    QString banc;
};
// Single mode: one entry per ticked class; combined mode: one for all of them.
QList<DjEntry> djEntries(const DjInput &in);

// Columns 1..7 of a condition item and 1..6 of a lesson item.
QStringList djConditionColumns(const DjInput &in, const DjValues &v);
QStringList djLessonColumns(const DjInput &in, const DjValues &v);

using DjAppend = std::function<void(int conaid, const QString &names, const QStringList &columns)>;
using DjSplit = std::function<bool(shell::AppState &st, int conaid)>;

// Adds one condition per entry, in order, each after the duplicate test; the first duplicate stops the add
// (earlier ones stay). Each new condition is decomposed at once on a decomposed timetable; when that fails
// (the decomposition says why) the condition is taken out again with its lessons and the add stops there,
// as at a duplicate. A condition is listed only once it is stored with its lessons. True when every entry
// was added ("增加条件成功！" said).
bool djAdd(shell::AppState &st, const DjInput &in, const DjValues &v, const DjAppend &append,
           const DjSplit &split);
// Rewrites the condition (mode 2) or the lesson (mode 3) djid; true when written ("修改成功！" said). A
// placed lesson is changed only where it stands free: a new length is tested where its block starts as a drop
// there is (a period the day does not have stops, a block leaving its part of the day asks), a special room
// taken there asks, a busy teacher or class refuses with the placement's own message, and nothing is written
// then.
bool djChange(shell::AppState &st, int djid, const DjInput &in, const DjValues &v);

// The stored condition (mode 2) or lesson (modes 3 and 4) the form opens with.
struct DjStored {
    bool found = false;
    QString bans, rooms, times;
    QString pattern[3]; // mode 2: jspw, jspw1, jspw2
    int kid = 0, jsid = 0;
    int js = 0, w12 = 0; // lessons
};
// Not found when there is no such row; the reason when it could not be read.
shell::Read<DjStored> djLoad(shell::AppState &st, int djmode, int djid);

} // namespace school
