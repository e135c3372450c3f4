/*
 * Builds an uncompressed (stored) ZIP archive in memory. Each entry is written as a local header
 * followed by its raw bytes, and its central-directory record is collected in a separate buffer.
 * That buffer is then appended, followed by the end record. Every entry carries the same timestamp
 * from when, so equal input gives equal bytes.
 */
#include "platform/zipstore.h"

#include <QtEndian>
#include <array>

namespace platform
{

namespace
{

quint32 crc32(const QByteArray &data)
{
    // The lookup table is built once, on the first call.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Only the low 16 bits are kept, in the little-endian order that ZIP requires.
void put16(QByteArray &out, quint32 v)
{
    char b[2];
    qToLittleEndian(quint16(v), b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

QByteArray zipStored(const QList<std::pair<QString, QByteArray>> &entries, const QDateTime &when)
{
    // The archive's dates count from 1980, in two-second steps.
    const QDate d = when.date().year() < 1980 ? QDate(1980, 1, 1) : when.date();
    const QTime t = when.date().year() < 1980 ? QTime(0, 0) : when.time();
    // Bits hold the hour, then the minute, then the seconds halved. For 14:37:45 this is 14<<11 |
    // 37<<5 | 22 = 29878, so odd seconds round down.
    const quint32 dosTime = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    const quint32 dosDate = quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day());
    const quint32 utf8Names = 0x0800;

    QByteArray out, directory;
    for (const auto &[name, content] : entries) {
        const QByteArray n = name.toUtf8();
        const quint32 crc = crc32(content);
        // The directory records where this entry's header starts.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 10); // version needed: stored entries
        put16(out, utf8Names);
        put16(out, 0); // stored
        put16(out, dosTime);
        put16(out, dosDate);
        put32(out, crc);
        // The compressed size and the plain size are both the content size because entries are
        // stored.
        put32(out, quint32(content.size()));
        put32(out, quint32(content.size()));
        put16(out, quint32(n.size()));
        put16(out, 0);
        out += n;
        out += content;

        put32(directory, 0x02014b50);
        put16(directory, 20); // made by: version 2.0
        put16(directory, 10);
        put16(directory, utf8Names);
        put16(directory, 0);
        put16(directory, dosTime);
        put16(directory, dosDate);
        put32(directory, crc);
        put32(directory, quint32(content.size()));
        put32(directory, quint32(content.size()));
        put16(directory, quint32(n.size()));
        put16(directory, 0); // extra field
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += n;
    }
    // The central directory starts right after the last entry's data.
    const quint32 dirOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    // Both disk numbers are zero: the archive has a single part.
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, dirOffset);
    put16(out, 0);
    return out;
}

} // namespace platform
