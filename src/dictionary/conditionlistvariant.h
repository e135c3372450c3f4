// ConditionListVariant: what differs between the programs' condition list windows, as data and functions:
// the columns, the rows with their keys and icons, the delete questions and writes, the clearing of the
// decomposition, the lesson menu's enabling and the decomposition itself. The window is written once.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "dictionary/conditioncommands.h"
#include "dictionary/conditionrows.h"
#include "dictionary/listmenus.h"

namespace dictionary
{

struct ConditionListVariant {
    QStringList conditionHeaders; // lv1; the first is the item's text
    QList<int> conditionDivisors;
    QStringList lessonHeaders; // lv2
    QList<int> lessonDivisors;
    std::function<ListRows(const shell::AppState &)> conditionRows;
    std::function<ListRows(const shell::AppState &, const QString &key)> lessonRowsOf;
    std::function<ListRows(const shell::AppState &)> allLessonRows;
    // One lesson as the lesson list would show it now (allList: as the list of every lesson shows it);
    // empty when it is gone. The lesson commands read it before they act: the list may have been drawn
    // before the lesson was placed or taken out elsewhere.
    std::function<ListRowNow(const shell::AppState &, int conbid, bool allList)> lessonRowNow;
    bool lessonsBeforeSplit = false; // a click on a condition lists its lessons also before decomposition
    bool fixedRowStays = false;      // deleting the fixed lessons keeps their row "预排课"
    // The question before deleting the condition row key, and the deletion (true when written).
    std::function<QString(int curzt, const QString &key)> deleteConditionQuestion;
    std::function<bool(shell::AppState &, const QString &key)> deleteCondition;
    // The question before deleting the lesson row key.
    std::function<QString(const QString &key)> deleteLessonQuestion;
    std::function<bool(shell::AppState &)> clearDecomposition;
    std::function<LessonMenu(int rowCount, int curzt)> lessonMenu;
    // Decomposes every condition of the open timetable.
    std::function<bool(shell::AppState &, shell::Progress *)> split;
};

// The university program's condition list.
const ConditionListVariant &universityConditionList();

} // namespace dictionary
