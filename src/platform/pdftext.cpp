#include "platform/pdftext.h"

#include <QByteArrayView>
#include <QGlyphRun>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{
// The PostScript name of a font as the PDF names it (blanks as '_'): its name table's entry 6, the Windows
// one before the Macintosh one, as FreeType reads it for Qt's writer.
QByteArray postScriptName(const QRawFont &font)
{
    const QByteArray table = font.fontTable("name");
    const auto u16 = [&](qsizetype at) {
        return at >= 0 && at + 2 <= table.size() ? (uchar(table[at]) << 8) | uchar(table[at + 1]) : -1;
    };
    const int count = u16(2), strings = u16(4);
    QByteArray mac;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        const int platform = u16(record), id = u16(record + 6), length = u16(record + 8);
        const qsizetype at = qsizetype(strings) + u16(record + 10);
        if (id != 6 || length < 0 || at + length > table.size()) continue;
        if (platform == 3) {
            QString name;
            for (qsizetype k = at; k + 1 < at + length; k += 2)
                name += QChar(char16_t(u16(k)));
            return name.toLatin1().replace(' ', '_');
        }
        if (platform == 1 && mac.isEmpty()) mac = table.mid(at, length);
    }
    return mac.replace(' ', '_');
}

// The code point at text[at], and its length in UTF-16 units.
char32_t codeAt(const QString &text, qsizetype at, int *length)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    }
    *length = 1;
    return c.unicode();
}

// A character a line may hold that the painter draws no glyph for (the line's separator).
bool unprinted(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

// A text holding a radical look-alike of an ideograph (U+2E80 to U+2FDF).
bool lookAlike(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'\x2e80' && c <= u'\x2fdf'; });
}

// The text a glyph drawn for two texts stands for: the first, unless it holds a radical look-alike and the
// other does not (大 beside ⼤ in one face's one glyph: the ideograph is what a clerk types).
void prefer(QString &kept, const QString &text)
{
    if (kept.isEmpty() || (!text.isEmpty() && lookAlike(kept) && !lookAlike(text))) kept = text;
}
} // namespace

quint32 DrawnGlyphs::Face::glyphOf(char32_t code) const
{
    if (const auto at = mapped.constFind(code); at != mapped.cend()) return *at;
    const QString one = QString::fromUcs4(&code, 1);
    quint32 glyphs[2] = {0, 0};
    int n = 2;
    if (!font.glyphIndexesForChars(one.constData(), int(one.size()), glyphs, &n)) n = 0;
    return *mapped.insert(code, n > 0 ? glyphs[0] : 0);
}

void DrawnGlyphs::Face::add(quint32 glyph, const QString &text)
{
    if (const auto at = number.constFind(glyph); at != number.cend()) {
        prefer(texts[*at], text);
        return;
    }
    number.insert(glyph, int(glyphs.size()));
    glyphs.append(glyph);
    texts.append(text);
}

DrawnGlyphs::Face &DrawnGlyphs::face(const QRawFont &font)
{
    if (Face *known = m_byFont.value(font)) return *known;
    Face &f = m_faces[postScriptName(font)];
    if (!f.font.isValid()) f.font = font;
    m_byFont.insert(font, &f);
    return f;
}

void DrawnGlyphs::note(const QTextLayout &layout)
{
    const QString text = layout.text();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QList<QGlyphRun> runs = line.glyphRuns();
        if (!noteOneToOne(runs, text, line.textStart(), line.textStart() + line.textLength()))
            noteByClusters(line, runs, text);
    }
}

bool DrawnGlyphs::noteOneToOne(const QList<QGlyphRun> &runs, const QString &text, int from, int to)
{
    struct Seen {
        Face *face;
        quint32 glyph;
        int at, length;
    };
    QVarLengthArray<Seen, 64> seen;
    int at = from, length = 1;
    for (const QGlyphRun &run : runs) {
        Face &f = face(run.rawFont());
        for (const quint32 glyph : run.glyphIndexes()) {
            for (;; at += length) {
                if (at >= to) return false;
                const char32_t code = codeAt(text, at, &length);
                if (f.glyphOf(code) == glyph) break;
                if (!unprinted(code)) return false;
            }
            seen.append({&f, glyph, at, length});
            at += length;
        }
    }
    for (; at < to; at += length)
        if (!unprinted(codeAt(text, at, &length))) return false;
    for (const Seen &s : seen)
        s.face->add(s.glyph, text.mid(s.at, s.length));
    return true;
}

