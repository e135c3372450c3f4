// backup: copies of the whole data file into a folder the user chose, and back again (restore).
#pragma once

#include <QString>
#include <functional>

#include "appstate.h"

namespace shell
{

struct Edition;

// Copies the data file to folder + the backup name ("ulvix1.bak"), replacing an older backup only once
// the new copy is complete. The connection is closed for the copy, so the copy is consistent, and always
// reopened. False with the reason in *error on failure.
bool backupTo(AppState &st, const QString &folder, QString *error = nullptr);

// Failed: nothing changed. SafetyCopyOnly: the backup could not be used and the previous data file could
// not be put back either; it is in "temp.bak".
enum class RestoreResult { Done, NoBackup, NotADataFile, Failed, SafetyCopyOnly };

// Replaces the data file by the backup in folder. The backup must be one of our data files; the data file
// as it was is kept as "temp.bak" in the program folder; the replacement is a rename of a complete copy;
// the connection is always reopened. On Failed the previous data file is in place again. Does not touch
// the open-timetable state.
RestoreResult restoreFrom(AppState &st, const QString &folder, QString *error = nullptr);

// True when path is a readable data file of this system (SQLite with an info table).
// With an edition, the file must also hold every data table of that edition (a data file of the other
// program is refused).
bool isDataFile(const QString &path, const Edition *edition = nullptr);

// The backup command with its questions: getfolder chooses the folder ("" = cancelled); closeChildren
// closes the child windows after a restore, which leaves no timetable open.
void backdata(AppState &st, const std::function<QString()> &getfolder,
              const std::function<void()> &closeChildren);

} // namespace shell
