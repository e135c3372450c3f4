// djcheck: checkenter, the tests the condition form runs on OK, in their fixed order, and the normalised
// values it leaves for the save.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "conditions/djcodes.h"
#include "engine/rules.h"

namespace platform
{
class Prompter;
}

namespace conditions
{

// The input that a refusal puts the focus on.
enum class DjField { None, ClassName, Course, Teacher, Area, Pattern1, Weeks, RoomTree, TimeTree };

// What checkenter reads from the form.
struct DjCheckInput {
    int djmode = 1;
    int lxIndex = 0;        // type combo: 0 讲授课, 1 实操课, 2 体育课
    QStringList classItems; // chosen classes, nameid items in list order
    QString courseTag;      // course id as text
    QString teacherText;
    QString areaTag;        // area id as text
    QString patternText[3]; // the masked texts of the every, odd and even week fields
    QString weeksText;      // the teaching weeks as typed
    int weeks = 0;          // weeks of the term
    int roomMode = 1;
    QString roomModeText;
    QList<TickedNode> roomTicked; // ticked nodes of the room tree, in tree order
    int timeMode = 1;
    QList<TickedNode> timeTicked;
};

// What checkenter writes, step by step (a refused press keeps what it wrote up to the refusing step).
struct DjCheckOutput {
    QString bansTag;       // idlist of the chosen classes
    QString bancTag;       // their names
    QString patternTag[3]; // jspattern of each field, " " when empty
    QString roomsCode;
    QString roomText;
    QString timesCode;
    QString weeksTag;    // weekbits of the typed weeks
    QString teacherText; // the teacher as typed, without the blanks at its ends
};

struct DjCheckResult {
    bool ok = false;
    int page = 0; // the tab holding the refused input
    DjField focus = DjField::None;
};

DjCheckResult checkenter(const DjCheckInput &in, DjCheckOutput &out, platform::Prompter &prompter);

} // namespace conditions
