/*
 * Works out which items of the two list popup menus are enabled, from the row count and curzt; the
 * condition menu starts from its previous state.
 */
#include "dictionary/listmenus.h"

namespace dictionary
{

ConditionMenu conditionMenu(int rowCount, int curzt, const ConditionMenu &previous)
{
    ConditionMenu m = previous;
    if (rowCount < 1) {
        // An empty list leaves import and the caption as they were.
        m.edit = m.remove = m.split = false;
        return m;
    }
    m.edit = m.remove = true;
    if (curzt == 0) {
        m.editCaption = QStringLiteral("修改");
        m.split = m.import = true;
    } else {
        m.editCaption = QStringLiteral("查看");
        m.split = m.import = false;
    }
    return m;
}

LessonMenu lessonMenu(int rowCount, int curzt)
{
    LessonMenu m;
    const bool rows = rowCount > 0;
    m.edit = m.remove = m.clear = m.listAll = rows;
    // listAll set from the rows above is overwritten here: it follows curzt alone, so any curzt
    // but 0 offers it even with no rows, and curzt 2 also disables clear.
    if (curzt == 0) {
        m.listAll = false;
    } else {
        m.listAll = true;
        if (curzt == 2) m.clear = false;
    }
    return m;
}

} // namespace dictionary
