// TempProgram: a temporary program folder with the template, a fresh data file opened as the connection,
// an isolated settings store, a scripted prompter and an AppState wired to them.
#pragma once

#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/db.h"
#include "platform/settings.h"
#include "shell/appstate.h"
#include "support/scriptedprompter.h"

namespace testing
{

class TempProgram
{
  public:
    // With withDataFile the data file is created and opened (as start-up would); otherwise the folder holds
    // only the template.
    // edition: the program the folder belongs to (the university edition when null). under: the folder in
    // which the program's folder is made (the system's temporary folder when empty).
    explicit TempProgram(bool withDataFile = true, const shell::Edition *edition = nullptr,
                         const QString &under = QString());
    ~TempProgram();

    QString folder() const; // ends in "/"
    QString path(const QString &name) const { return folder() + name; }
    static QString templatePath(); // the template the build wrote
    // The folder the build wrote the programs into, beside them the template and the help files (ends in
    // "/").
    static QString builtProgramFolder();

    shell::AppState st;
    platform::Db db;
    std::unique_ptr<platform::Settings> settings;
    ScriptedPrompter prompter;

    // Creates a timetable row and its tables (kbid returned) and makes it the open timetable. weeks is
    // stored only by an edition whose info table has that column.
    int addTimetable(const QString &title = QStringLiteral("测试课表"), int js1 = 4, int js2 = 4, int js3 = 2,
                     int weeks = 18, int curzt = 0);
    // Runs a statement and fails the current test when it fails.
    void exec(const QString &sql, const QVariantList &binds = {});
    // No transaction was left open on the connection: a new one can begin (it is rolled back at once).
    bool noOpenTransaction();

  private:
    QTemporaryDir m_dir;
};

// Another connection holds the write lock of p's data file for as long as this lives, as another program in
// the middle of its write would: every write of p fails with SQLite's reason, "database is locked", told as
// reason() (p waits a moment for it, not the connection's usual seconds). Reads go on.
class WriteLockedElsewhere
{
  public:
    explicit WriteLockedElsewhere(TempProgram &p) : WriteLockedElsewhere(p, "begin immediate") {}
    ~WriteLockedElsewhere();
    WriteLockedElsewhere(const WriteLockedElsewhere &) = delete;
    WriteLockedElsewhere &operator=(const WriteLockedElsewhere &) = delete;
    static QString reason() { return QStringLiteral("数据文件正被另一程序占用（database is locked）"); }

  protected:
    WriteLockedElsewhere(TempProgram &p, const char *begin);

  private:
    TempProgram &m_p;
    platform::Db m_other;
};

// Another connection holds the exclusive lock of p's data file for as long as this lives, as another
// program in the middle of its commit would: every read of p fails too, with "database is locked".
class LockedElsewhere : public WriteLockedElsewhere
{
  public:
    explicit LockedElsewhere(TempProgram &p) : WriteLockedElsewhere(p, "begin exclusive") {}
};

// The rows of a query, each as its values joined by ":", rows joined by blanks: a snapshot of what a step
// could change.
QString rowsOf(TempProgram &p, const QString &sql);

// The data file db was read and holds no table name: a read that failed is not taken for an absent table.
bool tableAbsent(platform::Db &db, const QString &name);

// Table table of p is read from here on through a view of the same name whose column column fails with
// "integer overflow" in the row of the greatest key: a read that steps through the rows in key order fails
// after the first ones, as an I/O error half-way through would. Writes to the table fail.
void failAtLastRow(TempProgram &p, const QString &table, const QString &column, const QString &key);
// The same, table staying a table with its own key (a lesson table whose ids are not its key is refused
// before it is read): column is worked out from a kept copy of it. Writes of column fail.
void failAtLastRowOfTable(TempProgram &p, const QString &table, const QString &column, const QString &key);

// Second programs for tests that need another process on the same files: the running test executable is
// started again with "--helper" and the helper's arguments. A test file that uses them has its own main(),
// which hands such a start to runHelper() instead of running the tests:
//   hold FOLDER EDITION [unprivileged|colleague] [private]
//                           starts as the program would (opendb) in FOLDER, prints "ready" and waits to be
//                           killed, holding the data file
//   start FOLDER EDITION [unprivileged|colleague] [yes]
//                           starts as the program would, prints every message box and ends with 0 when the
//                           start succeeded, 3 when it was refused; questions are answered No, or Yes with
//                           "yes"
//   together FOLDER EDITION
//                           prints "set" and, at a line on its standard input, starts as the program would
//                           in FOLDER (several helpers given their line at once start together); then prints
//                           one line, "stayed" or "refused", followed by its message boxes, and ends with 3
//                           when refused, else waits to be killed, holding the data file
//   backup FOLDER EDITION BACKUPFOLDER
//                           starts as the program would in FOLDER, prints "ready", and at a line on its
//                           standard input backs the data file up into BACKUPFOLDER; prints "backed up" or
//                           the reason of the failure
//   killed NAME FOLDER EDITION [BACKUPFOLDER]
//                           starts as the program would in FOLDER (and then restores the backup in
//                           BACKUPFOLDER), and is killed when the first file it writes of the start (of the
//                           restore) whose name begins with NAME is whole but not yet renamed into place;
//                           ends with 4 when it was not
//   save FILE [unprivileged]
//                           writes 64 KiB as the whole file FILE, as an export does; ends with 0 when
//                           written, otherwise prints the reason and ends with 3 when the file itself could
//                           not be written, 4 otherwise
//   settings FILE PREFIX N [unprivileged]
//                           opens the settings store FILE (printing why it cannot be read, if so) and saves
//                           it N times, each time with one more key PREFIX<i> of section Option; ends with 0
//                           when every save succeeded, else prints the reason and ends with 3
//   qtsettings FILE PREFIX N
//                           as settings, saving through Qt's settings class (QSettings) instead of the store
//   write DATAFILE          writes into the data file through a connection of its own, ignoring its lock:
//                           transaction i adds two teachers and sets xbid of every class to i, with its
//                           changes in the file well before its commit; "ready" after the first, until
//                           killed
// EDITION is "ulvix" or "odrix". unprivileged: when started by root the helper runs as user "nobody", for
// whom permissions hold (ends with 77 when that is impossible); colleague: likewise as user "daemon", a
// second user without rights. private: the files the helper makes are for its own user only (umask 077).
// A test file may add steps of its own, by name: each runs once the helper has taken its user, with the
// helper's arguments (the step's name first), and makes the application object it needs itself.
using HelperStep = std::function<int(int argc, char **argv, const QStringList &args)>;
bool isHelperRun(int argc, char **argv);
int runHelper(int argc, char **argv, const QMap<QString, HelperStep> &own = {});
// Starts a helper; ends the test run when it cannot start.
std::unique_ptr<QProcess> startHelper(const QStringList &args);
// Waits until the helper printed "ready".
bool waitReady(QProcess &helper);

} // namespace testing
