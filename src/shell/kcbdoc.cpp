#include "shell/kcbdoc.h"

#include <QSqlRecord>

#include "shell/dbread.h"
#include "shell/edition.h"
#include "shell/weekshape.h"

namespace shell
{

Read<QList<TimetableItem>> listTimetables(AppState &st)
{
    using Items = QList<TimetableItem>;
    if (!st.conn) return Items();
    return readRows(*st.conn, QStringLiteral("select kbid,title from info order by kbid"), {}, Items(),
                    [](Items &out, const platform::DbQuery &q) {
                        out.append({q.value(0).toInt(), q.value(1).toString()});
                    });
}

void loadInfoRow(AppState &st, const platform::DbQuery &row)
{
    const QSqlRecord r = row.record();
    st.kbid = r.value(QStringLiteral("kbid")).toInt();
    st.kbtitle = r.value(QStringLiteral("title")).toString();
    st.curzt = r.value(QStringLiteral("curzt")).toInt();
    st.weeks = r.value(QStringLiteral("weeks")).toInt();
    WeekShape week;
    week.js1 = r.value(QStringLiteral("js1")).toInt();
    week.js2 = r.value(QStringLiteral("js2")).toInt();
    week.js3 = r.value(QStringLiteral("js3")).toInt();
    for (int d = 1; d <= 7; ++d)
        week.days[d] = r.value(QStringLiteral("day%1").arg(d)).toString();
    week.applyTo(st);
}

namespace
{
// The conditions and lessons of timetable id, and the school's temporary rows, carry ids the program can
// name them by (idsFit): a timetable whose rows another program gave larger ids is not opened, since its
// windows would show, change and delete other rows under those ids.
platform::DbResult idsOfTimetableFit(AppState &st, int id)
{
    platform::DbResult fit = conditionIdsFit(st, id);
    if (fit) fit = idsFit(*st.conn, QStringLiteral("conb%1").arg(id), QStringLiteral("conbid"));
    if (fit && !st.tempTable().isEmpty())
        fit = idsFit(*st.conn, AppState::tempTablePrefix() + QString::number(id), QStringLiteral("concid"));
    return fit;
}
} // namespace

platform::DbResult openTimetable(AppState &st, int id)
{
    if (st.conn) {
        if (const platform::DbResult fit = idsOfTimetableFit(st, id); !fit) return fit;
        platform::DbQuery q = st.conn->query(QStringLiteral("select * from info where kbid=?"), {id});
        if (q.next()) loadInfoRow(st, q);
        if (!q.result()) return q.result();
    }
    readNearflag(st);
    setstatus(st, QStringLiteral("《") + st.kbtitle + QStringLiteral("》"));
    return {};
}

DeleteResult deleteTimetable(AppState &st, int id, const QString &title)
{
    if (st.kbid >= 1 && id == st.kbid) {
        st.warn(QStringLiteral("您不能删除正在使用着的课程表！"));
        return DeleteResult::Refused;
    }
    if (!st.ask(QStringLiteral("您确定要删除《") + title + QStringLiteral("》课表吗？")))
        return DeleteResult::Cancelled;

    platform::Db &db = *st.conn;
    platform::Transaction tx(db);
    platform::DbResult done = tx.begun();
    if (done) done = db.exec(QStringLiteral("delete from info where kbid=?"), {id});
    // A table that is already missing is no reason to keep the row.
    for (const TableDef &t : st.edition->timetableTables)
        if (done) done = db.exec(QStringLiteral("drop table if exists %1%2").arg(t.name).arg(id));
    if (done) done = tx.commit();
    if (!done) {
        warnFailure(st, QStringLiteral("删除课表失败："), done);
        return DeleteResult::Failed;
    }
    return DeleteResult::Deleted;
}

bool pickAllowed(AppState &st, int id)
{
    if (id == st.kbid) {
        st.warn(QStringLiteral("不能从自身引入条件！"));
        return false;
    }
    return true;
}

} // namespace shell
