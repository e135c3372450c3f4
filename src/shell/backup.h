// backup: copies of the whole data file into a folder the user chose, and back again (restore).
#pragma once

#include <QString>
#include <functional>

#include "shell/appstate.h"
#include "shell/termwork.h"

namespace shell
{

struct Edition;

// Writes a checked copy of the open data file to folder + the backup name ("ulvix1.bak"). The copy is the
// data file's bytes, read while the connection stays open (Db::copyTo), written by the checked write to a
// file of one fixed name beside the backup ("ulvix1.bak.new", replacing what a copy killed half-way left),
// checked (integrity, the edition's tables) and only then renamed over an older backup, which otherwise
// stays as it was. Runs only while this program holds the data file's lock. False with the reason in
// *error, in the user's words, also when the disk did not take the backup's new name in its folder; *held
// when a hold stood in the way (another connection held the data file past the wait, the backup's name is a
// data file in use, or this program no longer holds its own), not the disk.
// With a work, the copy, its check and the disk's waits give the window their turns, and a stop until the
// rename over the older backup leaves it as it was (false, with no reason: nothing to tell); the rename is
// the last step that can be undone (TermWork::commit), and from there the backup goes to its end.
bool backupTo(AppState &st, const QString &folder, QString *error = nullptr, bool *held = nullptr,
              TermWork *work = nullptr);

// Removes what copies killed half-way left: beside the data file, every copy of the names copyBeside()
// gives (a restore's, a safety copy's, a new data file's ...), the checked write's unfinished files of them
// and SQLite's journals of them; and the unfinished copy in the backup folder, which a file beside the data
// file names while a backup is written; and what the checked write and the spreadsheet writer left aside
// elsewhere (beside an exported file, in the temporary folder), as this program's list beside its data file
// ("<data file>.writing") names it, which from now on names what is written aside. Nothing else, and nothing
// of the other program's data file. For the start, once this program holds the data file's lock.
void removeUnfinishedCopies(const AppState &st);

// Failed: nothing changed. Held: nothing changed, as a hold stood in the way, not the disk (see backupTo).
// SafetyCopyOnly: the backup could not be used and the previous data file could
// not be put back either; it is in "temp.bak". NotOnDisk: the backup's data file is in use, but the disk
// did not take the folder's new entry of it (the reason in *error). Stopped: the clerk stopped the work
// before the data file was replaced; nothing changed.
enum class RestoreResult { Done, NoBackup, NotADataFile, Failed, Held, SafetyCopyOnly, NotOnDisk, Stopped };

// Replaces the data file by the backup in folder. The backup must be a sound data file of this edition;
// the data file as it was is kept as "temp.bak" in the program folder; the replacement is a rename of a
// complete copy; the connection is always reopened. On Failed and Held the previous data file is in place.
// Runs only while this program holds the data file's lock. Does not touch the open-timetable state.
// With a work, the copies and the check give the window their turns, and a stop leaves the data file and
// temp.bak as they were until the safety copy takes the name temp.bak, the last step that can be undone
// (TermWork::commit); from there the restore goes to its end and its result is told as it came. A data
// file put back after a replacement that could not be used is checked aside, as at a start.
RestoreResult restoreFrom(AppState &st, const QString &folder, QString *error = nullptr,
                          TermWork *work = nullptr);

// True when path is a sound, complete data file of st's edition (with allowIncomplete, one that only lacks
// some base tables counts too); otherwise the reason is in *why (empty when the work was stopped).
bool isDataFile(const QString &path, const AppState &st, QString *why = nullptr, bool allowIncomplete = false,
                TermWork *work = nullptr);

// What the backup command came to.
enum class BackdataOutcome { Nothing, BackedUp, Restored, Failed, Stopped };

// The backup command with its questions: getfolder chooses the folder ("" = cancelled). After a restore no
// timetable is open, and closeWindows closes every window that shows data of the old file, before the
// message that the restore is done (Restored). The copying shows the progress window window makes, after a
// moment (TermWork); the clerk may stop it there (Stopped: nothing said, nothing changed) until its last
// step that can be undone, after which 停止 is greyed and the end is told as it is.
BackdataOutcome backdata(AppState &st, const std::function<QString()> &getfolder,
                         const std::function<void()> &closeWindows = {},
                         const TermWork::MakeWindow &window = {});

} // namespace shell
