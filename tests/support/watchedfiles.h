// WatchedFiles: while it lives, the files SQLite opens are reached through a look of the test's own (SQLite's
// default way to the system's files, wrapped): every step by which SQLite lets go of a data file (its
// unlock and its close), and every read of one, on whatever thread reads it (a slow disk under a check).
#pragma once

#include <QString>
#include <functional>

namespace testing
{

class WatchedFiles
{
  public:
    // seen: the step's name, "unlock" or "close", of a data file (not of a journal); read: the path of a data
    // file about to be read, before the read.
    explicit WatchedFiles(std::function<void(const char *step)> seen,
                          std::function<void(const QString &path)> read = {});
    ~WatchedFiles();
    WatchedFiles(const WatchedFiles &) = delete;
    WatchedFiles &operator=(const WatchedFiles &) = delete;
};

} // namespace testing
