/*
 * Saves what the condition form holds and reads back the row it opens with. An add turns the
 * form's values into entries, one per class or one for all, refuses duplicates and ids that would
 * not fit, and inserts all entries in one transaction. On a decomposed timetable it then
 * decomposes each new condition at once and removes them all if one fails; only after that are
 * list items appended. A change writes the condition table (mode 2) or the lesson table (other
 * modes) through updateRow, which waits out a running decomposition for conditions and sends
 * lessons through the write guard. The column builders give the texts the list shows for a saved
 * row.
 */
#include "conditions/djstore.h"

#include <QSqlRecord>

#include "conditions/djcodes.h"
#include "engine/splitcona.h"
#include "engine/timecodes.h"
#include "engine/writeguard.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace conditions
{

using shell::Trim;
using shell::Val;
using shell::ValInt;

namespace
{
// Removes the '_' placeholders of a masked pattern text, so a mask holding only placeholders
// counts as empty.
QString noMask(const QString &s)
{
    QString t = s;
    t.remove(QLatin1Char('_'));
    return t;
}

QString timesText(const QString &code)
{
    return engine::timesdesc(code);
}

// What a failed save shows: that nothing was saved, then the database's reason.
QString saveFailedLead()
{
    return QStringLiteral("保存失败：");
}

// Shows the save-failed lead followed by the database's reason.
void failed(shell::AppState &st, const platform::DbResult &why)
{
    shell::warnFailure(st, saveFailedLead(), why);
}
} // namespace

QList<DjEntry> buildEntries(const DjSaveValues &v)
{
    QList<DjEntry> out;
    // Splits per class only when one condition per class is chosen and at least two classes are
    // listed; otherwise one entry takes the form's tags and totals.
    if (v.combo3 == 0 && v.classItems.size() >= 2) {
        for (qsizetype i = 0; i < v.classItems.size(); ++i) {
            DjEntry e;
            // Each entry's id list holds just that class's id.
            e.bans = shell::IdList::text({nameidId(v.classItems[i])});
            e.banc = nameidName(v.classItems[i]);
            const QString counts = v.countItems.value(i);
            // Counts come from the line at the same index: boys from its first ten characters,
            // girls from its last ten, e.g. "25", 50 blanks, "23" gives 25 and 23 as ValInt reads
            // them.
            e.man = ValInt(counts.left(10));
            e.woman = ValInt(counts.right(10));
            out << e;
        }
    } else {
        out << DjEntry{v.bansTag, v.bancTag, v.summan, v.sumwoman};
    }
    for (DjEntry &e : out) {
        // An empty class list or class name is stored as a single blank.
        if (e.bans.isEmpty()) e.bans = QStringLiteral(" ");
        if (e.banc.isEmpty()) e.banc = QStringLiteral(" ");
    }
    return out;
}

QStringList conditionColumns(const DjSaveValues &v, const DjEntry &e)
{
    return {e.banc,
            v.courseText,
            QString::number(e.man + e.woman),
            v.teacherText,
            noMask(v.patternText[0]),
            noMask(v.patternText[1]),
            noMask(v.patternText[2]),
            v.roomText,
            timesText(v.timesCode),
            v.weeksText,
            v.areaText};
}

QStringList changedConditionColumns(const DjSaveValues &v)
{
    // The same columns as an add, built from the form's tags and totals as one entry.
    return conditionColumns(v, DjEntry{QString(), v.bancTag, v.summan, v.sumwoman});
}

QStringList lessonColumns(const DjSaveValues &v)
{
    // Length sums the three pattern texts as numbers, e.g. "2", "", "" gives 2.
    double length = 0;
    for (const QString &t : v.patternText)
        length += Val(t);
    // A second pattern marks odd weeks, otherwise a third marks even weeks, otherwise the column
    // is two blanks.
    QString parity = QStringLiteral("  ");
    if (!noMask(v.patternText[1]).isEmpty())
        parity = QStringLiteral("单周");
    else if (!noMask(v.patternText[2]).isEmpty())
        parity = QStringLiteral("双周");
    QStringList c{v.bancTag,
                  v.courseText,
                  QString::number(v.summan + v.sumwoman),
                  v.teacherText,
                  QString::number(length),
                  parity,
                  v.roomText,
                  timesText(v.timesCode)};
    // djfrom 1 adds the weeks column, giving ten columns; otherwise nine, with the area last.
    if (v.djfrom == 1)
        c << v.weeksText << v.areaText;
    else
        c << v.areaText;
    return c;
}

bool splitAdded(shell::AppState &st, const QList<int> &conaids, const SplitOne &split)
{
    // Stops at the first conaid that fails; those before it already have lessons, so the cleanup
    // covers every id in the list.
    for (int conaid : conaids) {
        if (split(st, conaid)) continue;
        // The decomposition writes in a transaction of its own, which cannot hold the conditions' rows too;
        // so they are taken out again here, with every lesson they got. Every delete is tried, so that a
        // lesson table that went missing does not keep the conditions.
        platform::Db &db = *st.conn;
        platform::Transaction undo(db);
        platform::DbResult undone;
        auto note = [&undone](const platform::DbResult &r) {
            if (!r) undone = r;
        };
        for (int id : conaids) {
            // Lessons first, then the condition, for each id; a failed delete is noted and the
            // rest still run.
            note(db.exec(QStringLiteral("delete from %1 where conaid=?").arg(st.conb()), {id}));
            note(db.exec(QStringLiteral("delete from %1 where conaid=?").arg(st.cona()), {id}));
        }
        // Commits only when the transaction began; a failed commit is noted too.
        if (undo.ok()) note(undo.commit());
        // A cleanup that went through changed placements, so the state is told.
        if (undone) st.placementsChanged();
        if (!undone) shell::warnFailure(st, QStringLiteral("取消增加条件失败："), undone);
        // False whether or not the cleanup went through: the add did not happen.
        return false;
    }
    return true;
}

bool addConditions(shell::AppState &st, const DjSaveValues &v, const AppendCondition &append)
{
    platform::Db &db = *st.conn;
    const QList<DjEntry> entries = buildEntries(v);
    // The type combo's index counts from 0, the stored lx from 1.
    const int lx = v.lxIndex + 1;
    const int kid = ValInt(v.courseTag);

    // Duplicate test before anything is written; class lists compare without their trailing blanks.
    for (const DjEntry &e : entries) {
        platform::DbQuery q = db.query(
            QStringLiteral("select count(*) from %1 where rtrim(bans)=? and kid=? and lx=?").arg(st.cona()),
            {shell::RTrim(e.bans), kid, lx});
        // A count query that failed or gave no row is shown as a failed save.
        if (!q.isActive() || !q.next()) {
            failed(st, q.result());
            return false;
        }
        if (q.value(0).toLongLong() > 0) {
            st.warn(QStringLiteral("此班别的该门课程条件已经登记过，不能重新登记！"));
            return false;
        }
    }

    // Nor is a condition added that the program could not name by its id.
    if (const platform::DbResult left = shell::conditionIdsLeft(st, entries.size()); !left) {
        failed(st, left);
        return false;
    }
    // A timetable already decomposed gets the lessons of the conditions at once: when they could not all
    // have ids, nothing is added.
    if (st.curzt > 0)
        if (const platform::DbResult left = engine::lessonIdsLeft(
                st, entries.size() * engine::lessonsOf(v.patternTag[0], v.patternTag[1], v.patternTag[2]));
            !left) {
            failed(st, left);
            return false;
        }

    // Ids are collected in entry order, so ids[i] names the condition of entries[i] afterwards.
    QList<int> ids;
    {
        platform::Transaction tx(db);
        if (!tx.ok()) {
            failed(st, tx.begun());
            return false;
        }
        // A failed insert returns before the commit is reached.
        for (const DjEntry &e : entries) {
            platform::DbQuery q = db.query(
                QStringLiteral(
                    "insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,qyid,area,man,woman,allren,"
                    "jspw,jspw1,jspw2,rooms,roomc,times,weeks1,weeks2) values "
                    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                    .arg(st.cona()),
                {lx,
                 e.bans,
                 e.banc,
                 kid,
                 v.courseText,
                 ValInt(v.teacherTag),
                 v.teacherText + QLatin1Char(' '),
                 ValInt(v.areaTag),
                 v.areaText,
                 e.man,
                 e.woman,
                 e.man + e.woman,
                 v.patternTag[0],
                 v.patternTag[1],
                 v.patternTag[2],
                 v.roomsCode,
                 v.roomText,
                 v.timesCode,
                 v.weeksText,
                 v.weeksTag});
            if (!q.isActive()) {
                failed(st, q.result());
                return false;
            }
            // The id the database gave the new row, read as an int.
            ids << q.lastInsertId().toInt();
        }
        if (const platform::DbResult done = tx.commit(); !done) {
            failed(st, done);
            return false;
        }
    }

    // A timetable that is already decomposed gets the lessons of a late condition at once: an add is all
    // or nothing.
    if (st.curzt > 0 &&
        !splitAdded(st, ids, [](shell::AppState &s, int conaid) { return engine::splitcona(s, conaid); }))
        return false;
    // With no append callback the list stays as it is, while the success message still shows.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (append) append(ids[i], v.typeName, conditionColumns(v, entries[i]));
    st.inform(QStringLiteral("增加条件成功！"));
    return true;
}

QString placedLessonWarning()
{
    return QStringLiteral("对不起，此条件已排好，不允许进行修改，但可以查看！");
}

shell::Read<bool> lessonPlaced(const shell::AppState &st, int conbid)
{
    // Without a connection the lesson counts as not placed, with no failure.
    if (!st.conn) return {false, {}};
    const platform::DbValue flag =
        st.conn->scalar(QStringLiteral("select flag from %1 where conbid=?").arg(st.conb()), {conbid});
    // Any non-zero flag means placed.
    return {flag.toInt() != 0, flag.result()};
}

bool changeRow(shell::AppState &st, const DjSaveValues &v)
{
    // The form may have been opened from a list drawn before the lesson was placed.
    if (v.djmode == 3) {
        // Only mode 3 is checked for placement; every other mode goes straight on.
        const shell::Read<bool> placed = lessonPlaced(st, v.djid);
        if (!placed.ok()) {
            shell::warnFailure(st, QStringLiteral("读取课程失败，没有修改："), placed.result());
            return false;
        }
        if (placed.value()) {
            st.warn(placedLessonWarning());
            return false;
        }
    }
    const qint64 allren = v.summan + v.sumwoman;
    QString sql;
    // Binds follow the placeholders in order: the twelve of common, then the pattern binds, then
    // the five of the tail and the row id last. Class ids and names get a trailing blank.
    QVariantList binds{v.lxIndex + 1,
                       v.bansTag + QLatin1Char(' '),
                       v.bancTag + QLatin1Char(' '),
                       ValInt(v.courseTag),
                       v.courseText,
                       ValInt(v.teacherTag),
                       v.teacherText,
                       ValInt(v.areaTag),
                       v.areaText,
                       v.summan,
                       v.sumwoman,
                       allren};
    const QString common = QStringLiteral("lx=?,bans=?,banc=?,kid=?,lesson=?,jsid=?,teacher=?,qyid=?,area=?,"
                                          "man=?,woman=?,allren=?,");
    if (v.djmode == 2) {
        sql = QStringLiteral("update %1 set ").arg(st.cona()) + common +
              QStringLiteral("jspw=?,jspw1=?,jspw2=?,");
        binds << v.patternTag[0] << v.patternTag[1] << v.patternTag[2];
    } else {
        sql = QStringLiteral("update %1 set ").arg(st.conb()) + common;
        // A lesson row keeps one pattern: the first non-blank one gives js and its index gives
        // w12, e.g. " ", "2", " " gives js 2 and w12 1; with all three blank neither column is
        // set.
        for (int i = 0; i < 3; ++i) {
            if (!Trim(v.patternTag[i]).isEmpty()) {
                sql += QStringLiteral("js=?,w12=?,");
                binds << ValInt(v.patternTag[i]) << i;
                break;
            }
        }
    }
    sql += QStringLiteral("rooms=?,roomc=?,times=?,weeks1=?,weeks2=? where %1=?")
               .arg(v.djmode == 2 ? QStringLiteral("conaid") : QStringLiteral("conbid"));
    binds << v.roomsCode << v.roomText << v.timesCode << v.weeksText << v.weeksTag << v.djid;

    // A changed lesson may be placed: its new teacher, classes, length or weeks go through the guard. A
    // condition's row holds no placement.
    return updateRow(st, sql, binds, v.djmode != 2, v.djid,
                     v.djmode == 2 ? QStringLiteral("此条件已不存在，修改不成功！")
                                   : QStringLiteral("此课已不存在，修改不成功！"),
                     saveFailedLead());
}

bool updateRow(shell::AppState &st, const QString &sql, const QVariantList &binds, bool guarded, int id,
               const QString &gone, const QString &failPrefix, int sharedRoom)
{
    // A condition's patterns are read, and its columns copied into its lessons, by a decomposition under
    // way: a change to a condition waits for it (a lesson's change goes through the guard).
    if (!guarded && shell::refusedWhileRunning(st)) return false;
    // A condition is named by its 32-bit id: with larger ids in the table the id may name another.
    if (!guarded)
        if (const platform::DbResult fit = shell::conditionIdsFit(st, st.kbid); !fit) {
            shell::warnFailure(st, failPrefix, fit);
            return false;
        }
    std::optional<engine::GuardedWrite> guard;
    if (guarded) {
        // The guard is told which lesson row changes and, when the user allowed it, which room may
        // be shared.
        guard.emplace(st);
        guard->touched(id);
        if (sharedRoom > 0) guard->accept(engine::ClashOf::Room, sharedRoom);
        // A guard that cannot start stops the change before the update runs.
        if (!guard->ok()) {
            guard->showFailure(failPrefix);
            return false;
        }
    }
    platform::DbResult ran;
    int changed = 0;
    {
        // The query lives only in this block, so it is gone before the guard is reset or
        // committed.
        platform::DbQuery q = st.conn->query(sql, binds);
        ran = q.result();
        changed = q.numRowsAffected();
    }
    // An update that ran but changed no row means the row is gone, which shows the gone message.
    if (!ran || changed < 1) {
        guard.reset(); // rolled back before anything is said
        if (!ran)
            shell::warnFailure(st, failPrefix, ran);
        else
            st.warn(gone);
        return false;
    }
    // A guarded update stands only when the guard commits; otherwise the guard's message shows.
    if (guard && !guard->commit()) {
        guard->showFailure(failPrefix);
        return false;
    }
    st.inform(QStringLiteral("修改成功！"));
    return true;
}

DjStoredRead loadStored(shell::AppState &st, int djmode, int djid)
{
    // Mode 2 reads the condition table, every other mode the lesson table.
    const QString sql = djmode == 2 ? QStringLiteral("select * from %1 where conaid=?").arg(st.cona())
                                    : QStringLiteral("select * from %1 where conbid=?").arg(st.conb());
    platform::DbQuery q = st.conn->query(sql, {djid});
    // No row gives none with the query's result, which carries a failure if there was one.
    if (!q.next()) return {std::nullopt, q.result()};
    const QSqlRecord r = q.record();
    // A column missing from the row gives an invalid QVariant rather than a failure, so one reader
    // serves both tables.
    auto col = [&](const char *name) {
        const int i = r.indexOf(QLatin1String(name));
        return i >= 0 ? q.value(i) : QVariant();
    };
    DjStoredRow row;
    row.lx = col("lx");
    row.bans = col("bans");
    row.banc = col("banc");
    row.lesson = col("lesson");
    row.kid = col("kid");
    row.teacher = col("teacher");
    row.jsid = col("jsid");
    row.area = col("area");
    row.qyid = col("qyid");
    row.weeks1 = col("weeks1");
    row.weeks2 = col("weeks2");
    row.rooms = col("rooms");
    row.times = col("times");
    row.jspw = col("jspw");
    row.jspw1 = col("jspw1");
    row.jspw2 = col("jspw2");
    row.js = col("js");
    row.w12 = col("w12");
    row.man = col("man");
    row.woman = col("woman");
    return {row, {}};
}

} // namespace conditions
