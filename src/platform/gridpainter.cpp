#include "platform/gridpainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cmath>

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

// How far text at pixel size px (twips) reaches past box: the larger of the width and the height it needs
// over the box's (at most 1 where it fits, give or take the half twip a measure is allowed). The font
// measured with is held.
double reachAt(QPainter &painter, QFont font, int px, const QRectF &box, int flags, const QString &text,
               QSet<QFont> &held)
{
    font.setPixelSize(px);
    painter.setFont(font);
    const QRectF need = painter.boundingRect(box, flags, text);
    held.insert(painter.font());
    const bool fits = need.width() <= box.width() + 0.5 && need.height() <= box.height() + 0.5;
    const double reach = std::max(need.width() / box.width(), need.height() / box.height());
    return fits ? std::min(reach, 1.0) : std::max(reach, std::nextafter(1.0, 2.0));
}

bool fitsAt(QPainter &painter, const QFont &font, int px, const QRectF &box, int flags, const QString &text,
            QSet<QFont> &held)
{
    return reachAt(painter, font, px, box, flags, text, held) <= 1;
}

// The largest pixel size (twips) up to want at which text fits box, the smallest allowed when none does.
// common is the size most texts of a box of the same size and font took before: it is tried first, as most
// texts of a table take a size another one took. A larger size never fits where a smaller one does not (the
// lines only grow), so the size found is the same whatever order the sizes are measured in; each measure
// lays the text out again, so the search measures as few as it can: where the text would just fill the box
// is guessed from how far it reached at the sizes measured on either side, and halving takes over where a
// guess did not halve the sizes left.
int fittedPixels(QPainter &painter, const QFont &font, int want, int least, const QRectF &box, int flags,
                 const QString &text, int common, QSet<QFont> &held)
{
    if (want <= least) return want;
    int lo = least, hi = want + 1;   // lo is taken when nothing fits; hi does not fit (want: not yet known)
    double loReach = 0, hiReach = 0; // how far the text reached at lo and hi, 0 where not measured
    auto fits = [&](int px) {
        const double reach = reachAt(painter, font, px, box, flags, text, held);
        if (reach <= 1) {
            lo = px;
            loReach = reach;
        } else {
            hi = px;
            hiReach = reach;
        }
        return reach <= 1;
    };
    if (common >= least && common < want && fits(common) && !fits(common + 1)) return common;
    if (lo == want) return want;
    if (hi > want && fits(want)) return want;
    bool halve = false;
    while (hi - lo > 1) {
        int at = lo + (hi - lo) / 2;
        if (!halve && hiReach > 1) {
            // The size at which the text would reach the box's edge: between the two measured, as a line
            // through them; from above alone, as if the text grew as its size.
            const double guess =
                loReach > 0 ? lo + (1 - loReach) * (hi - lo) / (hiReach - loReach) : hi / hiReach;
            at = std::clamp(int(std::floor(guess)), lo + 1, hi - 1);
        }
        const int left = hi - lo;
        fits(at);
        halve = !halve && (hi - lo) * 2 > left;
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

namespace
{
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
} // namespace

struct GridPainter::Fits::Data {
    QHash<FitKey, Fitted> found;
    QHash<FitKey, FoundSizes> sizes; // by the key without its text
    // The fonts measured with, made once: held, so that the font cache does not drop and make them
    // again while the search of another text comes back to their sizes.
    QSet<QFont> held;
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

const QFont &GridPainter::Fits::held(const QFont &font, const QPaintDevice *device)
{
    return *d->held.insert(device ? QFont(font, device) : font);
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
    static void paintLines(QPainter &painter, const QColor &colour, const QList<QLineF> &lines,
                           int linePixels)
    {
        if (lines.isEmpty()) return;
        QPen pen(colour);
        pen.setCosmetic(true);
        pen.setWidth(linePixels);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLines(lines);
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
    QFont f(gf.family);
    f.setBold(gf.bold);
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
    const bool fresh = known == fits.d->found.cend();
    if (fresh) {
        FitKey box = key;
        box.text.clear();
        FoundSizes &sizes = fits.d->sizes[box];
        Fitted made;
        const bool measured = inner.width() > 0 && inner.height() > 0;
        made.pixels =
            measured ? fittedPixels(painter, f, want, least, inner, flags, shown, sizes.common, fits.d->held)
                     : want;
        // A size above the least was measured to fit (fittedPixels); the least one is taken also when
        // nothing fits, and is measured again: on paper a clip around a text costs more than the text, and
        // most texts at the least size still fit.
        made.mayCross = !measured || (made.pixels <= least &&
                                      !fitsAt(painter, f, made.pixels, inner, flags, shown, fits.d->held));
        sizes.add(made.pixels);
        f.setPixelSize(made.pixels);
        // The lines are laid out with a font made for the device that is held, as the one drawn with is
        // below: a font made afresh for each text would look its face up again (fontconfig's matching),
        // which cost more than the lines themselves.
        made.shown = elideLines(shown, fits.held(f, painter.device()), inner.width(), grid.wordWrap(),
                                painter.device());
        known = fits.d->found.insert(key, made);
        ++fitted;
    }
    f.setPixelSize(known->pixels);
    painter.setFont(f);
    if (fresh) fits.d->held.insert(painter.font()); // the one drawn with, for the texts after it
    painter.setPen(grid.cellForeground(r, c));
    // A clip is a graphics state of its own on paper, saved and restored around the text: only a text that
    // may reach past its cell has one. A text measured to fit is not clipped by the painter either, which
    // it would be for the half a twip the measure allows.
    if (!known->mayCross) {
        painter.drawText(inner, flags | Qt::TextDontClip, known->shown);
        return;
    }
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.drawText(inner, flags, known->shown);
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
