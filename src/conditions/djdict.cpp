/*
 * Reads the dictionary tables for the condition form: department trees of classes, teachers and
 * courses, room types with their rooms, area names, the weekday-period tree, and single look-ups
 * of classes, names and a department's area. Each tree read runs the parent query first, then one
 * child query per parent, building DjNode values whose keys are a letter and the row id. Any
 * failed query ends the read with that failure rather than a partial tree. Values typed by the
 * user are bound as parameters.
 */
#include "conditions/djdict.h"

#include <QVariant>

#include "conditions/djcodes.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/slotcode.h"
#include "shell/weekshape.h"

namespace conditions
{

namespace
{
// Builds a node key from a letter and the id read as a 64-bit integer, e.g. 'A' and 12 give "A12".
QString key(QChar letter, const QVariant &id)
{
    return letter + QString::number(id.toLongLong());
}

// The children of one parent: "B" + the first column, text the second.
platform::DbResult children(shell::AppState &st, const QString &sql, int xbid, QList<DjNode> &out)
{
    // Binds the parent's xbid as the only parameter; children are appended in the query's order.
    return shell::eachRow(*st.conn, sql, {xbid}, [&out](const platform::DbQuery &q) {
        out << DjNode{key(QLatin1Char('B'), q.value(0)), q.value(1).toString(), {}};
    });
}

// Reads the columns in the order classColumns selects them, so the two must change together.
DjClass readClass(const platform::DbQuery &q)
{
    DjClass c;
    c.banid = q.value(0).toInt();
    c.name = q.value(1).toString();
    c.xbid = q.value(2).toInt();
    c.man = q.value(3).toInt();
    c.woman = q.value(4).toInt();
    return c;
}

// Ends with a blank so a where or order clause can be appended directly.
const char *classColumns = "select banid,name,xbid,man,woman from zdban ";
} // namespace

shell::Read<DjDeptTrees> deptTrees(shell::AppState &st)
{
    QList<DjNode> depts;
    const platform::DbResult read =
        shell::eachRow(*st.conn, QStringLiteral("select xbid,name from zdpart order by name collate zh,xbid"),
                       {}, [&depts](const platform::DbQuery &q) {
                           depts << DjNode{key(QLatin1Char('A'), q.value(0)), q.value(1).toString(), {}};
                       });
    // A failed department read returns before any child query runs.
    if (!read) return shell::Read<DjDeptTrees>::failed(read);
    static const char *childSql[3] = {
        "select banid,name from zdban where xbid=? order by name collate zh,banid",
        "select jsid,name from zdteacher where xbid=? order by name collate zh,jsid",
        "select lessonid,name from zdlesson where xbid=? order by name collate zh,lessonid"};
    DjDeptTrees t;
    // Index i of trees matches index i of childSql.
    QList<DjNode> *trees[3] = {&t.classes, &t.teachers, &t.courses};
    for (const DjNode &dept : std::as_const(depts)) {
        // The department id comes back out of its key: "A12" gives 12.
        const int xbid = dept.key.mid(1).toInt();
        for (int i = 0; i < 3; ++i) {
            // Each tree gets its own copy of the department, so the three trees share parents but
            // not children.
            DjNode parent = dept;
            if (const platform::DbResult r = children(st, QLatin1String(childSql[i]), xbid, parent.children);
                !r)
                return shell::Read<DjDeptTrees>::failed(r);
            *trees[i] << parent;
        }
    }
    return {t, {}};
}

shell::Read<QStringList> areaNames(shell::AppState &st)
{
    return shell::readRows(
        *st.conn, QStringLiteral("select name from zdarea order by name collate zh,qyid"), {}, QStringList(),
        [](QStringList &out, const platform::DbQuery &q) { out << q.value(0).toString(); });
}

shell::Read<QList<DjNode>> roomTree(shell::AppState &st)
{
    QList<DjNode> types;
    QVariantList lbids; // as stored, for the rooms of each type
    const platform::DbResult read = shell::eachRow(
        *st.conn, QStringLiteral("select lbid,name from zdroomlb order by name collate zh,lbid"), {},
        [&](const platform::DbQuery &q) {
            types << DjNode{key(QLatin1Char('A'), q.value(0)), q.value(1).toString(), {}};
            lbids << q.value(0);
        });
    if (!read) return shell::Read<QList<DjNode>>::failed(read);
    // types and lbids were filled together, so index i of one belongs to index i of the other.
    for (qsizetype i = 0; i < types.size(); ++i) {
        DjNode &type = types[i];
        const platform::DbResult rooms = shell::eachRow(
            *st.conn,
            QStringLiteral(
                "select roomid,zdroom.name,seat,zdarea.name from zdroom,zdarea where zdroom.lbid=? "
                "and zdroom.qyid=zdarea.qyid order by zdroom.name collate zh,roomid"),
            {lbids.at(i)}, [&type](const platform::DbQuery &r) {
                // A null seat count shows nothing between the brackets.
                const QString seats =
                    r.value(2).isNull() ? QString() : QString::number(r.value(2).toLongLong());
                // Text is name, seats and area: room "101" with 60 seats in area "North" gives
                // "101[60座][North]". The join leaves out a room whose qyid has no area row.
                type.children << DjNode{key(QLatin1Char('B'), r.value(0)),
                                        r.value(1).toString() + QLatin1Char('[') + seats +
                                            QStringLiteral("座][") + r.value(3).toString() + QLatin1Char(']'),
                                        {}};
            });
        if (!rooms) return shell::Read<QList<DjNode>>::failed(rooms);
    }
    return {types, {}};
}

QList<DjNode> timeTree(const shell::AppState &st)
{
    QList<DjNode> out;
    for (const shell::TimeNode &n : shell::timeNodes(shell::WeekShape::of(st))) {
        // Part nodes become parents; every other node joins the last parent, and one that comes
        // before any part is dropped.
        if (n.part)
            out << DjNode{n.key, n.text, {}};
        else if (!out.isEmpty())
            out.last().children << DjNode{n.key, n.text, {}};
    }
    return out;
}

namespace
{
// The first class the condition finds.
DjClassRead firstClass(shell::AppState &st, const QString &where, const QVariant &bind)
{
    platform::DbQuery q = st.conn->query(QLatin1String(classColumns) + where, {bind});
    // Only the first row is read; no row gives no class together with the query's result, which
    // carries a failure if there was one.
    if (q.next()) return {readClass(q), {}};
    return {std::nullopt, q.result()};
}
} // namespace

DjClassRead classById(shell::AppState &st, int banid)
{
    return firstClass(st, QStringLiteral("where banid=?"), banid);
}

DjClassRead classByName(shell::AppState &st, const QString &name)
{
    // With several classes of that name, the lowest banid wins.
    return firstClass(st, QStringLiteral("where name=? order by banid"), name);
}

shell::Read<QList<DjClass>> classesIn(shell::AppState &st, const QString &bans)
{
    const shell::IdList held(bans);
    // Every class is read and filtered in memory against the id list, keeping banid order.
    return shell::readRows(*st.conn, QLatin1String(classColumns) + QStringLiteral("order by banid"), {},
                           QList<DjClass>(), [&held](QList<DjClass> &out, const platform::DbQuery &q) {
                               const DjClass c = readClass(q);
                               if (held.contains(c.banid)) out << c;
                           });
}

shell::Read<int> lookupName(shell::AppState &st, int kind, const QString &name)
{
    static const char *sql[4] = {nullptr, "select lessonid from zdlesson where name=? order by lessonid",
                                 "select jsid from zdteacher where name=? order by jsid",
                                 "select qyid from zdarea where name=? order by qyid"};
    // A kind outside 1..3 gives 0 with no failure, so the null sql[0] is never used.
    if (kind < 1 || kind > 3) return {0, {}};
    const platform::DbValue v = st.conn->scalar(QLatin1String(sql[kind]), {name});
    // No matching row gives an invalid value, hence 0 with the query's result.
    return {v.isValid() ? v.toInt() : 0, v.result()};
}

shell::Read<std::optional<DjArea>> areaOfDept(shell::AppState &st, int xbid)
{
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select zdarea.name,zdpart.qyid from zdarea,zdpart where "
                                      "zdarea.qyid=zdpart.qyid and xbid=? order by zdpart.xbid"),
                       {xbid});
    // With several rows only the first, in xbid order, is taken.
    if (q.next()) return {DjArea{q.value(0).toString(), q.value(1).toInt()}, {}};
    return {std::nullopt, q.result()};
}

} // namespace conditions
