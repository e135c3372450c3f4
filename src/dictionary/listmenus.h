// listmenus: which items of the two popup menus of the condition list window are enabled, by the number
// of rows in the list and the state of the open timetable.
#pragma once

#include <QString>

namespace dictionary
{

// MENUCON (condition list): mcon(2) change/view, mcon(3) delete, mcon(5) decompose, mcon(6) import.
// mcon(0) add is always enabled.
struct ConditionMenu {
    QString editCaption = QStringLiteral("修改"); // "修改", or "查看" once decomposed
    bool edit = true;
    bool remove = true;
    bool split = true;
    bool import = true;
};
// The enabling before MENUCON opens; items the state does not name keep what they had in previous.
ConditionMenu conditionMenu(int rowCount, int curzt, const ConditionMenu &previous);

// MENUCON2 (lesson list): mcon2(0) change/view, mcon2(1) delete, mcon2(3) clear, mcon2(4) list all.
struct LessonMenu {
    bool edit = true;
    bool remove = true;
    bool clear = true;
    bool listAll = true;
};
LessonMenu lessonMenu(int rowCount, int curzt);

} // namespace dictionary
