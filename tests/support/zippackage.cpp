/*
 * Parses a zip archive held in memory: it finds the end record, walks the central directory that
 * record points to, and checks each entry against its local header. Only stored entries have their
 * content copied and their CRC-32 recomputed. Any disagreement is appended to faults and parsing
 * goes on, except an unreadable directory record, which ends parsing with the entries read so far.
 * The first entry must also be a stored "mimetype" at offset 0 with no extra field.
 */
#include "support/zippackage.h"

#include <QFile>
#include <QtEndian>

namespace testing
{

namespace
{

// CRC-32 as zip computes it, bit by bit: the reader's own, not the writer's table.
quint32 crc32Of(const QByteArray &data)
{
    // Starts with all bits set and is inverted at the end, so an empty input gives 0.
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data) {
        c ^= quint8(ch);
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only for a set bit.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

struct Reader {
    const QByteArray &a;
    // u16 and u32 do not check bounds, so callers test fits first; for example, fits(10, 46) on a
    // 50-byte archive is false.
    bool fits(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at + n <= a.size(); }
    quint32 u16(qsizetype at) const { return qFromLittleEndian<quint16>(a.constData() + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(a.constData() + at); }
};

QString hex(quint32 v)
{
    // Always eight lowercase digits, zero-padded: 255 gives "000000ff".
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0'));
}

} // namespace

QByteArray ZipPackage::entry(const QString &name) const
{
    // The first entry with the name wins; a missing entry and an empty one both give an empty
    // array.
    for (const Entry &e : entries)
        if (e.name == name) return e.content;
    return {};
}

ZipPackage readZipPackage(const QByteArray &archive)
{
    ZipPackage out;
    const Reader r{archive};
    // The end record: its signature, searched from the end (a comment may follow it).
    qsizetype end = -1;
    // Starts 22 bytes before the end, the smallest end record, so the 4-byte read stays inside. An
    // archive shorter than 22 bytes never enters the loop and gets the fault.
    for (qsizetype at = archive.size() - 22; at >= 0 && end < 0; --at)
        if (r.u32(at) == 0x06054b50) end = at;
    if (end < 0) {
        out.faults << QStringLiteral("no end of central directory");
        return out;
    }
    const int count = int(r.u16(end + 10));
    // The offset of the first directory record; the loop then walks the records one after another.
    qsizetype at = r.u32(end + 16);
    for (int i = 0; i < count; ++i) {
        if (!r.fits(at, 46) || r.u32(at) != 0x02014b50) {
            out.faults << QStringLiteral("central directory entry %1 cannot be read").arg(i);
            return out;
        }
        const int method = int(r.u16(at + 10));
        const quint32 crc = r.u32(at + 16);
        const qsizetype packed = r.u32(at + 20), size = r.u32(at + 24);
        const qsizetype nameLength = r.u16(at + 28), extra = r.u16(at + 30), comment = r.u16(at + 32);
        const qsizetype local = r.u32(at + 42);
        if (!r.fits(at + 46, nameLength)) {
            out.faults << QStringLiteral("central directory entry %1 cannot be read").arg(i);
            return out;
        }
        ZipPackage::Entry e;
        e.name = QString::fromUtf8(archive.mid(at + 46, nameLength));
        e.method = method;
        e.centralHeader = at;
        e.localHeader = local;
        // The extra and comment lengths are not checked here; the next record's fits check catches
        // an overrun.
        at += 46 + nameLength + extra + comment;

        // The local header must agree with the directory.
        if (!r.fits(local, 30) || r.u32(local) != 0x04034b50) {
            out.faults << QStringLiteral("%1: no local header").arg(e.name);
            // Listed without content, so callers still see the name and the directory offset.
            out.entries << e;
            continue;
        }
        const qsizetype localName = r.u16(local + 26), localExtra = r.u16(local + 28);
        // The content follows the local header's own name and extra lengths, which may differ from
        // the directory's.
        const qsizetype data = local + 30 + localName + localExtra;
        if (QString::fromUtf8(archive.mid(local + 30, localName)) != e.name ||
            r.u16(local + 8) != quint32(method) || r.u32(local + 14) != crc || r.u32(local + 18) != packed ||
            r.u32(local + 22) != size)
            out.faults << QStringLiteral("%1: the local header differs from the directory").arg(e.name);
        if (i == 0 && (e.name != QLatin1String("mimetype") || method != 0 || local != 0 || localExtra != 0))
            out.faults << QStringLiteral(
                              "the first entry is %1 (method %2, at %3, extra %4), not a stored mimetype")
                              .arg(e.name)
                              .arg(method)
                              .arg(local)
                              .arg(localExtra);
        if (!r.fits(data, packed)) {
            out.faults << QStringLiteral("%1: the content runs past the archive").arg(e.name);
        } else if (method != 0) {
            out.faults << QStringLiteral("%1: method %2 is not read here").arg(e.name).arg(method);
        } else {
            e.content = archive.mid(data, packed);
            // A stored entry must have equal sizes; only packed bytes are copied.
            if (packed != size)
                out.faults
                    << QStringLiteral("%1: stored with %2 bytes for %3").arg(e.name).arg(packed).arg(size);
            const quint32 actual = crc32Of(e.content);
            if (actual != crc)
                out.faults
                    << QStringLiteral("%1: CRC-32 %2 recorded, %3 read").arg(e.name, hex(crc), hex(actual));
        }
        out.entries << e;
    }
    // An archive whose end record counts zero entries is still refused.
    if (out.entries.isEmpty()) out.faults << QStringLiteral("no entries");
    return out;
}

ZipPackage readZipPackageFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives no entries and a single fault naming the path.
    if (!f.open(QIODevice::ReadOnly)) {
        ZipPackage out;
        out.faults << QStringLiteral("%1: %2").arg(path, f.errorString());
        return out;
    }
    return readZipPackage(f.readAll());
}

} // namespace testing
