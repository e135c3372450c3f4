// zippackage: a zip package read the way an office suite reads an OpenDocument file, entry by entry from
// the central directory, with each entry's CRC-32 checked against its content and the "mimetype" entry
// required first, stored and without extra fields. What a reader would refuse is listed as a fault.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testing
{

struct ZipPackage {
    struct Entry {
        QString name;
        int method = 0; // 0 stored; anything else is not read here (its content stays empty)
        QByteArray content;
        qsizetype localHeader = -1;   // where its local header starts in the archive
        qsizetype centralHeader = -1; // where its central directory record starts
    };
    QList<Entry> entries; // in the order of the central directory
    QStringList faults;   // empty when a reader takes the package as it is

    // The content of the entry called name; empty when there is none.
    QByteArray entry(const QString &name) const;
};

ZipPackage readZipPackage(const QByteArray &archive);
// The package in the file at path; a file that cannot be read is a fault.
ZipPackage readZipPackageFile(const QString &path);

} // namespace testing
