// filewrite: the one way the program writes a file the user keeps (exports, saved texts, text reports,
// copies of the data file). A file counts as written only when every byte of it is on the disk; until then
// an older file of that name stays as it was. A failure is told with the reason in words the user reads
// (the folder is missing, there is no right to write, the disk is full ...) followed by the system's own
// text, never the system's English text alone.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform
{

// Why saving a file failed: the file itself could not be written (its folder, its rights, the disk), or the
// part of the program that makes its content failed before anything was written.
struct SaveError {
    bool file = false; // true: the file itself could not be written
    QString reason;    // in Chinese, for the user
};

// What the user is told of a file that could not be saved: "无法写入文件 <path>：<reason>" when the file
// itself could not be written, else the reason alone.
QString saveFailure(const QString &path, const SaveError &error);

// Hands out the content of a file in chunks: the next chunk, an empty one at the end. False, with the
// reason in *why, when the content could not be had (a source file that cannot be read).
using ContentSource = std::function<bool(QByteArray *chunk, QString *why)>;

// Writes the content of next as the whole file at path (size: the number of bytes it will hand out, or -1
// when not known), replacing an existing file. A regular file is written beside, forced onto the disk,
// checked when closed and only then renamed over the old file, so that a failed write leaves the old file
// as it was and nothing beside it. Where the folder may not be written but the file may, the file is written
// in place, after its room on the disk was taken. A device or pipe is written into as it is. False with the
// reason (error->file true) when the file could not be written, or the reason of next (error->file false).
bool writeFileFrom(const QString &path, qint64 size, const ContentSource &next, SaveError *error = nullptr);

// writeFileFrom with the content at hand.
bool writeWholeFile(const QString &path, const QByteArray &bytes, SaveError *error = nullptr);

// writeFileFrom with the content of the file from: a copy of it at to. A source that cannot be read is told
// as "无法读取文件 <from>：<reason>" (error->file false).
bool copyWholeFile(const QString &from, const QString &to, SaveError *error = nullptr);

} // namespace platform
