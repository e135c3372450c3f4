// filewrite: a whole file written where the user asked for it and, when that fails, the reason in words the
// user reads (the folder is missing, there is no right to write, the disk is full ...), never the system's
// English text alone.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform
{

// Why saving a file failed: the file itself could not be written (its folder, its rights, the disk), or the
// part of the program that makes its content failed before anything was written.
struct SaveError {
    bool file = false; // true: the file itself could not be written
    QString reason;    // in Chinese, for the user
};

// Writes bytes as the whole content of the file at path, replacing an existing file. A regular file is
// written beside and then put in place, so that a failed write leaves the old file as it was. False with the
// reason (error->file true) when the file could not be written.
bool writeWholeFile(const QString &path, const QByteArray &bytes, SaveError *error = nullptr);

} // namespace platform
