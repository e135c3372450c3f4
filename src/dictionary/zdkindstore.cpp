#include "dictionary/zdkindstore.h"

#include <QVariant>

#include "platform/db.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace dictionary
{

namespace
{
QString valueText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}
} // namespace

platform::DbResult ZdKindStore::rows(const ZdKind &kind, QList<ZdRow> *out)
{
    out->clear();
    // The rows come in the order they were added, as the users saw them entered, unless the kind's query
    // orders them itself.
    QString sql = kind.listSql;
    if (!sql.contains(QStringLiteral("order by"), Qt::CaseInsensitive)) sql += QStringLiteral(" order by id");
    platform::DbQuery q = m_db.query(sql);
    if (!q.isActive()) return q.result();
    const int n = kind.columnCount();
    while (q.next()) {
        ZdRow r;
        r.id = q.value(0).toInt();
        for (int j = 1; j <= n; ++j)
            r.texts << valueText(q.value(j));
        out->append(r);
    }
    return q.result();
}

shell::Read<QStringList> ZdKindStore::comboItems(const QString &label)
{
    const ZdLookup *l = zdlookup(label);
    if (!l) return {};
    return shell::readRows(
        m_db, l->comboSql + QStringLiteral(" order by id"), {}, QStringList(),
        [](QStringList &names, const platform::DbQuery &q) { names << valueText(q.value(1)); });
}

platform::DbResult ZdKindStore::resolve(const ZdLookup &lookup, const QString &name, int *id)
{
    *id = 0;
    if (lookup.resolveSql.isEmpty()) return {};
    {
        platform::DbQuery q = m_db.query(lookup.resolveSql + QStringLiteral(" order by id limit 1"), {name});
        if (!q.isActive()) return q.result();
        if (q.next()) {
            *id = q.value(0).toInt();
            return {};
        }
        // A name that could not be looked up is not entered a second time.
        if (!q.result()) return q.result();
    }
    if (!lookup.creates) return {};
    const platform::DbResult added =
        m_db.exec(QStringLiteral("insert into %1 (name) values (?)").arg(lookup.table), {name});
    if (added) *id = int(m_db.lastInsertId());
    return added;
}

ZdKindStore::Saved ZdKindStore::save(const ZdKind &kind, bool adding, int id, const QStringList &texts)
{
    Saved s;
    const int n = kind.columnCount();
    platform::Transaction tr(m_db);
    if (!tr.ok()) {
        s.failed = tr.begun();
        return s;
    }
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < n; ++i) {
        const ZdField &f = kind.fields.at(i);
        const QString t = texts.value(i);
        int parent = 0;
        switch (f.store) {
        case ZdStore::Lookup: {
            const ZdLookup *l = zdlookup(f.label());
            const platform::DbResult found = l ? resolve(*l, shell::Trim(t), &parent) : platform::DbResult();
            if (!found) {
                s.failed = found;
                return s;
            }
            values << parent;
            break;
        }
        case ZdStore::Number:
            values << shell::ValInt(t);
            break;
        case ZdStore::Text:
            // Kept as typed; surrounding blanks only give way when the column could not hold them.
            values << (shell::ansilen(t) > shell::kNameBytes ? shell::Trim(t) : t);
            break;
        }
        s.parents << parent;
        columns << f.column;
    }

    if (adding) {
        const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(kind.table, columns.join(QLatin1Char(',')),
                                     QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        if (const platform::DbResult added = m_db.exec(sql, values); !added) {
            s.failed = added;
            return s;
        }
        s.id = int(m_db.lastInsertId());
    } else {
        QStringList sets;
        for (const QString &c : std::as_const(columns))
            sets << c + QStringLiteral("=?");
        values << id;
        int changed = 0;
        {
            platform::DbQuery q = m_db.query(QStringLiteral("update %1 set %2 where %3=?")
                                                 .arg(kind.table, sets.join(QLatin1Char(',')), kind.key),
                                             values);
            if (!q.isActive()) {
                s.failed = q.result();
                return s;
            }
            changed = q.numRowsAffected();
        }
        if (changed < 1) {
            // The row went away since it was listed: saying "changed" would report a write that did not
            // happen.
            s.failed = platform::DbResult::failure(QStringLiteral("要修改的记录已不存在。"));
            return s;
        }
        s.id = id;
    }
    if (const platform::DbResult done = tr.commit(); !done) {
        s.failed = done;
        return s;
    }
    s.ok = true;
    return s;
}

int ZdKindStore::uses(const ZdKind &kind, int id, platform::DbResult *counted)
{
    QString where;
    switch (kind.use) {
    case ZdUse::None:
        return 0;
    case ZdUse::Classes:
        where = QStringLiteral("instr(bans,?)>0");
        break;
    case ZdUse::Rooms: // only a restriction to or away from rooms lists ids
        where = QStringLiteral("instr(rooms,?)>0");
        break;
    case ZdUse::Teacher:
        where = QStringLiteral("jsid=?");
        break;
    case ZdUse::Course:
        where = QStringLiteral("kid=?");
        break;
    }
    // Class lists and room restrictions frame each id by ':', as an id list does.
    const QVariant bind = kind.use == ZdUse::Classes || kind.use == ZdUse::Rooms
                              ? QVariant(shell::IdList::framed(id))
                              : QVariant(id);
    // A lesson names a room by its restriction, and by the room it is placed in (or kept from a placement).
    const QString lessonWhere =
        kind.use == ZdUse::Rooms ? QStringLiteral("(roomid=? or %1)").arg(where) : where;
    const QVariantList lessonBinds = kind.use == ZdUse::Rooms ? QVariantList{id, bind} : QVariantList{bind};
    // The number a count(*) gives; -1 when the statement failed.
    auto failed = [counted](const platform::DbResult &why) {
        if (counted) *counted = why;
        return -1;
    };
    auto count = [this, &failed](const QString &sql, const QVariantList &binds) {
        const platform::DbValue n = m_db.scalar(sql, binds);
        return n.isValid() ? n.toInt() : failed(n.result());
    };
    // Rows of table that name the row; a table a timetable lost names nothing.
    auto usesIn = [&count](const QString &table, const QString &cond, const QVariantList &binds) {
        const int exists = count(
            QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"), {table});
        if (exists <= 0) return exists;
        return count(QStringLiteral("select count(*) from %1 where %2").arg(table, cond), binds);
    };

    QList<int> kbids;
    {
        platform::DbQuery q = m_db.query(QStringLiteral("select kbid from info order by kbid"));
        while (q.next())
            kbids << q.value(0).toInt();
        if (!q.result()) return failed(q.result());
    }
    int total = 0;
    for (int kbid : std::as_const(kbids)) {
        // The conditions and every lesson, placed or not; fixed lessons are lessons of no condition.
        const int conditions = usesIn(QStringLiteral("cona") + QString::number(kbid), where, {bind});
        if (conditions < 0) return -1;
        const int lessons = usesIn(QStringLiteral("conb") + QString::number(kbid), lessonWhere, lessonBinds);
        if (lessons < 0) return -1;
        total += conditions + lessons;
    }
    return total;
}

platform::DbResult ZdKindStore::remove(const ZdKind &kind, int id)
{
    return m_db.exec(kind.deleteSql, {id});
}

} // namespace dictionary
