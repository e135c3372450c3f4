// zipstore: a zip archive whose entries are stored as they are (not compressed), laid out as an
// OpenDocument package needs: the entries in the order given, none with extra fields, so that the first
// one ("mimetype") can be read at a fixed place.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

namespace platform
{

// The archive of entries (name, content), each dated when.
QByteArray zipStored(const QList<std::pair<QString, QByteArray>> &entries, const QDateTime &when);

} // namespace platform
