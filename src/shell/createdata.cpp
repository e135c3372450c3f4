#include "createdata.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace shell
{

namespace
{
QString sqlType(const QString &type)
{
    if (type == QLatin1String("counter")) return QStringLiteral("integer primary key autoincrement");
    if (type == QLatin1String("bit")) return QStringLiteral("integer"); // holds 0 and 1
    return type;                                                        // integer, text(n)
}
} // namespace

QString createStatement(const TableDef &def, const QString &name)
{
    QStringList parts;
    for (const ColumnDef &c : def.columns)
        parts << QStringLiteral("[%1] %2").arg(c.name, sqlType(c.type));
    return QStringLiteral("create table %1 (%2)").arg(name, parts.join(QStringLiteral(", ")));
}

CreateResult createdb(const AppState &st, QString *error)
{
    if (!QFile::exists(st.createfile)) return CreateResult::TemplateMissing;
    if (!st.edition->templateCopy.isEmpty()) {
        // A spare copy of the template beside it; an existing copy is left as it is.
        const QString copy =
            QFileInfo(st.createfile).absolutePath() + QLatin1Char('/') + st.edition->templateCopy;
        if (!QFile::exists(copy) && !QFile::copy(st.createfile, copy)) {
            if (error) *error = QStringLiteral("cannot copy %1").arg(st.createfile);
            return CreateResult::Failed;
        }
    }
    if (QFile::exists(st.datafile)) return CreateResult::Ready;

    auto fail = [&](const QString &why) {
        if (error) *error = why;
        QFile::remove(st.datafile); // the next start creates it afresh
        return CreateResult::Failed;
    };
    if (!QFile::copy(st.createfile, st.datafile)) {
        if (error) *error = QStringLiteral("cannot copy %1").arg(st.createfile);
        return CreateResult::Failed;
    }
    QFile::setPermissions(st.datafile, QFile::permissions(st.datafile) | QFile::WriteOwner);
    {
        platform::Db db;
        if (!db.open(st.datafile)) return fail(db.lastError());
        platform::Transaction tx(db);
        for (const TableDef &t : st.edition->dataTables)
            if (!db.exec(createStatement(t, t.name))) return fail(db.lastError());
        if (!tx.commit()) return fail(db.lastError());
        db.close();
    }
    return CreateResult::Ready;
}

bool createkcb(AppState &st, int kid)
{
    bool ok = true;
    for (const TableDef &t : st.edition->timetableTables) {
        const QString name = t.name + QString::number(kid);
        if (tableexists(*st.conn, name)) continue;
        if (!st.conn->exec(createStatement(t, name))) ok = false;
    }
    return ok;
}

bool tableexists(platform::Db &db, const QString &name)
{
    if (!db.isOpen()) return false;
    // Only our own table names reach here; refuse anything that is not a plain identifier.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
    QSqlQuery q = db.query(QStringLiteral("select * from %1 limit 0").arg(name));
    return q.isActive();
}

} // namespace shell
