#include "schoolconditionlist.h"

#include <QSqlQuery>

#include "appstate.h"
#include "conditioncommands.h"
#include "db.h"
#include "kcbcomm.h"
#include "schoolsplit.h"
#include "timecodes.h"

namespace school
{

using dictionary::ListRow;

namespace
{
QString cell(const QSqlQuery &q, const char *column)
{
    const QVariant v = q.value(QString::fromLatin1(column));
    return v.isNull() ? QString() : v.toString();
}

int intCell(const QSqlQuery &q, const char *column)
{
    const QVariant v = q.value(QString::fromLatin1(column));
    return v.isNull() ? 0 : v.toInt();
}

QString timesCell(const QSqlQuery &q)
{
    const QVariant t = q.value(QStringLiteral("times"));
    return t.isNull() ? QString() : engine::timesdesc(t.toString());
}

// allList: the list of every lesson, where a placed lesson shows as not yet scheduled until scheduling.
ListRow lessonRow(const QSqlQuery &q, int curzt, bool allList)
{
    ListRow r;
    const bool placed = intCell(q, "flag") != 0;
    const int id = intCell(q, "conbid");
    if (!placed)
        r.key = QStringLiteral("F");
    else
        r.key = intCell(q, "lx") == 3 ? QStringLiteral("P") : QStringLiteral("T");
    r.key += QString::number(id);
    r.text = cell(q, "banc");
    if (placed)
        r.icon = allList && curzt < 2 ? dictionary::IconLesson : dictionary::IconPlaced;
    else
        r.icon = curzt < 2 ? dictionary::IconLesson : dictionary::IconUnplaced;
    const QVariant w12 = q.value(QStringLiteral("w12"));
    r.columns << cell(q, "lesson") << cell(q, "teacher") << cell(q, "js")
              << (w12.isNull() ? QString() : shell::w12name(w12.toInt())) << cell(q, "roomc") << timesCell(q);
    return r;
}

QList<ListRow> lessons(const shell::AppState &st, const QString &where, const QVariantList &binds,
                       bool allList)
{
    QList<ListRow> rows;
    if (!st.conn) return rows;
    QSqlQuery q =
        st.conn->query(QStringLiteral("select * from %1%2 order by conbid").arg(st.conb(), where), binds);
    while (q.isActive() && q.next())
        rows << lessonRow(q, st.curzt, allList);
    return rows;
}

void failed(const shell::AppState &st, const QString &what)
{
    st.warn(what + QStringLiteral("失败：") + st.conn->lastError());
}
} // namespace

QList<ListRow> conditionRows(const shell::AppState &st)
{
    QList<ListRow> rows;
    rows << ListRow{QStringLiteral("P"), QStringLiteral("预排课"), dictionary::IconCondition, {}};
    if (!st.conn) return rows;
    QSqlQuery q =
        st.conn->query(QStringLiteral("select * from %1 where lx<3 order by conaid").arg(st.cona()));
    while (q.isActive() && q.next()) {
        ListRow r;
        r.key = QStringLiteral("K") + QString::number(intCell(q, "conaid"));
        r.text = cell(q, "banc");
        r.icon = dictionary::IconCondition;
        r.columns << cell(q, "lesson") << cell(q, "teacher") << cell(q, "jspw") << cell(q, "jspw1")
                  << cell(q, "jspw2") << cell(q, "roomc") << timesCell(q);
        rows << r;
    }
    return rows;
}

QList<ListRow> lessonRowsOf(const shell::AppState &st, const QString &conditionKey)
{
    if (conditionKey == QLatin1String("P")) return lessons(st, QStringLiteral(" where lx=3"), {}, false);
    return lessons(st, QStringLiteral(" where conaid=? and lx<3"), {dictionary::keyId(conditionKey)}, false);
}

QList<ListRow> allLessonRows(const shell::AppState &st)
{
    return lessons(st, QString(), {}, true);
}

QString deleteConditionQuestion(int curzt, const QString &key)
{
    if (key == QLatin1String("P"))
        return QStringLiteral("删除预排课，将直接把所有的预排课全部删除，您确定要删除吗？");
    QString prefix;
    if (curzt == 1)
        prefix = QStringLiteral("删除些条件，将把其下的小条件也会删除掉，");
    else if (curzt > 1)
        prefix = dictionary::scheduledPrefix();
    return prefix + QStringLiteral("您确定要删除此条件吗？");
}

QString deleteLessonQuestion(const QString &key)
{
    QString prefix;
    if (key.startsWith(QLatin1Char('T')))
        prefix = dictionary::scheduledPrefix();
    else if (key.startsWith(QLatin1Char('P')))
        prefix = QStringLiteral("这是预排课,");
    return prefix + QStringLiteral("您确定要删除此条记录吗？");
}

bool deleteCondition(shell::AppState &st, const QString &key)
{
    if (key != QLatin1String("P")) return dictionary::deleteCondition(st, dictionary::keyId(key));
    if (!st.conn) return false;
    if (st.conn->exec(QStringLiteral("delete from %1 where lx=3").arg(st.conb()))) return true;
    failed(st, QStringLiteral("删除预排课"));
    return false;
}

bool clearDecomposition(shell::AppState &st)
{
    if (!st.conn) return false;
    bool ok = false;
    {
        platform::Transaction t(*st.conn);
        ok = t.ok() && st.conn->exec(QStringLiteral("delete from %1 where lx<3").arg(st.conb()));
        if (ok) ok = st.conn->exec(QStringLiteral("update info set curzt=0 where kbid=?"), {st.kbid});
        if (ok) ok = t.commit();
    } // rolled back before the warning is shown
    if (!ok) {
        failed(st, QStringLiteral("清除分解条件"));
        return false;
    }
    st.curzt = 0;
    return true;
}

dictionary::LessonMenu lessonMenu(int rowCount, int curzt)
{
    dictionary::LessonMenu m;
    const bool rows = rowCount > 0;
    m.edit = m.remove = m.clear = m.listAll = rows;
    if (curzt < 1) {
        m.clear = m.listAll = false;
    } else {
        m.listAll = true;
        if (curzt == 2) m.clear = false;
    }
    return m;
}

const dictionary::ConditionListVariant &conditionList()
{
    static const dictionary::ConditionListVariant v = [] {
        dictionary::ConditionListVariant s;
        s.conditionHeaders =
            QStringList{"班别", "课程", "教师", "每周课时", "单周课时", "双周课时", "限定课室", "限定时间"};
        s.conditionDivisors = {6, 6, 6, 9, 9, 9, 4, 4};
        s.lessonHeaders = QStringList{"班别", "课程", "教师", "节数", "单双周", "限定课室", "限定时间"};
        s.lessonDivisors = {6, 6, 7, 10, 10, 4, 4};
        s.conditionRows = school::conditionRows;
        s.lessonRowsOf = school::lessonRowsOf;
        s.allLessonRows = school::allLessonRows;
        s.lessonsBeforeSplit = true;
        s.f2Adds = false;
        s.fixedRowStays = true;
        s.deleteConditionQuestion = school::deleteConditionQuestion;
        s.deleteCondition = school::deleteCondition;
        s.deleteLessonQuestion = school::deleteLessonQuestion;
        s.clearDecomposition = school::clearDecomposition;
        s.lessonMenu = school::lessonMenu;
        s.split = [](shell::AppState &st, shell::Progress *progress) {
            return school::splitcona(st, 0, progress);
        };
        return s;
    }();
    return v;
}

} // namespace school
