#include "platform/gridpainter.h"

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "platform/pdftext.h"

namespace platform
{

namespace
{
// How many texts of one box took each size, and the size most of them took.
struct FoundSizes {
    QHash<int, int> texts; // by size
    int common = -1;
    void add(int px)
    {
        if (++texts[px] > texts.value(common)) common = px;
    }
};

// A text laid out in lines as the painter lays it out to draw it in a box (its text formatting), where
// nothing cuts the lines (a text drawn unclipped, or measured): the same lines, the same places. Kept, it is
// drawn again without being shaped again, in the font it holds, whose engines it keeps.
struct Laid {
    QTextLayout layout;
    QList<qreal> left;  // each line's offset from the box's left edge
    qreal top = 0;      // the first line's from its top
    QSizeF size;        // what the lines take: the widest line's natural width, their height
    qreal sizeLeft = 0; // and where that is from the box's left edge
    bool noted = false; // its glyphs noted (Fits::noteGlyphs)
    Laid(const QString &text, const QFont &font) : layout(text, font) {}
    // The place of the lines drawn in box.
    QRectF bounds(const QRectF &box) const
    {
        return QRectF(QPointF(box.x() + sizeLeft, box.y() + top), size);
    }
};

// Whether the painter's formatting of text with flags is that of laidOut: no text direction forced against
// the text's own (the painter's default lets the text tell), no tabs to expand, no mnemonics, no
// justification, no text of several length variants, and a line aligned right is a line left to right; else
// the painter draws it itself.
bool laidAsPainted(const QPainter &painter, int flags, const QString &text)
{
    constexpr int other = Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextShowMnemonic |
                          Qt::TextWrapAnywhere | Qt::TextHideMnemonic | Qt::TextJustificationForced |
                          Qt::TextForceLeftToRight | Qt::TextForceRightToLeft | Qt::TextLongestVariant |
                          Qt::TextDontPrint | Qt::AlignJustify;
    const Qt::LayoutDirection direction = painter.layoutDirection();
    if ((flags & other) || direction == Qt::RightToLeft || text.isEmpty() || text.contains(QChar(0x9c)))
        return false;
    if (!(flags & Qt::AlignRight)) return true;
    // A line right to left aligned right leaves out its trailing blanks, which is the painter's to measure.
    return std::none_of(text.cbegin(), text.cend(), [](QChar ch) {
        switch (ch.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            return false;
        }
    });
}

// text laid out in font for a box of size as the painter does it (laidAsPainted): the lines broken at the
// box's width when it wraps, each line set on a whole unit below the one before, the lines placed in the box
// by its alignment. A text the painter may clip (no Qt::TextDontClip) has no lines past the first that
// reaches the box's bottom.
std::unique_ptr<Laid> laidOut(const QFont &font, const QSizeF &box, int flags, const QString &text,
                              Qt::LayoutDirection direction)
{
    QString lines = text;
    for (QChar &ch : lines) {
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\t'))
            ch = QLatin1Char(' ');
        else if (ch == QLatin1Char('\n'))
            ch = QChar::LineSeparator;
    }
    auto laid = std::make_unique<Laid>(lines, font);
    QTextLayout &layout = laid->layout;
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true); // the glyphs stay for the draws
    const qreal lineWidth = flags & Qt::TextWordWrap ? std::max<qreal>(0, box.width()) : 0x01000000;
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading, width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0., height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        if (!(flags & Qt::TextDontClip) && height >= box.height()) break;
    }
    layout.endLayout();
    laid->size = QSizeF(width, height);
    laid->sizeLeft = flags & Qt::AlignRight     ? box.width() - width
                     : flags & Qt::AlignHCenter ? (box.width() - width) / 2
                                                : 0;
    if (flags & Qt::AlignBottom)
        laid->top = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        laid->top = (box.height() - height) / 2;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const qreal advance = layout.lineAt(i).horizontalAdvance();
        laid->left << (flags & Qt::AlignRight     ? box.width() - advance
                       : flags & Qt::AlignHCenter ? (box.width() - advance) / 2
                                                  : 0);
    }
    return laid;
}

// The natural width of the widest line of layout.
qreal widest(const QTextLayout &layout)
{
    qreal w = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        w = std::max(w, layout.lineAt(i).naturalTextWidth());
    return w;
}