void DrawnGlyphs::noteByClusters(const QTextLine &line, const QList<QGlyphRun> &runs, const QString &text)
{
    // Each character's own glyphs, as the line's shaping gave them: the characters of one cluster (a
    // ligature) give the same glyphs at the same place, and its first glyph stands for them all.
    QHash<QPair<Face *, quint32>, QString> of;
    QList<QPair<Face *, quint32>> before;
    QPointF placedBefore;
    int length = 1;
    for (int at = line.textStart(), end = at + line.textLength(); at < end; at += length) {
        codeAt(text, at, &length);
        QList<QPair<Face *, quint32>> glyphs;
        QPointF placed;
        for (const QGlyphRun &run : line.glyphRuns(at, length)) {
            Face &f = face(run.rawFont());
            if (glyphs.isEmpty() && !run.positions().isEmpty()) placed = run.positions().constFirst();
            for (const quint32 glyph : run.glyphIndexes())
                glyphs.append({&f, glyph});
        }
        if (glyphs.isEmpty()) continue;
        const QString chars = text.mid(at, length);
        if (glyphs == before && placed == placedBefore)
            of[glyphs.constFirst()] += chars;
        else
            prefer(of[glyphs.constFirst()], chars);
        before = glyphs;
        placedBefore = placed;
    }
    for (const QGlyphRun &run : runs) {
        Face &f = face(run.rawFont());
        for (const quint32 glyph : run.glyphIndexes())
            f.add(glyph, of.value({&f, glyph}));
    }
}

