#include "shell/createdata.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>
#include <thread>

#include "platform/dbdamage.h"
#include "platform/filewrite.h"
#include "shell/dbread.h"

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

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The tables of the open database db, each with its columns.
platform::DbResult tablesOf(platform::Db &db, QHash<QString, QSet<QString>> &out)
{
    QStringList names;
    const platform::DbResult listed = eachRow(
        db,
        QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite\\_%' "
                       "escape '\\'"),
        {}, [&names](const platform::DbQuery &t) { names << t.value(0).toString(); });
    if (!listed) return listed;
    for (const QString &name : names) {
        const platform::Read<QStringList> columns = db.columns(name);
        if (!columns.ok()) return columns.result();
        out.insert(name, QSet<QString>(columns.value().begin(), columns.value().end()));
    }
    return {};
}

QSet<QString> columnsOf(const TableDef &t)
{
    QSet<QString> out;
    for (const ColumnDef &c : t.columns)
        out.insert(c.name);
    return out;
}

// Every table of edition e is there with all its columns.
bool fits(const QHash<QString, QSet<QString>> &tables, const Edition &e)
{
    for (const TableDef &t : e.dataTables) {
        auto it = tables.constFind(t.name);
        if (it == tables.constEnd() || !it->contains(columnsOf(t))) return false;
    }
    return true;
}

QSet<QString> infoColumns(const Edition &e)
{
    const TableDef *info = e.dataTable(QStringLiteral("info"));
    return info ? columnsOf(*info) : QSet<QString>();
}

// The file at path holds nothing worth keeping: it is missing, has zero bytes, or is a database without
// any table (a template copy whose tables were never made).
bool holdsNothing(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists()) return true;
    if (!fi.isFile() || (fi.size() > 0 && !platform::isSqliteFile(path))) return false;
    platform::Db db;
    if (!db.open(path)) return false;
    const platform::DbValue n = db.scalar(
        QStringLiteral("select count(*) from sqlite_master where name not like 'sqlite\\_%' escape '\\'"));
    return n.isValid() && n.toInt() == 0;
}

// The edition's tables made in the new data file at path: empty, or why they could not be. SQLite neither
// keeps a journal nor waits for the disk here: the file is a draft of the start's own, removed if anything
// fails, and forced onto the disk whole once, before it takes the data file's name.
QString makeTables(const QString &path, const AppState &st)
{
    platform::Db db;
    if (const platform::DbResult opened = db.open(path); !opened)
        return QStringLiteral("模板 %1 不是可用的数据库（%2）。")
            .arg(fileName(st.createfile), opened.reason());
    for (const char *unsynced : {"pragma journal_mode=off", "pragma synchronous=off"})
        if (const platform::DbResult set = db.exec(QLatin1String(unsynced)); !set)
            return QStringLiteral("不能建立数据表（%1）。").arg(set.reason());
    platform::Transaction tx(db);
    for (const TableDef &t : st.edition->dataTables)
        if (const platform::DbResult made = db.exec(createStatement(t, t.name)); !made)
            return QStringLiteral("不能建立数据表 %1（%2）。").arg(t.name, made.reason());
    if (const platform::DbResult done = tx.commit(); !done)
        return QStringLiteral("不能建立数据表（%1）。").arg(done.reason());
    return QString();
}

// Builds the data file from the template under a name of its own and renames it into place. The disk is
// waited for twice: the whole file forced onto it, and the folder's new entry (a start on a slow stick
// waits seconds for each).
bool buildDataFile(const AppState &st, QString *error, const std::function<bool()> &whileWaiting)
{
    const QString fresh = copyBeside(st, CopyBeside::Built);
    auto fail = [&](const QString &why) {
        if (error) *error = why;
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        return false;
    };
    // A start killed while building leaves its file, and perhaps a journal that SQLite would play back
    // into the next build; neither may stay.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString f = fresh + QLatin1String(suffix);
        if (QFileInfo::exists(f) && !QFile::remove(f))
            return fail(QStringLiteral("不能删除上次未建完的文件 %1。").arg(f));
    }
    const auto notBuilt = [&](const platform::SaveError &failed) {
        return fail(QStringLiteral("不能由模板 %1 建立数据文件：%2。")
                        .arg(fileName(st.createfile), platform::saveFailure(fresh, failed)));
    };
    platform::SaveError failed;
    if (!platform::copyUnforced(st.createfile, fresh, &failed)) return notBuilt(failed);
    if (const QString why = makeTables(fresh, st); !why.isEmpty()) return fail(why);
    if (!platform::forceFile(fresh, &failed, whileWaiting)) return notBuilt(failed);
    // The new file is held before it takes the data file's name: no program reaches it unheld.
    if (!st.conn->replaceFile(fresh, &failed, whileWaiting))
        return fail(platform::saveFailure(st.datafile, failed) + QStringLiteral("。"));
    return true;
}