// One text fitted into a box: what decides how it is drawn.
struct FitKey {
    QString text;
    QString family;
    bool bold = false;
    int want = 0, least = 0, flags = 0;
    double width = 0, height = 0;
    bool operator==(const FitKey &) const = default;
};

size_t qHash(const FitKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.family, k.bold, k.want, k.least, k.flags, k.width, k.height);
}

// How it is drawn: the pixel size (twips) and the lines shown.
struct Fitted {
    int pixels = 0;
    QString shown;
    // Not measured to fit its box (drawn at the smallest size, or in a box of no size): it may reach past
    // its cell and is drawn clipped to it.
    bool mayCross = true;
};

// A font the fits make: its family, size, weight, style and the resolution of the device made for (0: none).
struct FontKey {
    QString family;
    int pixels = 0;
    bool bold = false, italic = false;
    int dpi = 0;
    bool operator==(const FontKey &) const = default;
};

size_t qHash(const FontKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.pixels, k.bold, k.italic, k.dpi);
}

// A text drawn in a box: what decides its lines and their places.
struct LaidKey {
    QString text;
    FontKey font;
    int flags = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    double width = 0, height = 0;
    bool operator==(const LaidKey &) const = default;
};

size_t qHash(const LaidKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.flags, int(k.direction), k.width, k.height);
}

int dpiOf(const QPaintDevice *device)
{
    return device ? device->logicalDpiY() : 0;
}

// A font as made by the fits for the painter's device.
FontKey fontKey(const QPainter &painter, const QFont &font)
{
    return FontKey{font.family(), font.pixelSize(), font.bold(), font.italic(), dpiOf(painter.device())};
}

LaidKey laidKey(const QPainter &painter, const QFont &font, const QSizeF &box, int flags, const QString &text)
{
    return LaidKey{text, fontKey(painter, font), flags, painter.layoutDirection(), box.width(), box.height()};
}

// How high the lines of a text laid out without wrapping are in each font, laid out once.
class Heights
{
  public:
    qreal of(const QPainter &painter, const QFont &font, const QString &text)
    {
        const Key key{fontKey(painter, font), text};
        if (const auto known = m_high.constFind(key); known != m_high.cend()) return *known;
        const qreal high =
            laidOut(font, QSizeF(), Qt::TextDontClip, text, painter.layoutDirection())->size.height();
        m_high.insert(key, high);
        return high;
    }

  private:
    struct Key {
        FontKey font;
        QString text;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &k, size_t seed = 0) { return qHashMulti(seed, k.font, k.text); }
    QHash<Key, qreal> m_high;
};

// How many texts laid out before the fits keep for drawing again: those met most lately. A page of
// timetables holds a few hundred; the texts a print meets again are mostly those of the pages just before
// (a lesson shared by neighbouring classes) or met on every page (a heading, a week's number), and a print
// of thousands of pages must not keep the lines of every text it drew.
constexpr qsizetype LaidKept = 4096;

// One text measured at the sizes a fitting tries, laid out as it is drawn; the lines of the largest size
// found to fit so far are kept for its draw.
class Measure
{
  public:
    Measure(GridPainter::Fits &fits, Heights &heights, QPainter &painter, const GridFont &font,
            const QRectF &box, int flags, const QString &text)
        : m_fits(fits), m_heights(heights), m_painter(painter), m_font(font), m_box(box), m_flags(flags),
          m_text(text), m_laidOut(laidAsPainted(painter, flags, text))
    {
    }
    QFont font(int px) { return m_fits.font(m_font.family, px, m_font.bold, false, m_painter.device()); }
    // Whether the text at pixel size px (twips) fits the box, give or take the half twip a measure is
    // allowed; *room: how many times as large it could be and still fit, as far as its width and height tell.
    bool fits(int px, double *room = nullptr)
    {
        // Past a size at which the text filled the box's height, a stand-in of a character a paragraph may
        // show it too high for the box without the text laid out.
        if (m_laidOut && m_byHeight && px > m_laidAt && standInTooHigh(px, room)) return false;
        QSizeF need;
        std::unique_ptr<Laid> laid;
        if (m_laidOut) {
            laid = laidOut(font(px), m_box.size(), m_flags | Qt::TextDontClip, m_text,
                           m_painter.layoutDirection());
            need = laid->size;
        } else {
            m_painter.setFont(font(px));
            need = m_painter.boundingRect(m_box, m_flags, m_text).size();
        }
        const double w = m_box.width() + 0.5, h = m_box.height() + 0.5;
        const bool fits = need.width() <= w && need.height() <= h;
        if (room)
            *room = std::min(need.width() > 0 ? w / need.width() : 1e9,
                             need.height() > 0 ? h / need.height() : 1e9);
        if (fits && px > m_laidAt) {
            m_laid = std::move(laid);
            m_laidAt = px;
            m_byHeight = need.height() * w > need.width() * h;
        }
        return fits;
    }
    // The lines of the text at px, when they were laid out in measuring it.
    std::unique_ptr<Laid> laidAt(int px) { return px == m_laidAt ? std::move(m_laid) : nullptr; }

