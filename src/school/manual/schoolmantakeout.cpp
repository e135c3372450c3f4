/*
 * Binds the shared manual-scheduling helpers to the school's lesson layout. Every lesson-list
 * read, cell read, re-listing and take-out rule here passes the same manLessonItem, so the lesson
 * list, the pick list and the grid all describe a row the same way. The take-out rules carry
 * manTakeOutQuestion, which frames the class names in 《》 before asking.
 */
#include "school/manual/schoolmantakeout.h"

#include <QVariant>

#include "engine/timecodes.h"
#include "school/manual/schoolmangrid.h"
#include "shell/appstate.h"

namespace school
{

// Nine columns are selected. Each entry pairs a column index with how its text is shown: columns 2
// to 8 give seven texts, in the same order as the seven headers of manLessonHeaders.
constinit const manual::ItemOf manLessonItem{"conbid,flag,banc,lesson,teacher,js,w12,roomc,times",
                                             7,
                                             {{2, manual::Shows::Text},
                                              {3, manual::Shows::Text},
                                              {4, manual::Shows::Text},
                                              {5, manual::Shows::Number},
                                              {6, manual::Shows::WeekName},
                                              {7, manual::Shows::Text},
                                              {8, manual::Shows::TimesText}}};

QStringList manLessonHeaders()
{
    return {QStringLiteral("班别"),    QStringLiteral("课程"),   QStringLiteral("教师"),
            QStringLiteral("节数"),    QStringLiteral("单双周"), QStringLiteral("限定课室"),
            QStringLiteral("限定时间")};
}

platform::DbResult manRefreshconb(const shell::AppState &st, QList<manual::LessonItem> &out)
{
    return manual::refreshconb(st, false, 0, out, manLessonItem);
}

platform::DbResult manRefreshconb(const shell::AppState &st, manual::LessonRows &out)
{
    return manual::refreshconb(st, false, 0, out, manLessonItem);
}

platform::DbResult manCellLessons(const shell::AppState &st, const SchoolGridChoice &ch, int xq, int row,
                                  QList<manual::LessonItem> &out)
{
    return manual::cellLessons(st, shownLessons(ch), xq, row, manLessonItem, out);
}

// banc goes through classesNamed with 《 and 》, so the question names each class inside those
// marks.
QString manTakeOutQuestion(int js, const QString &banc, const QString &lesson)
{
    return manual::takeOutQuestionFor(
        js, manual::classesNamed(banc, QStringLiteral("《"), QStringLiteral("》")), lesson);
}

bool manAddbanlesson(const shell::AppState &st, int conbid, manual::LessonItem &item)
{
    return manual::addbanlesson(st, conbid, item, manLessonItem);
}

manual::TakeOutRules manTakeOutRules(const SchoolGridChoice &ch)
{
    return {shownLessons(ch), manLessonItem, manLessonItem, false, manTakeOutQuestion};
}

} // namespace school
