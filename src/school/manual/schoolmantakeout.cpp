#include "school/manual/schoolmantakeout.h"

#include <QVariant>

#include "engine/timecodes.h"
#include "school/manual/schoolmangrid.h"
#include "shell/appstate.h"

namespace school
{

manual::LessonItem manLessonItem(const platform::DbQuery &q, int curzt)
{
    manual::LessonItem it;
    const bool placed = q.value(QStringLiteral("flag")).toInt() != 0;
    it.key = shell::lessonKey(q.value(QStringLiteral("conbid")).toInt(), placed);
    it.icon = curzt < 2 ? 2 : (placed ? 3 : 4);
    auto s = [&q](const char *c) { return q.value(QLatin1String(c)).toString(); };
    const int w12 = q.value(QStringLiteral("w12")).toInt();
    it.texts << s("banc") << s("lesson") << s("teacher")
             << QString::number(q.value(QStringLiteral("js")).toInt())
             << QStringLiteral("  单周双周").mid(w12 * 2, 2) << s("roomc") << engine::timesdesc(s("times"));
    return it;
}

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

platform::DbResult manCellLessons(const shell::AppState &st, const SchoolGridChoice &ch, int xq, int row,
                                  QList<manual::LessonItem> &out)
{
    return manual::cellLessons(st, shownLessons(ch), xq, row, manLessonItem, out);
}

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
