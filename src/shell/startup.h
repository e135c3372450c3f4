// startup: the program's first steps: names from the settings, the data file and the connection.
#pragma once

#include <QString>

#include "platform/db.h"
#include "shell/appstate.h"

namespace shell
{

inline const char *const kDriverBroken =
    "检测到您的系统驱动程序遭到破坏，本软件不能正常运行。请试着修复好您的系统，然后再重新安装本系统！";
inline const char *const kTemplateMissing = "系统运行的必需的文件不存在！";

// The message of a data file SQLite found damaged (reason: what was found): the file named with its path,
// and how a backup takes its place. The program cannot start on the file, so it cannot offer its own
// restore: the clerk puts the backup there.
QString damagedDataFile(const AppState &st, const QString &reason);

// Reads the school and user names from the settings and shows the school name in status panel 2.
void getschool(AppState &st);

// The school and user names the settings hold, without surrounding blanks; empty for a name not stored, or
// stored as the placeholder that stands in its place.
struct Names {
    QString school;
    QString user;
};
Names storedNames(const AppState &st);

// True while the settings hold no school name: the start asks for the names. Never for settings that could
// not be read: names they cannot keep are not asked for.
bool namesMissing(const AppState &st);

// Settings whose file could not be read are told once, at the start: the program goes on with the defaults
// and leaves the file as it is.
void tellUnreadableSettings(AppState &st);

// Stores the school name and the user name without surrounding blanks; the user name may be empty, as
// nothing prints it. A blank school name is no name: nothing is stored then. False when nothing was stored
// (a failed save is told with its reason; a save the clerk stopped says nothing).
bool storeNames(AppState &st, const QString &school, const QString &user);

// Sets the state defaults and paths for program folder folder, takes the lock file beside the data file's
// name (one program per data file; a lock that names a program of another computer, or one this user may
// not read, is taken over once the user says that program has ended), makes the data file ready, checks it
// and only then holds the file itself (a program that refuses the file never holds it: of programs started
// together on one file, exactly one stays), opens st.conn and removes what a backup killed half-way left.
// Reports a failure through st.prompter, with the real reason, and returns false: the program must then end.
// A refused start leaves the data file as it was and holds no lock.
bool opendb(AppState &st, const QString &folder);

// Starts the whole check of the open data file aside (st.fileCheck), on a connection and a thread of its
// own, while the program goes on: every write waits for its findings (giving the event loop its turns, in
// the progress window once the wait has taken TermWork::ShowAfterMs), and a file found damaged is refused
// (the clerk told why, nothing written, hooks.endProgram). opendb starts it; a restore that puts the old
// file back starts it again.
void checkAside(AppState &st);
// What the progress window says while a write waits for that check (st.hooks.progressWindow).
QString checkingLabel();
// A read or write that SQLite failed because the data file is damaged, met after the start (a run's read or
// write, or a command's read or write through warnFailure, may come to a damaged page before the check aside
// does, or after it passed, on a disk failing meanwhile):
// the file is refused as the check refuses it, told once as a damaged data file, every later write refused
// and the program ended; the check's findings, when they come, say nothing more. False, and nothing done, for
// any other failure, which its caller tells.
bool refusedAsDamaged(const AppState &st, const platform::DbResult &failed);

// What the progress window says while the start waits for the disk to take the lock file and the copies of
// the template, before the main window shows (st.hooks.progressWindow, when set before opendb).
QString startingLabel();

// The program folder with exactly one "/" at its end.
QString programFolder(const QString &folder);

} // namespace shell