// The spare copy of the template, written by the checked write on a thread of its own while the data file
// is built, so that the disk takes the two files together rather than one after the other.
class SpareCopy
{
  public:
    SpareCopy(const QString &from, const QString &to)
        : m_to(to), m_thread([this, from] { m_written = platform::copyWholeFile(from, m_to, &m_failed); })
    {
    }
    ~SpareCopy()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    SpareCopy(const SpareCopy &) = delete;
    SpareCopy &operator=(const SpareCopy &) = delete;

    // Waits for it, the start's turns meanwhile: empty once written, otherwise why it was not.
    QString written(const std::function<bool()> &whileWaiting)
    {
        platform::waitAside([this] { m_thread.join(); }, whileWaiting);
        return m_written ? QString() : platform::saveFailure(m_to, m_failed) + QStringLiteral("。");
    }

  private:
    QString m_to;
    bool m_written = false;
    platform::SaveError m_failed;
    std::thread m_thread;
};
} // namespace

QString createStatement(const TableDef &def, const QString &name, bool ifNotExists)
{
    QStringList parts;
    for (const ColumnDef &c : def.columns)
        parts << QStringLiteral("[%1] %2").arg(c.name, sqlType(c.type));
    return QStringLiteral("create table %1%2 (%3)")
        .arg(ifNotExists ? QStringLiteral("if not exists ") : QString(), name,
             parts.join(QStringLiteral(", ")));
}

QString copyBeside(const AppState &st, CopyBeside kind)
{
    switch (kind) {
    case CopyBeside::Built:
        return st.datafile + QStringLiteral(".new");
    case CopyBeside::Restored:
        return st.datafile + QStringLiteral(".restore");
    case CopyBeside::PutBack:
        return st.datafile + QStringLiteral(".back");
    case CopyBeside::Safety:
        break;
    }
    return st.datafile + QStringLiteral(".safety");
}

CreateResult createdb(const AppState &st, QString *error, const std::function<bool()> &whileWaiting)
{
    if (!QFile::exists(st.createfile)) return CreateResult::TemplateMissing;
    // A spare copy of the template beside it; an existing copy is left as it is.
    std::optional<SpareCopy> spare;
    if (!st.edition->templateCopy.isEmpty()) {
        const QString copy =
            QFileInfo(st.createfile).absolutePath() + QLatin1Char('/') + st.edition->templateCopy;
        if (!QFile::exists(copy)) spare.emplace(st.createfile, copy);
    }
    QString why;
    const bool built = !holdsNothing(st.datafile) || buildDataFile(st, &why, whileWaiting);
    if (spare) {
        // Waited for whatever became of the data file; its failure is told first.
        const QString spareWhy = spare->written(whileWaiting);
        if (built) why = spareWhy;
    }
    if (error) *error = why;
    return why.isEmpty() ? CreateResult::Ready : CreateResult::Failed;
}

namespace
{

// Why a file another connection holds cannot be read now.
QString heldElsewhere(const QString &name, const platform::DbResult &failed)
{
    return QStringLiteral("%1 正被另一程序占用，现在不能读取（%2）。").arg(name, failed.databaseText());
}

} // namespace

QString whyNotADatabase(const QString &path, platform::Db &db, bool *damaged)
{
    if (damaged) *damaged = false;
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    if (!fi.isFile()) return QStringLiteral("%1 不是文件。").arg(name);
    if (!fi.isReadable()) return QStringLiteral("没有读取 %1 的权限。").arg(name);
    if (!platform::isSqliteFile(path)) return QStringLiteral("%1 不是数据库文件。").arg(name);
    const platform::DbResult opened = db.open(path);
    if (opened) return QString();
    if (opened.busy()) return heldElsewhere(name, opened);
    if (platform::damagedFile(opened)) {
        if (damaged) *damaged = true;
        return QStringLiteral("%1 已损坏，不能作为数据库打开（%2）。")
            .arg(name, platform::damageFound(opened));
    }
    return QStringLiteral("%1 已损坏，不能作为数据库打开（%2）。").arg(name, opened.reason());
}

