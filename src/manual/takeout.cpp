/*
 * Takes a placed lesson out of the manual scheduling grid by clearing its flag. takeOut reads the
 * lessons covering a cell through cellLessons. It then either asks about a single lesson, whose
 * periods, classes and name come from lessonBrief and are worded by the rules' question, or hands
 * several lessons to the pick function. The chosen conbid goes to addbanlesson, which rereads the
 * row, writes flag=0 under a GuardedWrite and builds the list item. Both takeOut and addbanlesson
 * refuse while a scheduling run is in progress.
 */
#include "manual/takeout.h"

#include <QVariant>

#include "engine/checks.h"
#include "engine/writeguard.h"
#include "shell/appstate.h"
#include "shell/dbread.h"

namespace manual
{

platform::DbResult cellLessons(const shell::AppState &st, const GridLessons &shown, int xq, int row,
                               ItemOf itemOf, QList<LessonItem> &out)
{
    out.clear();
    if (!st.conn) return engine::noDataFile();
    // A missing term, or a weekday or row below 1, gives an empty list and a successful result.
    if (shown.term.isEmpty() || xq <= 0 || row <= 0) return {};
    // shown.bind fills the placeholder of shown.term, which comes before xq. A lesson covers row
    // when jieno <= row <= jieno+js-1, so jieno 3 with js 2 covers rows 3 and 4.
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select ") + QLatin1String(itemOf.columns) + QStringLiteral(" from ") +
                           st.conb() + QStringLiteral(" where flag=1 and ") + shown.term +
                           QStringLiteral(" and xq=? and ?>=jieno and ?<=jieno+js-1 order by conbid"),
                       {shown.bind, xq, row, row});
    while (q.next())
        out << itemOf(q, st.curzt);
    // A read that fails partway leaves no partial list.
    if (!q.result()) out.clear();
    return q.result();
}

platform::DbResult cellLessons(const shell::AppState &st, int roomid, int xq, int row, QList<LessonItem> &out)
{
    return cellLessons(st, roomLessons(roomid), xq, row, pickListItem, out);
}

bool singleLessonText(const QString &cellText)
{
    const int i = cellText.indexOf(QLatin1Char('\n'));
    // "A" and "A\nB" count as one lesson; "A\nB\nC" does not.
    return i < 0 || cellText.indexOf(QLatin1Char('\n'), i + 1) < 0;
}

QString classesNamed(const QString &banc, const QString &open, const QString &close)
{
    const QString names = banc.trimmed();
    // The names are trimmed first, so trailing spaces do not hide a closing 班.
    return open + names + close + (names.endsWith(QStringLiteral("班")) ? QString() : QStringLiteral("班"));
}

QString takeOutQuestionFor(int js, const QString &classes, const QString &lesson)
{
    // js 2, classes "计科2401班" and lesson "高数" read "这是2节计科2401班的连堂课《高数》，您确定要调出来吗？". With js 1 the
    // 连堂 is left out.
    return QStringLiteral("这是") + QString::number(js) + QStringLiteral("节") + classes +
           QStringLiteral("的") + (js > 1 ? QStringLiteral("连堂") : QString()) + QStringLiteral("课《") +
           lesson + QStringLiteral("》，您确定要调出来吗？");
}

QString takeOutQuestion(int js, const QString &banc, const QString &lesson)
{
    return takeOutQuestionFor(js, classesNamed(banc), lesson);
}

platform::DbResult lessonBrief(const shell::AppState &st, int conbid, int &js, QString &banc, QString &lesson)
{
    js = 0;
    if (!st.conn) return engine::noDataFile();
    platform::DbQuery q = st.conn->query(QStringLiteral("select js, banc, lesson from ") + st.conb() +
                                             QStringLiteral(" where conbid=?"),
                                         {conbid});
    // A missing row leaves js at 0 with a successful result.
    if (!q.next()) return q.result();
    js = q.value(0).toInt();
    banc = q.value(1).toString();
    lesson = q.value(2).toString();
    return {};
}

QString takeOutFailedLead()
{
    return QStringLiteral("调出失败：");
}

platform::DbResult lessonBlock(const shell::AppState &st, int conbid, int &jieno, int &js)
{
    jieno = js = 0;
    if (!st.conn) return engine::noDataFile();
    platform::DbQuery q = st.conn->query(
        QStringLiteral("select jieno, js from ") + st.conb() + QStringLiteral(" where conbid=?"), {conbid});
    if (!q.next()) return q.result();
    jieno = q.value(0).toInt();
    js = q.value(1).toInt();
    return {};
}

bool addbanlesson(const shell::AppState &st, int conbid, LessonItem &item, ItemOf itemOf)
{
    // Every way of taking a lesson out ends here: none while a run holds the occupancy in memory.
    if (!st.conn || shell::refusedWhileRunning(st)) return false;
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select ") + QLatin1String(itemOf.columns) + QStringLiteral(" from ") +
                           st.conb() + QStringLiteral(" where conbid=?"),
                       {conbid});
    // A missing row is refused without a warning; only a failed read is shown.
    if (!q.next()) {
        if (!q.result()) shell::warnFailure(st, takeOutFailedLead(), q.result());
        return false;
    }
    item = itemOf(q, st.curzt);
    // The read is finished before the guarded write starts on the same connection.
    q.finish();
    engine::GuardedWrite guard(st);
    guard.touched(conbid);
    // The chain stops at the first failure, so commit is not called after a failed step, and any
    // failure is shown once with the lead.
    if (!guard.ok() ||
        !guard.step(st.conn->exec(QStringLiteral("update ") + st.conb() +
                                      QStringLiteral(" set flag=0 where conbid=?"),
                                  {conbid})) ||
        !guard.commit()) {
        guard.showFailure(takeOutFailedLead());
        return false;
    }
    item.key = shell::lessonKey(conbid, false);
    item.icon = 2;
    return true;
}

int takeOut(const shell::AppState &st, const TakeOutRules &rules, int xq, int row, const QString &cellText,
            const PickOut &pick, LessonItem &item)
{
    if (shell::refusedWhileRunning(st)) return 0;
    QList<LessonItem> items;
    if (const platform::DbResult read = cellLessons(st, rules.shown, xq, row, rules.pickItem, items); !read) {
        shell::warnFailure(st, takeOutFailedLead(), read);
        return 0;
    }
    int chosen = 0;
    // With oneByText, a cell whose text shows one lesson is asked about even when several rows
    // cover it, and the first row is used. Otherwise only exactly one covering row is asked about.
    if (rules.oneByText ? singleLessonText(cellText) : items.size() == 1) {
        if (items.isEmpty()) return 0;
        int js = 0;
        QString banc, lesson;
        if (const platform::DbResult read = lessonBrief(st, items.first().conbid(), js, banc, lesson);
            !read) {
            shell::warnFailure(st, takeOutFailedLead(), read);
            return 0;
        }
        // A lesson with no row (js 0) or with no periods is not taken out.
        if (js <= 0) return 0;
        if (!st.ask(rules.question(js, banc, lesson))) return 0;
        chosen = items.first().conbid();
    } else {
        // Without a pick function nothing is taken out.
        chosen = pick ? pick(items) : 0;
    }
    if (chosen <= 0 || !addbanlesson(st, chosen, item, rules.listItem)) return 0;
    return chosen;
}

} // namespace manual