  private:
    // Whether the text at px is surely higher than the box: as high at least as a stand-in of it, each
    // paragraph on one line and in it only the first and the last character of a script of its own (a
    // Chinese one, say), or the whole of a paragraph without one. Each paragraph takes a line at least, and
    // the lines holding those characters are as high at least as they make a line: the font of their
    // script, any font they fall back to. The text and its stand-in give every character the same script:
    // a character of no script of its own takes that of the last one before it that has one (of the first
    // after it where there is none before), which in both is the same.
    bool standInTooHigh(int px, double *room)
    {
        if (!m_standIn) m_standIn = standIn(m_text);
        const QFont f = font(px);
        // Where a line more may add less than its own height, more lines need not be higher.
        if (m_standIn->isEmpty() || QFontMetricsF(f).leading() < 0) return false;
        const double h = m_box.height() + 0.5;
        const qreal high = m_heights.of(m_painter, f, *m_standIn);
        if (high <= h) return false;
        if (room) *room = h / high;
        return true;
    }

    // The stand-in of text (standInTooHigh); none (empty) where a mark of a script of its own may give the
    // characters before it its script, which its stand-in would not.
    static QString standIn(const QString &text)
    {
        const auto mark = [](char32_t ch) {
            const QChar::Category c = QChar::category(ch);
            return c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining ||
                   c == QChar::Mark_Enclosing;
        };
        const auto own = [&](char32_t ch) { return QChar::script(ch) > QChar::Script_Common && !mark(ch); };
        QStringList stand;
        for (const QStringView paragraph : QStringView(text).split(QLatin1Char('\n'))) {
            const QList<uint> codes = paragraph.toUcs4();
            if (std::any_of(codes.cbegin(), codes.cend(),
                            [&](uint ch) { return mark(ch) && QChar::script(ch) > QChar::Script_Common; }))
                return QString();
            const auto first = std::find_if(codes.cbegin(), codes.cend(), own);
            if (first == codes.cend()) {
                stand << paragraph.toString();
                continue;
            }
            const auto last = std::find_if(codes.crbegin(), codes.crend(), own);
            const char32_t ends[2] = {*first, *last};
            stand << QString::fromUcs4(ends, &*last != &*first ? 2 : 1);
        }
        return stand.join(QLatin1Char('\n'));
    }

    GridPainter::Fits &m_fits;
    Heights &m_heights;
    QPainter &m_painter;
    const GridFont &m_font;
    const QRectF &m_box;
    const int m_flags;
    const QString &m_text;
    const bool m_laidOut;
    std::unique_ptr<Laid> m_laid;
    int m_laidAt = -1;
    bool m_byHeight = false; // at m_laidAt the text filled the box's height before its width
    std::optional<QString> m_standIn;
};

