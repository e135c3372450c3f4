// WatchedFiles: while it lives, the files SQLite opens are reached through a look of the test's own (SQLite's
// default way to the system's files, wrapped): every step by which SQLite lets go of a data file (its
// unlock and its close), every read of one, on whatever thread reads it (a slow disk under a check), and
// every sync of any file SQLite writes (a data file, a journal).
#pragma once

#include <QString>
#include <functional>

namespace testing
{

class WatchedFiles
{
  public:
    // seen: the step's name, "unlock" or "close", of a data file (not of a journal); read: the path of a data
    // file about to be read, before the read; synced: the path of a file about to be synced.
    explicit WatchedFiles(std::function<void(const char *step)> seen,
                          std::function<void(const QString &path)> read = {},
                          std::function<void(const QString &path)> synced = {});
    ~WatchedFiles();
    WatchedFiles(const WatchedFiles &) = delete;
    WatchedFiles &operator=(const WatchedFiles &) = delete;
};

} // namespace testing