namespace
{
// The decimal number at text[at], at moved past it; -1 when there is none.
qint64 numberAt(QByteArrayView text, qsizetype &at)
{
    qint64 n = -1;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        n = std::max<qint64>(n, 0) * 10 + (text[at] - '0');
    return n;
}

// The map of a font's codes to the text, as Qt's writer makes it: ranges of codes, each with its list of
// code points or its first code point. Empty when it is not of that shape.
QList<QPair<int, char32_t>> readMap(QByteArrayView map)
{
    QList<QPair<int, char32_t>> codes;
    qsizetype at = 0;
    const auto hex = [&](qint64 *value) {
        while (at < map.size() && (map[at] == ' ' || map[at] == '\n'))
            ++at;
        if (at >= map.size() || map[at] != '<') return false;
        const qsizetype end = map.indexOf('>', at);
        if (end < 0) return false;
        bool ok = false;
        *value = map.sliced(at + 1, end - at - 1).toByteArray().toLongLong(&ok, 16);
        at = end + 1;
        return ok;
    };
    for (qsizetype block = map.indexOf("beginbfrange\n"); block >= 0;
         block = map.indexOf("beginbfrange\n", at)) {
        at = block + 13;
        const qsizetype end = map.indexOf("endbfrange", at);
        if (end < 0) return {};
        while (true) {
            while (at < end && (map[at] == ' ' || map[at] == '\n'))
                ++at;
            if (at >= end) break;
            qint64 from = 0, to = 0, code = 0;
            if (!hex(&from) || !hex(&to) || to < from) return {};
            while (at < end && map[at] == ' ')
                ++at;
            if (at < end && map[at] == '[') {
                ++at;
                for (qint64 c = from; c <= to; ++c) {
                    if (!hex(&code)) return {};
                    codes.append({int(c), char32_t(code)});
                }
                while (at < end && map[at] == ' ')
                    ++at;
                if (at >= end || map[at] != ']') return {};
                ++at;
            } else {
                if (!hex(&code)) return {};
                for (qint64 c = from; c <= to; ++c)
                    codes.append({int(c), char32_t(code + (c - from))});
            }
        }
        at = end;
    }
    return codes;
}

// The map of face's codes (its glyphs' places in the order first drawn) to the texts noted.
QByteArray writeMap(const DrawnGlyphs::Face &face)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n"
                     "<0000> <FFFF>\n"
                     "endcodespacerange\n";
    QList<int> named;
    for (int code = 1; code < face.texts.size(); ++code)
        if (!face.texts.at(code).isEmpty()) named.append(code);
    // A block holds at most 100 entries.
    for (qsizetype first = 0; first < named.size(); first += 100) {
        const qsizetype n = std::min<qsizetype>(100, named.size() - first);
        map += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype i = first; i < first + n; ++i) {
            map += '<' + QByteArray::number(named.at(i), 16).toUpper().rightJustified(4, '0') + "> <";
            for (const QChar c : face.texts.at(named.at(i)))
                map += QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return map;
}

// Whether face's notes are the glyphs Qt's writer numbered: every code its own map names stands for the
// glyph the font maps that code point to.
bool sameGlyphs(const DrawnGlyphs::Face &face, const QList<QPair<int, char32_t>> &codes)
{
    if (face.glyphs.size() > 0x10000) return false;
    return std::all_of(codes.cbegin(), codes.cend(), [&](const QPair<int, char32_t> &c) {
        return c.first == 0 ||
               (c.first < face.glyphs.size() && face.glyphOf(c.second) == face.glyphs.at(c.first));
    });
}

// An object of the PDF replaced: its bytes from..to (its "endobj" line included) by bytes.
struct Replaced {
    qsizetype from, to;
    QByteArray bytes;
};

// The objects of a PDF as Qt's writer lays it out: one table of where each begins, then the trailer.
struct Objects {
    QList<qint64> at; // by number; 0 is none
    qsizetype table = -1, trailer = -1;
};

Objects readObjects(QByteArrayView pdf)
{
    Objects o;
    const qsizetype mark = pdf.lastIndexOf("startxref\n");
    if (mark < 0) return o;
    qsizetype at = mark + 10;
    const qint64 table = numberAt(pdf, at);
    if (table < 0 || table >= mark || !pdf.sliced(table).startsWith("xref\n0 ")) return o;
    at = table + 7;
    const qint64 count = numberAt(pdf, at);
    if (count <= 0 || at >= pdf.size() || pdf[at] != '\n' || at + 1 + 20 * count > mark) return o;
    ++at;
    for (qint64 i = 0; i < count; ++i, at += 20) {
        qsizetype digits = at;
        const qint64 where = numberAt(pdf, digits);
        if (digits != at + 10 || where < 0 || where >= table) return o;
        o.at.append(pdf[at + 17] == 'n' ? where : 0);
    }
    if (!pdf.sliced(at).startsWith("trailer\n")) return o;
    o.table = table;
    o.trailer = at;
    return o;
}

// The ToUnicode map of the font object number i, when it is a composite font as Qt's writer makes it:
// where its map's object lies, the map, and the font's name.
struct FontMap {
    qint64 number = 0;
    qsizetype from = -1, to = -1;
    QByteArrayView map;
    QByteArray name;
};

FontMap fontMap(QByteArrayView pdf, const Objects &o, qsizetype i)
{
    FontMap f;
    const QByteArray head = QByteArray::number(i) + " 0 obj\n<< /Type /Font\n/Subtype /Type0\n";
    if (o.at.at(i) <= 0 || !pdf.sliced(o.at.at(i)).startsWith(head)) return f;
    const QByteArrayView font = pdf.sliced(o.at.at(i), std::min<qsizetype>(1024, pdf.size() - o.at.at(i)));
    const qsizetype end = font.indexOf("endobj"), base = font.indexOf("/BaseFont /"),
                    map = font.indexOf("/ToUnicode ");
    if (end < 0 || base < 0 || map < 0 || base > end || map > end) return f;
    const qsizetype nameEnd = font.indexOf('\n', base);
    qsizetype at = map + 11;
    const qint64 number = numberAt(font, at);
    if (nameEnd < 0 || number <= 0 || number >= o.at.size() || o.at.at(number) <= 0) return f;
    const QByteArray object = QByteArray::number(number) + " 0 obj\n<< /Length ";
    const qsizetype from = o.at.at(number);
    if (!pdf.sliced(from).startsWith(object)) return f;
    at = from + object.size();
    const qint64 length = numberAt(pdf, at);
    static const QByteArrayView opened(" >>\nstream\n"), closed("\nendstream\nendobj\n");
    if (length < 0 || !pdf.sliced(at).startsWith(opened)) return f;
    at += opened.size();
    if (at + length + closed.size() > o.table || !pdf.sliced(at + length).startsWith(closed)) return f;
    f.number = number;
    f.from = from;
    f.to = at + length + closed.size();
    f.map = pdf.sliced(at, length);
    f.name = font.sliced(base + 11, nameEnd - base - 11).toByteArray();
    return f;
}

// The PDF from replaced's first object on, with the objects replaced and the table of where each object
// begins made anew.
QByteArray rewrittenTail(QByteArrayView pdf, const Objects &o, QList<Replaced> replaced)
{
    std::sort(replaced.begin(), replaced.end(),
              [](const Replaced &a, const Replaced &b) { return a.from < b.from; });
    QByteArray tail;
    qsizetype at = replaced.constFirst().from;
    for (const Replaced &r : std::as_const(replaced)) {
        tail += pdf.sliced(at, r.from - at);
        tail += r.bytes;
        at = r.to;
    }
    tail += pdf.sliced(at, o.table - at);
    const auto moved = [&](qint64 where) {
        for (const Replaced &r : std::as_const(replaced))
            if (r.to <= where) where += r.bytes.size() - (r.to - r.from);
        return where;
    };
    const qint64 table = moved(o.table);
    tail += "xref\n0 " + QByteArray::number(o.at.size()) + '\n';
    tail += QByteArray::number(0).rightJustified(10, '0') + " 65535 f \n";
    for (qsizetype i = 1; i < o.at.size(); ++i)
        tail += QByteArray::number(moved(o.at.at(i))).rightJustified(10, '0') + " 00000 n \n";
    const qsizetype mark = pdf.lastIndexOf("startxref\n");
    tail += pdf.sliced(o.trailer, mark - o.trailer);
    tail += "startxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return tail;
}

TextLayer failed(QString *why)
{
    if (why) *why = qt_error_string(errno);
    return TextLayer::Failed;
}
} // namespace