// The largest pixel size (twips) up to want at which the text fits its box, the smallest allowed when none
// does. A larger size never fits where a smaller one does not (the lines only grow), so the size found is the
// same whatever sizes are measured, in whatever order; each measure lays the text out again, so the search
// measures as few as it can. It starts at hint, the size most texts of a box like its own took, and goes on
// to where the text would just fill the box if it grew as its size, as the largest size found to fit tells
// (else the smallest found not to). A text that takes the size of the texts before it is so settled by that
// size and the next one. Where the text seems to fill the box already and still fits a size up (its height
// grows by whole lines, not as its size), or seems too large and still does not fit a size down, it is
// measured a size further, then at steps that double; past a few measures the search halves what is left.
int fittedPixels(Measure &measure, int want, int least, int hint)
{
    if (want <= least) return want;
    int lo = least, hi = want + 1; // lo is taken when nothing fits; hi does not fit (want: not yet known)
    double loRoom = 0,
           hiRoom = 0; // how many times as large the text could be at lo and hi, 0 where not measured
    const auto at = [&](int px) {
        double room = 0;
        if (measure.fits(px, &room)) {
            lo = px;
            loRoom = room;
        } else {
            hi = px;
            hiRoom = room;
        }
    };
    at(hint >= least && hint <= want ? hint : want);
    int ups = 0, downs = 0; // steps made in a row past a size that seemed to be the last to fit
    for (int measures = 1; hi - lo > 1; ++measures) {
        const int guess = int(std::floor(loRoom > 0 ? lo * loRoom : hi * hiRoom));
        int next = guess;
        if (measures >= 8) {
            next = lo + (hi - lo) / 2;
        } else if (guess <= lo) {
            next = lo + (ups < 2 ? 1 : 1 << (ups - 1));
            ++ups;
        } else if (guess >= hi) {
            next = hi - (downs < 2 ? 1 : 1 << (downs - 1));
            ++downs;
        } else {
            ups = downs = 0;
        }
        at(std::clamp(next, lo + 1, hi - 1));
    }
    return lo;
}

// s cut at its right end to fit width with "…" after it (the character itself, whatever the font's own
// eliding would choose).
QString cutRight(const QString &s, const QFontMetricsF &fm, double width)
{
    const QString dots(QChar(0x2026));
    qsizetype n = s.size();
    while (n > 0 && fm.horizontalAdvance(s.left(n) + dots) > width) {
        --n;
        if (n > 0 && s.at(n - 1).isHighSurrogate()) --n;
    }
    return s.left(n) + dots;
}

// Where the characters as the reader sees them (graphemes) of s begin.
QList<qsizetype> graphemeStarts(const QString &s)
{
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    for (qsizetype at = 0; at >= 0 && at < s.size(); at = finder.toNextBoundary())
        starts << at;
    return starts;
}

// A paragraph the cell broke inside a word (its lines in parts) does not end on a line of one character,
// as "学业评" over "价": the line before gives its last character to it where it keeps two or more and the
// two fit, and the paragraph is cut there with "…" where it does not. A paragraph broken only at blanks
// (the part-of-day caption, one character above the other) and a column one character wide stay as they
// are. True when parts changed.
bool noCharacterAlone(QStringList &parts, const QFontMetricsF &fm, double width)
{
    if (parts.size() < 2) return false;
    QString &before = parts[parts.size() - 2];
    const QString last = parts.last();
    if (graphemeStarts(last.trimmed()).size() != 1 || before.isEmpty() || before.back().isSpace())
        return false;
    const QList<qsizetype> starts = graphemeStarts(before);
    if (starts.size() < 2) return false;
    const QString moved = before.mid(starts.last()) + last;
    if (starts.size() >= 3 && fm.horizontalAdvance(moved) <= width) {
        before.truncate(starts.last());
        parts.last() = moved;
    } else {
        before = cutRight(before + last, fm, width);
        parts.removeLast();
    }
    return true;
}
} // namespace

QString GridPainter::elideLines(const QString &text, const QFont &font, double width, bool wrap,
                                QPaintDevice *device, double height)
{
    if (width <= 0 || text.isEmpty()) return text;
    const QFontMetricsF fm(font, device);
    auto lineHeight = [&](const QString &line) {
        QTextLayout layout(line, font, device);
        layout.beginLayout();
        QTextLine l = layout.createLine();
        if (l.isValid()) l.setLineWidth(1e6);
        const double h = l.isValid() ? l.height() : fm.height();
        layout.endLayout();
        return h;
    };
    QStringList paragraphs; // as drawn: one with a word cut into its lines, the others as they are
    QStringList lines;      // every line drawn
    // The lines that fit the height whole (the first one always) show; the paragraphs after the first line
    // that does not fit are not laid out (a cell of a few hundred lessons shows a few of them).
    qsizetype shown = 0;
    double used = 0;
    bool full = false;
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        // The lines the cell makes of the paragraph; a line wider than the cell is a word too long for it.
        QTextLayout layout(para, font, device);
        QTextOption option;
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        QStringList parts;
        bool cut = false;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString part = para.mid(line.textStart(), line.textLength());
            if (line.naturalTextWidth() > width) {
                part = cutRight(part.trimmed(), fm, width);
                cut = true;
            }
            parts << part;
        }
        layout.endLayout();
        if (parts.isEmpty()) parts << para;
        if (wrap && !cut) cut = noCharacterAlone(parts, fm, width);
        lines << parts;
        paragraphs << (cut ? parts.join(QLatin1Char('\n')) : para);
        if (height <= 0) continue;
        for (; shown < lines.size(); ++shown) {
            const double h = lineHeight(lines.at(shown));
            if (shown > 0 && used + h > height) {
                full = true;
                break;
            }
            used += h;
        }
        if (full) break;
    }
    // When some lines go, the last one shown ends in "…".
    if (!full) return paragraphs.join(QLatin1Char('\n'));
    lines.resize(shown);
    QString &last = lines.last();
    if (!last.endsWith(QChar(0x2026))) last = cutRight(last.trimmed(), fm, width);
    return lines.join(QLatin1Char('\n'));
}