DataFileCheck integrityFindings(const platform::DbValue &findings, const QString &name)
{
    DataFileCheck r;
    if (const platform::DbResult &failed = findings.result(); platform::damagedFile(failed)) {
        // SQLite met a damaged page before the check could say so itself.
        r.kind = DataFileCheck::Damaged;
        r.reason = QStringLiteral("%1 已损坏（%2）。").arg(name, platform::damageFound(failed));
    } else if (!failed) {
        // A file that cannot be read is not told to be damaged: the reason is the read's own.
        r.kind = DataFileCheck::Unreadable;
        r.reason = failed.busy() ? heldElsewhere(name, failed)
                                 : QStringLiteral("无法读取 %1（%2）。").arg(name, failed.reason());
    } else if (findings.toString() != QLatin1String("ok")) {
        // The check's findings are SQLite's own words on pages and cells: they help nobody who reads them
        // here.
        r.kind = DataFileCheck::Damaged;
        r.reason = QStringLiteral("%1 已损坏（完整性检查发现文件中的数据有错误）。").arg(name);
    }
    return r;
}

DataFileCheck checkDataFile(platform::Db &db, const AppState &st, const QString &name, Integrity integrity)
{
    const Edition &edition = *st.edition;
    DataFileCheck r;
    const auto unread = [&](const platform::DbResult &failed) {
        return integrityFindings(platform::DbValue(QVariant(), failed), name);
    };
    // A file checked aside has been opened all the same: SQLite refuses one that lacks pages its header
    // counts (a copy cut short) at its first read.
    if (integrity != Integrity::Aside) {
        r = integrityFindings(db.checkIntegrity(integrity == Integrity::Quick), name);
        if (r.kind != DataFileCheck::Ours) return r;
    }
    QHash<QString, QSet<QString>> tables;
    if (const platform::DbResult read = tablesOf(db, tables); !read) return unread(read);
    if (fits(tables, edition)) return r;

    const QSet<QString> info = tables.value(QStringLiteral("info"));
    if (const Edition *other = st.otherEdition) {
        if (fits(tables, *other) || (!info.isEmpty() && info == infoColumns(*other))) {
            r.kind = DataFileCheck::OtherEdition;
            r.reason = QStringLiteral("%1 是 %2 的数据文件，不能由本程序使用。").arg(name, other->title);
            return r;
        }
    }

    // The edition's own file needs its info table; any base table it lacks can be made.
    QStringList missingTables, wrongColumns;
    for (const TableDef &t : edition.dataTables) {
        auto it = tables.constFind(t.name);
        if (it == tables.constEnd()) {
            missingTables << t.name;
            r.missing << t;
            continue;
        }
        QStringList lacking;
        for (const ColumnDef &c : t.columns)
            if (!it->contains(c.name)) lacking << c.name;
        if (!lacking.isEmpty())
            wrongColumns
                << QStringLiteral("数据表 %1 缺少列 %2").arg(t.name, lacking.join(QStringLiteral("、")));
    }
    if (!tables.contains(QStringLiteral("info")) || !wrongColumns.isEmpty()) {
        r.kind = DataFileCheck::Foreign;
        r.missing.clear();
        const QString what =
            wrongColumns.isEmpty()
                ? QStringLiteral("缺少数据表 %1").arg(missingTables.join(QStringLiteral("、")))
                : wrongColumns.join(QStringLiteral("；"));
        r.reason = QStringLiteral("%1 不是本系统的数据文件：%2。").arg(name, what);
        return r;
    }
    r.kind = DataFileCheck::Incomplete;
    r.reason = QStringLiteral("%1 缺少数据表 %2。").arg(name, missingTables.join(QStringLiteral("、")));
    return r;
}

platform::DbResult completeDataFile(platform::Db &db, const QList<TableDef> &missing)
{
    platform::Transaction tx(db);
    if (!tx.ok()) return tx.begun();
    for (const TableDef &t : missing)
        if (const platform::DbResult made = db.exec(createStatement(t, t.name, true)); !made) return made;
    return tx.commit();
}

platform::DbResult createkcb(AppState &st, int kid)
{
    platform::DbResult done;
    for (const TableDef &t : st.edition->timetableTables) {
        const QString name = t.name + QString::number(kid);
        const Read<bool> there = tableexists(*st.conn, name);
        if (!there.ok()) {
            done = there.result();
            continue;
        }
        if (there.value()) continue;
        if (platform::DbResult made = st.conn->exec(createStatement(t, name)); !made) done = made;
    }
    return done;
}

Read<bool> tableexists(platform::Db &db, const QString &name)
{
    const platform::DbValue n = db.scalar(
        QStringLiteral("select count(*) from sqlite_master where type='table' and name=? collate nocase"),
        {name});
    return {n.toInt() > 0, n.result()};
}

} // namespace shell