TextLayer mendTextLayer(int fd, const DrawnGlyphs &glyphs, QString *why)
{
    if (!glyphs.complete() || glyphs.faces().empty()) return TextLayer::AsDrawn;
    struct stat st;
    if (::fstat(fd, &st) != 0) return failed(why);
    if (st.st_size <= 0) return TextLayer::AsDrawn;
    void *mapped = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return failed(why);
    const QByteArrayView pdf(static_cast<const char *>(mapped), qsizetype(st.st_size));
    QByteArray tail;
    qsizetype from = -1;
    if (const Objects o = readObjects(pdf); o.table > 0) {
        QList<Replaced> replaced;
        for (qsizetype i = 1; i < o.at.size(); ++i) {
            const FontMap f = fontMap(pdf, o, i);
            const auto face = glyphs.faces().find(f.name);
            if (f.from < 0 || face == glyphs.faces().end()) continue;
            const QList<QPair<int, char32_t>> codes = readMap(f.map);
            if (codes.isEmpty() || !sameGlyphs(face->second, codes)) continue;
            const QByteArray map = writeMap(face->second);
            replaced.append({f.from, f.to,
                             QByteArray::number(f.number) + " 0 obj\n<< /Length " +
                                 QByteArray::number(map.size()) + " >>\nstream\n" + map +
                                 "\nendstream\nendobj\n"});
        }
        if (!replaced.isEmpty()) {
            from = std::min_element(replaced.cbegin(), replaced.cend(),
                                    [](const Replaced &a, const Replaced &b) { return a.from < b.from; })
                       ->from;
            tail = rewrittenTail(pdf, o, replaced);
        }
    }
    ::munmap(mapped, size_t(st.st_size));
    if (from < 0) return TextLayer::AsDrawn;
    for (qsizetype done = 0; done < tail.size();) {
        const ssize_t n =
            ::pwrite(fd, tail.constData() + done, size_t(tail.size() - done), off_t(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failed(why);
        done += n;
    }
    if (::ftruncate(fd, off_t(from + tail.size())) != 0) return failed(why);
    return TextLayer::Mended;
}

} // namespace platform