struct GridPainter::Fits::Data {
    QHash<FitKey, Fitted> found;
    QHash<FitKey, FoundSizes> sizes;  // by the key without its text
    QHash<FitKey, FoundSizes> height; // by the key without its text and its width
    // The fonts measured and drawn with, made once.
    QHash<FontKey, QFont> fonts;
    Heights heights; // of the texts' stand-ins
    QCache<LaidKey, Laid> laid{LaidKept};
    DrawnGlyphs *glyphs = nullptr;
};

namespace
{
std::atomic<qint64> fitted{0};
}

qint64 GridPainter::textsFitted()
{
    return fitted.load();
}

GridPainter::Fits::Fits() : d(std::make_unique<Data>()) {}
GridPainter::Fits::~Fits() = default;

QFont GridPainter::Fits::font(const QString &family, int pixels, bool bold, bool italic,
                              const QPaintDevice *device)
{
    const FontKey key{family, pixels, bold, italic, dpiOf(device)};
    if (const auto held = d->fonts.constFind(key); held != d->fonts.cend()) return *held;
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return *d->fonts.insert(key, device ? QFont(f, device) : f);
}

void GridPainter::Fits::drawText(QPainter &painter, const QFont &font, const QRectF &box, int flags,
                                 const QString &text)
{
    // What the painter's own drawText draws nothing for.
    if (!painter.isActive() || text.isEmpty() || painter.pen().style() == Qt::NoPen) return;
    if (!laidAsPainted(painter, flags, text)) {
        if (d->glyphs) d->glyphs->missed();
        painter.setFont(font);
        painter.drawText(box, flags, text);
        return;
    }
    const LaidKey key = laidKey(painter, font, box.size(), flags, text);
    Laid *laid = d->laid.object(key);
    if (!laid) {
        laid = laidOut(font, box.size(), flags, text, painter.layoutDirection()).release();
        d->laid.insert(key, laid);
    }
    if (d->glyphs && !laid->noted) {
        d->glyphs->note(laid->layout);
        laid->noted = true;
    }
    // Lines that may reach past the box are clipped to it.
    const bool clip = !(flags & Qt::TextDontClip) && !box.contains(laid->bounds(box));
    if (clip) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    for (int i = 0; i < laid->layout.lineCount(); ++i)
        laid->layout.lineAt(i).draw(&painter, QPointF(box.x() + laid->left.at(i), box.y() + laid->top));
    if (clip) painter.restore();
}

void GridPainter::Fits::noteGlyphs(DrawnGlyphs *glyphs)
{
    d->glyphs = glyphs;
}

void GridPainter::paint(QPainter &painter, const GridModel &grid, const QRectF &target)
{
    Fits fits;
    paint(painter, grid, target, fits);
}

namespace
{
// Lines are one screen pixel (15 twips) wide.
constexpr double GridLine = 15;

// Where the grid's columns and rows begin, in twips (one more than there are: the right and bottom edges),
// and which span covers each cell (-1: none), a span being drawn once, from its top-left cell.
struct GridLayout {
    QList<int> left, top;
    QList<QRect> spans;
    QList<int> cover;
    int cols = 0;

