// createdata: making the data file ready, telling whether a file is one of ours, the per-timetable tables
// and the table test.
#pragma once

#include <QList>
#include <QString>

#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/edition.h"

namespace shell
{

// The SQL statement that creates table def under the given name (column types mapped to SQLite's); with
// ifNotExists an existing table of that name is left alone.
QString createStatement(const TableDef &def, const QString &name, bool ifNotExists = false);

enum class CreateResult { Ready, TemplateMissing, Failed };

// Makes st.datafile ready: refuses when the template st.createfile is missing; a data file that holds
// nothing (missing, zero bytes, or a database without any table, as a first start killed half way leaves
// it) is built afresh from the template with the edition's tables. The new file is built under a name of
// its own beside the data file and renamed into place when complete, so the data file is never half made.
// On Failed the reason is in *error, in the user's words. whileWaiting, when given, is called every couple of
// milliseconds while the disk takes the copies of the template and the new file's tables (the waits are
// then on a thread of their own), so that the start's window keeps its turns.
CreateResult createdb(const AppState &st, QString *error = nullptr,
                      const std::function<bool()> &whileWaiting = {});

// What a database holds, seen by one edition.
struct DataFileCheck {
    enum Kind {
        Ours,         // every table of the edition with its columns
        Incomplete,   // the edition's file, but some of its base tables are missing (listed in missing)
        Unreadable,   // the file could not be read (another connection holds it, or the read failed)
        Damaged,      // the database fails its integrity check
        OtherEdition, // a data file of the other program
        Foreign       // some other database
    };
    Kind kind = Ours;
    QString reason; // what is wrong, in the user's words (empty for Ours)
    QList<TableDef> missing;
};

// How much of a file's integrity a look at it checks: the whole check (pragma integrity_check), the quick
// one, or none, where the check runs aside while the program goes on (integrityFindings tells its
// findings).
enum class Integrity { Whole, Quick, Aside };

// Looks at the open database db as a data file of st's edition (a file of st.otherEdition is told apart by
// that program's title), without changing it, checking its integrity as far as integrity says. name names
// the file in the reason.
DataFileCheck checkDataFile(platform::Db &db, const AppState &st, const QString &name, Integrity integrity);
// full: the whole check, otherwise the quick one.
inline DataFileCheck checkDataFile(platform::Db &db, const AppState &st, const QString &name, bool full)
{
    return checkDataFile(db, st, name, full ? Integrity::Whole : Integrity::Quick);
}

// What an integrity check's findings (Db::checkIntegrity) say of the file named name: Ours when it is sound,
// otherwise Damaged, or Unreadable when the check could not run.
DataFileCheck integrityFindings(const platform::DbValue &findings, const QString &name);

// Why the file at path cannot be opened as a database at all (not a file, not an SQLite database, cannot
// be read), in the user's words; empty when it opens. *damaged, when given, tells whether SQLite found the
// file damaged.
QString whyNotADatabase(const QString &path, platform::Db &db, bool *damaged = nullptr);

// The copies the program writes beside the data file and renames into place once they are whole. Named
// "<data file>.<kind>" (and, while the checked write makes one, "<data file>.<kind>.XXXXXX"), so that what a
// copy killed half-way leaves is known by its name, and the start removes it (removeUnfinishedCopies()).
enum class CopyBeside {
    Built,    // "new": a data file built from the template
    Restored, // "restore": the backup being restored, checked here first
    PutBack,  // "back": the safety copy going back after a restore that could not be used
    Safety    // "safety": the safety copy of the data file, renamed to temp.bak
};
inline constexpr CopyBeside kCopiesBeside[] = {CopyBeside::Built, CopyBeside::Restored, CopyBeside::PutBack,
                                               CopyBeside::Safety};
QString copyBeside(const AppState &st, CopyBeside kind);

// Creates the missing base tables of an incomplete data file on db in one transaction (failed: nothing made).
platform::DbResult completeDataFile(platform::Db &db, const QList<TableDef> &missing);

// Creates the tables of timetable kid on st.conn; an existing table of that name is left as it is.
// Fails when whether a table is there could not be read, or a statement failed for another reason (every
// table is still tried).
platform::DbResult createkcb(AppState &st, int kid);

// Whether db holds a table of that name (in any case of its letters), or the reason that could not be read:
// a file another program holds is no file without the table.
Read<bool> tableexists(platform::Db &db, const QString &name);

} // namespace shell
