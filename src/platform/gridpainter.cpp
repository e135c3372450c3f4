#include "platform/gridpainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <cmath>

namespace platform
{

namespace
{
// The largest pixel size (twips) up to want at which text fits box, the smallest allowed when none does.
int fittedPixels(QPainter &painter, QFont font, int want, int least, const QRectF &box, int flags,
                 const QString &text)
{
    auto fits = [&](int px) {
        font.setPixelSize(px);
        painter.setFont(font);
        const QRectF need = painter.boundingRect(box, flags, text);
        return need.width() <= box.width() + 0.5 && need.height() <= box.height() + 0.5;
    };
    if (want <= least || fits(want)) return want;
    int lo = least, hi = want; // lo is taken when nothing fits; hi does not fit
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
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

void GridPainter::paint(QPainter &painter, const GridModel &grid, const QRectF &target)
{
    const double pw = grid.pictureWidth(), ph = grid.pictureHeight();
    if (pw <= 0 || ph <= 0 || target.width() <= 0 || target.height() <= 0) return;

    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / pw, target.height() / ph);
    const QRectF area(0, 0, pw, ph);
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, grid.emptyColour());

    const int rows = grid.rows(), cols = grid.cols();
    QList<int> left(cols + 1), top(rows + 1);
    for (int c = 0; c < cols; ++c)
        left[c + 1] = left[c] + grid.colWidth(c);
    for (int r = 0; r < rows; ++r)
        top[r + 1] = top[r] + grid.rowHeight(r);

    // Which span covers each cell; a span is drawn once, from its top-left cell.
    const QList<QRect> spans = grid.spans();
    QList<int> cover(qsizetype(rows) * cols, -1);
    for (int i = 0; i < spans.size(); ++i) {
        const QRect &s = spans.at(i);
        for (int r = s.top(); r <= s.bottom(); ++r)
            for (int c = s.left(); c <= s.right(); ++c)
                cover[qsizetype(r) * cols + c] = i;
    }

    // Lines are one screen pixel (15 twips) wide, taken to whole device pixels so that every line of the
    // grid comes out equally thick at any resolution.
    const double line = 15;
    const double devicePerTwip = std::abs(painter.deviceTransform().m11());
    const int linePixels = std::max(1, qRound(line * devicePerTwip));
    for (int r = 0; r < rows; ++r) {
        if (top[r] >= ph) break;
        for (int c = 0; c < cols; ++c) {
            if (left[c] >= pw) break;
            const int id = cover[qsizetype(r) * cols + c];
            int r2 = r, c2 = c;
            if (id >= 0) {
                const QRect &s = spans.at(id);
                if (s.top() != r || s.left() != c) continue;
                r2 = s.bottom();
                c2 = s.right();
            }
            const QRectF cell(left[c], top[r], left[c2 + 1] - left[c], top[r2 + 1] - top[r]);
            if (cell.width() <= 0 || cell.height() <= 0) continue;
            painter.fillRect(cell, grid.cellBackground(r, c));

            const QString text = grid.text(r, c);
            if (!text.isEmpty()) {
                const GridFont gf = grid.cellFont(r, c);
                QFont f(gf.family);
                f.setBold(gf.bold);
                const QRectF inner =
                    cell.adjusted(TextMargin, TextMarginV, -TextMargin - line, -line - TextMarginV);
                int flags = int(grid.alignment(r, c));
                if (grid.wordWrap()) flags |= Qt::TextWordWrap;
                QString shown = text;
                shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                const int want = std::max(1, qRound(gf.size * 20)); // a point is 20 twips
                const int least = std::min(want, qRound(MinFontSize * 20));
                f.setPixelSize(inner.width() > 0 && inner.height() > 0
                                   ? fittedPixels(painter, f, want, least, inner, flags, shown)
                                   : want);
                painter.setFont(f);
                shown = elideLines(shown, f, inner.width(), grid.wordWrap(), painter.device());
                painter.setPen(grid.cellForeground(r, c));
                painter.save();
                painter.setClipRect(cell, Qt::IntersectClip);
                painter.drawText(inner, flags, shown);
                painter.restore();
            }

            // Lines along the right and bottom edges, as the grid draws them.
            QPen pen(grid.isFixed(r, c) ? grid.fixedGridColour() : grid.gridColour());
            pen.setCosmetic(true);
            pen.setWidth(linePixels);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            const double x = cell.right() - line / 2, y = cell.bottom() - line / 2;
            painter.drawLine(QPointF(x, cell.top()), QPointF(x, cell.bottom()));
            painter.drawLine(QPointF(cell.left(), y), QPointF(cell.right(), y));
        }
    }
    painter.restore();
}

} // namespace platform