    explicit GridLayout(const GridModel &grid)
        : left(grid.cols() + 1), top(grid.rows() + 1), spans(grid.spans()),
          cover(qsizetype(grid.rows()) * grid.cols(), -1), cols(grid.cols())
    {
        for (int c = 0; c < grid.cols(); ++c)
            left[c + 1] = left[c] + grid.colWidth(c);
        for (int r = 0; r < grid.rows(); ++r)
            top[r + 1] = top[r] + grid.rowHeight(r);
        for (int i = 0; i < spans.size(); ++i) {
            const QRect &s = spans.at(i);
            for (int r = s.top(); r <= s.bottom(); ++r)
                for (int c = s.left(); c <= s.right(); ++c)
                    cover[qsizetype(r) * cols + c] = i;
        }
    }

    // The rectangle drawn from cell (r, c): the cell, or the whole span it begins; empty when a span covers
    // the cell from elsewhere.
    QRectF drawnFrom(int r, int c) const
    {
        int r2 = r, c2 = c;
        if (const int id = cover[qsizetype(r) * cols + c]; id >= 0) {
            const QRect &s = spans.at(id);
            if (s.top() != r || s.left() != c) return QRectF();
            r2 = s.bottom();
            c2 = s.right();
        }
        return QRectF(left[c], top[r], left[c2 + 1] - left[c], top[r2 + 1] - top[r]);
    }
};

// The lines along the right and bottom edges of the cells, as the grid draws them, linePixels device pixels
// wide: gathered by colour and drawn together once the cells are, one pen for them all rather than a pen
// set and put back for every cell, which on paper is a graphics state written out for every cell. A cell's
// edges lie inside the cell, so no cell drawn later covers them and the order changes nothing.
class CellEdges
{
  public:
    void add(const GridModel &grid, int r, int c, const QRectF &cell)
    {
        QList<QLineF> &lines = grid.isFixed(r, c) ? m_fixed : m_grid;
        const double x = cell.right() - GridLine / 2, y = cell.bottom() - GridLine / 2;
        lines << QLineF(x, cell.top(), x, cell.bottom()) << QLineF(cell.left(), y, cell.right(), y);
    }
    void paint(QPainter &painter, const GridModel &grid, int linePixels) const
    {
        paintLines(painter, grid.gridColour(), m_grid, linePixels);
        paintLines(painter, grid.fixedGridColour(), m_fixed, linePixels);
    }

  private:
    // The edges of cells side by side in one line of the table, end to end, as one line: what the page
    // shows is the same, and on paper each line is written out.
    static QList<QLineF> joined(QList<QLineF> lines)
    {
        const auto across = [](const QLineF &l) { return l.y1() == l.y2(); };
        std::sort(lines.begin(), lines.end(), [&](const QLineF &a, const QLineF &b) {
            if (across(a) != across(b)) return across(a);
            return across(a) ? std::pair(a.y1(), a.x1()) < std::pair(b.y1(), b.x1())
                             : std::pair(a.x1(), a.y1()) < std::pair(b.x1(), b.y1());
        });
        QList<QLineF> out;
        for (const QLineF &l : std::as_const(lines)) {
            if (!out.isEmpty()) {
                QLineF &last = out.last();
                if (across(l) && across(last) && l.y1() == last.y1() && l.x1() == last.x2()) {
                    last.setP2(l.p2());
                    continue;
                }
                if (!across(l) && !across(last) && l.x1() == last.x1() && l.y1() == last.y2()) {
                    last.setP2(l.p2());
                    continue;
                }
            }
            out << l;
        }
        return out;
    }
    static void paintLines(QPainter &painter, const QColor &colour, const QList<QLineF> &lines,
                           int linePixels)
    {
        if (lines.isEmpty()) return;
        QPen pen(colour);
        pen.setCosmetic(true);
        pen.setWidth(linePixels);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLines(joined(lines));
    }
    QList<QLineF> m_grid, m_fixed;
};
} // namespace

