/*
 * Carries out the condition list's delete, clear and import commands on the open timetable's cona
 * and conb tables, and builds the questions asked before them. Each command with several writes
 * runs inside a platform::Transaction scope and threads one DbResult through its steps, so the
 * first failure skips the rest. That failure is reported through writeFailed once the scope has
 * ended. Only after success is the shared AppState touched: curzt is reset or placementsChanged is
 * signalled.
 */
#include "dictionary/conditioncommands.h"

#include <QStringList>

#include "conditions/djstore.h"
#include "shell/appstate.h"
#include "shell/createdata.h"
#include "shell/dbread.h"
#include "shell/edition.h"
#include "shell/progress.h"

namespace dictionary
{

namespace
{

// Columns of the condition table that an import copies: every one but the counter, by name, so the copy
// does not depend on how the columns of the two tables happen to be ordered.
QStringList importColumns(const shell::AppState &st)
{
    // Takes the column names from the edition's definition of the cona table and skips conaid, so
    // the target table gives the copies new ids.
    QStringList names;
    if (st.edition) {
        for (const shell::TableDef &t : st.edition->timetableTables) {
            if (t.name != QLatin1String("cona")) continue;
            for (const shell::ColumnDef &c : t.columns)
                if (c.name != QLatin1String("conaid")) names << c.name;
        }
    }
    // With no edition, or no cona definition in it, this fixed list of column names is used
    // instead.
    if (names.isEmpty())
        names = QStringList{"lx",    "bans",  "banc",  "kid",   "lesson", "jsid",  "teacher",
                            "qyid",  "area",  "man",   "woman", "allren", "jspw",  "jspw1",
                            "jspw2", "rooms", "roomc", "times", "weeks1", "weeks2"};
    return names;
}

} // namespace

void writeFailed(const shell::AppState &st, const QString &what, const platform::DbResult &failed)
{
    shell::warnFailure(st, what + QStringLiteral("失败："), failed);
}

QString scheduledPrefix()
{
    return QStringLiteral("由于已经排过课，若删除此条件，将会直接从课表中删除相关信息。");
}

QString deleteConditionQuestion(int curzt)
{
    // A curzt above 1 puts the scheduled prefix first; at 0 or 1 the question is asked plainly.
    return (curzt > 1 ? scheduledPrefix() : QString()) + QStringLiteral("您确定要删除此条件吗？");
}

QString deleteLessonQuestion(bool placed)
{
    return (placed ? scheduledPrefix() : QString()) + QStringLiteral("您确定要删除此条记录吗？");
}

QString splitQuestion()
{
    return QStringLiteral("分解条件就是把登记的条件分化到每一个节次，分解条件后，不允许对"
                          "现条件进行修改，但仍可以对分解后的条件进行修改，您确定现在就分解吗？");
}

QString clearQuestion()
{
    return QStringLiteral(
        "清除分解条件就是把分解后的条件全部清除，重新回到分解前的状态(分解后对条件的修改也被清"
        "除)，您确定要清除分解吗？");
}

QString placedLessonWarning()
{
    return conditions::placedLessonWarning();
}

bool deleteCondition(shell::AppState &st, int conaid)
{
    if (!st.conn) return false;
    platform::DbResult done;
    {
        platform::Transaction t(*st.conn);
        // Each step runs only while done still holds success, so the result that gets reported is
        // the first failure's.
        done = t.begun();
        // The list names the condition by its 32-bit id: with larger ids in the table it may name another.
        if (done) done = shell::conditionIdsFit(st, st.kbid);
        if (done)
            done = st.conn->exec(QStringLiteral("delete from %1 where conaid=?").arg(st.cona()), {conaid});
        // At curzt 0 the timetable is not decomposed, so only the condition row is removed.
        if (done && st.curzt > 0)
            done = st.conn->exec(QStringLiteral("delete from %1 where conaid=?").arg(st.conb()), {conaid});
        for (const QString &emptied : {st.cona(), st.conb()})
            if (done) done = shell::idsRestart(*st.conn, emptied);
        if (done) done = t.commit();
    } // rolled back before the warning is shown
    if (!done) writeFailed(st, QStringLiteral("删除条件"), done);
    // Placements are signalled as changed only when lessons could have been deleted as well.
    if (done && st.curzt > 0) st.placementsChanged();
    return done.ok();
}

bool deleteLesson(shell::AppState &st, int conbid)
{
    if (!st.conn) return false;
    // A single delete needs no transaction; placementsChanged is signalled only when the delete
    // succeeds.
    const platform::DbResult deleted =
        st.conn->exec(QStringLiteral("delete from %1 where conbid=?").arg(st.conb()), {conbid});
    if (deleted) {
        st.placementsChanged();
        return true;
    }
    writeFailed(st, QStringLiteral("删除记录"), deleted);
    return false;
}

bool clearDecomposition(shell::AppState &st, const QString &which)
{
    if (!st.conn) return false;
    platform::DbResult done;
    {
        platform::Transaction t(*st.conn);
        done = t.begun();
        // which is appended directly after the table name, so a non-empty clause must begin with a
        // blank, e.g. " where conaid=0". An empty clause deletes every row.
        if (done) done = st.conn->exec(QStringLiteral("delete from %1%2").arg(st.conb(), which));
        if (done) done = shell::idsRestart(*st.conn, st.conb());
        if (done) done = st.conn->exec(QStringLiteral("update info set curzt=0 where kbid=?"), {st.kbid});
        if (done) done = t.commit();
    }
    if (!done) {
        writeFailed(st, QStringLiteral("清除分解条件"), done);
        return false;
    }
    // The in-memory curzt is set only after the commit, so it matches the info row.
    st.curzt = 0;
    st.placementsChanged();
    return true;
}

int importConditions(shell::AppState &st, int srcKbid, shell::Progress *progress)
{
    if (!st.conn) return -1;
    // The source table name is built from the id, e.g. cona3 for timetable 3.
    const QString source = QStringLiteral("cona") + QString::number(srcKbid);
    // The same list serves as the insert's target columns and the select's columns, so values pair
    // up by name.
    const QString cols = importColumns(st).join(QLatin1Char(','));
    if (progress) {
        progress->setLabel(QStringLiteral("正在引入课表条件..."));
        progress->show();
    }
    int count = -1;
    platform::DbResult done;
    {
        platform::Transaction t(*st.conn);
        done = t.begun();
        // A condition the program could not name by its id is never added: when the copies would pass the
        // highest id, none is.
        if (done) {
            // The source rows are counted first, so conditionIdsLeft can refuse the whole import
            // before anything is inserted.
            const platform::DbValue rows = st.conn->scalar(QStringLiteral("select count(*) from ") + source);
            done = rows.result();
            if (done) done = shell::conditionIdsLeft(st, rows.toLongLong());
        }
        if (done) {
            platform::DbQuery q =
                st.conn->query(QStringLiteral("insert into %1 (%2) select %2 from %3 order by conaid")
                                   .arg(st.cona(), cols, source));
            done = q.result();
            // Only an executed insert reaches the commit. When the insert failed, count stays -1
            // and the failure is reported after the scope ends.
            if (q.isActive()) {
                const int n = q.numRowsAffected();
                done = t.commit();
                // qMax turns a negative row count into 0, so a committed import is never reported
                // as a failure.
                if (done) count = qMax(0, n);
            }
        }
    }
    if (progress) progress->close();
    // count is still -1 after any failure up to and including the commit, a refused count among
    // them.
    if (count < 0) {
        writeFailed(st, QStringLiteral("引入条件"), done);
        return -1;
    }
    st.inform(QStringLiteral("共成功引入条件%1条。").arg(count));
    return count;
}

} // namespace dictionary