void GridPainter::paintText(QPainter &painter, const GridModel &grid, int r, int c, const QRectF &cell,
                            Fits &fits)
{
    const QString text = grid.text(r, c);
    if (text.isEmpty()) return;
    const GridFont gf = grid.cellFont(r, c);
    const QRectF inner =
        cell.adjusted(TextMargin, TextMarginV, -TextMargin - GridLine, -GridLine - TextMarginV);
    int flags = int(grid.alignment(r, c));
    if (grid.wordWrap()) flags |= Qt::TextWordWrap;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const int want = std::max(1, qRound(gf.size * 20)); // a point is 20 twips
    const int least = std::min(want, qRound(MinFontSize * 20));
    const FitKey key{shown, gf.family, gf.bold, want, least, flags, inner.width(), inner.height()};
    auto known = fits.d->found.constFind(key);
    if (known == fits.d->found.cend()) {
        FitKey box = key;
        box.text.clear();
        FoundSizes &sizes = fits.d->sizes[box];
        // Where no text of a box of this size was fitted yet, one of its height mostly takes the size of
        // the others of that height (a line of a room or of weeks in a cell as wide as its lesson).
        box.width = 0;
        FoundSizes &alike = fits.d->height[box];
        Fitted made;
        Measure measure(fits, fits.d->heights, painter, gf, inner, flags, shown);
        const bool measured = inner.width() > 0 && inner.height() > 0;
        made.pixels =
            measured ? fittedPixels(measure, want, least, sizes.common >= 0 ? sizes.common : alike.common)
                     : want;
        // A size above the least was measured to fit (fittedPixels); the least one is taken also when
        // nothing fits, and is measured again: on paper a clip around a text costs more than the text, and
        // most texts at the least size still fit.
        made.mayCross = !measured || (made.pixels <= least && !measure.fits(made.pixels));
        sizes.add(made.pixels);
        alike.add(made.pixels);
        const QFont f = measure.font(made.pixels);
        // A text whose paragraphs took a line each, none wider than the cell, shows as it is: its lines as
        // measured are those drawn. Another one is cut or its lines mended where they break.
        std::unique_ptr<Laid> laid = measure.laidAt(made.pixels);
        if (laid && laid->layout.lineCount() == shown.count(QLatin1Char('\n')) + 1 &&
            widest(laid->layout) <= inner.width()) {
            made.shown = shown;
            fits.d->laid.insert(laidKey(painter, f, inner.size(), flags | Qt::TextDontClip, shown),
                                laid.release());
        } else {
            made.shown = elideLines(shown, f, inner.width(), grid.wordWrap(), painter.device());
        }
        known = fits.d->found.insert(key, made);
        ++fitted;
    }
    const QFont f = fits.font(gf.family, known->pixels, gf.bold, false, painter.device());
    painter.setPen(grid.cellForeground(r, c));
    // A clip is a graphics state of its own on paper, saved and restored around the text: only a text that
    // may reach past its cell has one. A text measured to fit is not clipped by the painter either, which
    // it would be for the half a twip the measure allows.
    if (!known->mayCross) {
        fits.drawText(painter, f, inner, flags | Qt::TextDontClip, known->shown);
        return;
    }
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    fits.drawText(painter, f, inner, flags, known->shown);
    painter.restore();
}

void GridPainter::paint(QPainter &painter, const GridModel &grid, const QRectF &target, Fits &fits)
{
    const double pw = grid.pictureWidth(), ph = grid.pictureHeight();
    if (pw <= 0 || ph <= 0 || target.width() <= 0 || target.height() <= 0) return;

    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / pw, target.height() / ph);
    const QRectF area(0, 0, pw, ph);
    const GridLayout layout(grid);
    // Only a table larger than its picture draws past it. A clip is a graphics state of its own on paper,
    // written again after every text clipped inside it: a table within its picture has none.
    if (layout.left.back() > pw || layout.top.back() > ph) painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, grid.emptyColour());

    // Lines are taken to whole device pixels, so that every line of the grid comes out equally thick at any
    // resolution.
    const int linePixels = std::max(1, qRound(GridLine * std::abs(painter.deviceTransform().m11())));
    const QColor empty = grid.emptyColour();
    CellEdges edges;
    for (int r = 0; r < grid.rows() && layout.top[r] < ph; ++r) {
        for (int c = 0; c < grid.cols() && layout.left[c] < pw; ++c) {
            const QRectF cell = layout.drawnFrom(r, c);
            if (cell.width() <= 0 || cell.height() <= 0) continue;
            // The picture was filled with the empty colour: a cell of that colour is not filled again.
            if (const QColor back = grid.cellBackground(r, c); back != empty) painter.fillRect(cell, back);
            paintText(painter, grid, r, c, cell, fits);
            edges.add(grid, r, c, cell);
        }
    }
    edges.paint(painter, grid, linePixels);
    painter.restore();
}

} // namespace platform
