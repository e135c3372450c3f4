// pagepixels: renders the grid pictures of a report page to images and tells which cell texts cross their
// cell's edges (ink where only the cell's margins should be) or show no ink at all; renders whole pages as
// the paper takes them and tells which rows and texts are printed on the sheet; tells where the frames of
// the tables stand off their cells.
#pragma once

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/gridpainter.h"
#include "platform/reportpage.h"

namespace testing
{

struct CellInk {
    QStringList crossing; // "r,c" of the texts that reach into their cell's margins
    QStringList blank;    // "r,c" of the texts that left no ink
    int checked = 0;      // texts looked at
};

// Looks at the non-fixed cells with text of every grid picture on page, drawn at dpi.
inline CellInk cellInk(const platform::ReportPage &page, double dpi = 480)
{
    CellInk out;
    const double s = dpi / 1440.0; // pixels a twip
    for (const platform::ReportOp &op : page.ops()) {
        if (op.kind != platform::ReportOp::Grid || !op.grid) continue;
        const platform::GridModel &g = *op.grid;
        const QRectF box = op.box;
        QImage img(qCeil(box.width() * s) + 2, qCeil(box.height() * s) + 2, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.translate(-box.left() * s, -box.top() * s);
            platform::ReportRenderer::render(p, page, s);
        }
        const double kx = box.width() / g.pictureWidth(), ky = box.height() / g.pictureHeight();
        // Dark pixels inside a rectangle given in twips of the grid picture.
        auto dark = [&](double l, double t, double r, double b) {
            int n = 0;
            for (int y = qCeil(t * ky * s); y < qFloor(b * ky * s); ++y)
                for (int x = qCeil(l * kx * s); x < qFloor(r * kx * s); ++x)
                    if (x >= 0 && y >= 0 && x < img.width() && y < img.height() &&
                        qGray(img.pixel(x, y)) < 128)
                        ++n;
            return n;
        };
        const double px = 1 / s; // one pixel in twips
        const double line = 15, mh = platform::GridPainter::TextMargin,
                     mv = platform::GridPainter::TextMarginV;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            for (int c = g.fixedCols(); c < g.cols(); ++c) {
                const QRect span = g.spanAt(r, c);
                if (span.top() != r || span.left() != c || g.text(r, c).trimmed().isEmpty()) continue;
                const double l = g.colLeft(c), t = g.rowTop(r);
                // A cell the picture's edge cuts (rows rounded to whole twips) ends at the edge.
                const double rr = std::min<double>(g.colLeft(span.right() + 1), g.pictureWidth());
                const double bb = std::min<double>(g.rowTop(span.bottom() + 1), g.pictureHeight());
                if (rr - l < 4 * mh || bb - t < 4 * mv) continue; // too small to hold a text at all
                ++out.checked;
                const QString at = QStringLiteral("%1,%2").arg(r).arg(c);
                // The margins of the cell, its own lines (right and bottom) left out.
                const int margins = dark(l + px, t + px, rr - line - px, t + mv - px) +
                                    dark(l + px, bb - line - mv + px, rr - line - px, bb - line - px) +
                                    dark(l + px, t + px, l + mh - px, bb - line - px) +
                                    dark(rr - line - mh + px, t + px, rr - line - px, bb - line - px);
                if (margins > 0) out.crossing << at;
                if (dark(l + mh, t + mv, rr - line - mh, bb - line - mv) == 0) out.blank << at;
            }
        }
    }
    return out;
}

// The colour a printer gives the middle of cell (row, col) of the n-th grid picture of page (counted from 0),
// drawn at dpi; invalid when the page has no such picture or cell.
inline QColor cellFill(const platform::ReportPage &page, int n, int row, int col, double dpi = 144)
{
    for (const platform::ReportOp &op : page.ops()) {
        if (op.kind != platform::ReportOp::Grid || !op.grid || n-- > 0) continue;
        const platform::GridModel &g = *op.grid;
        if (!g.contains(row, col)) return {};
        const double s = dpi / 1440.0;
        const double kx = op.box.width() / g.pictureWidth(), ky = op.box.height() / g.pictureHeight();
        const QPointF mid(op.box.left() + (g.colLeft(col) + g.colWidth(col) / 2.0) * kx,
                          op.box.top() + (g.rowTop(row) + g.rowHeight(row) / 2.0) * ky);
        QImage img(3, 3, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.translate(1 - mid.x() * s, 1 - mid.y() * s);
        platform::ReportRenderer::render(p, page, s);
        p.end();
        return img.pixelColor(1, 1);
    }
    return {};
}

namespace detail
{
// Dark pixels of img inside a rectangle given in twips of the sheet.
inline int darkPixels(const QImage &img, double s, double l, double t, double r, double b)
{
    int n = 0;
    for (int y = std::max(0, qCeil(t * s)); y < std::min(img.height(), qFloor(b * s)); ++y)
        for (int x = std::max(0, qCeil(l * s)); x < std::min(img.width(), qFloor(r * s)); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}
} // namespace detail

// What a printer puts on the sheet of page index of doc: the labels (column 0, trimmed) of the entity rows of
// its grid pictures whose whole row lies on the sheet with the label's ink there, and the lines of text that
// lie on the sheet with ink there.
struct OnSheet {
    QStringList rows;
    QStringList texts;
};

inline OnSheet onSheet(const platform::ReportDocument &doc, int index, double dpi = 72)
{
    OnSheet out;
    const QSizeF sheet = doc.pageSize();
    const QImage img = platform::ReportRenderer::toImage(doc, index, dpi);
    const double s = dpi / 1440.0, inset = 40;
    double size = 9;
    for (const platform::ReportOp &op : doc.page(index).ops()) {
        if (op.kind == platform::ReportOp::Font) size = op.font().size;
        if (op.kind == platform::ReportOp::Text) {
            const double h = size * 20, w = op.text.size() * h; // full-width characters at most
            const QPointF at = op.box.topLeft();
            if (at.y() + h <= sheet.height() && at.x() < sheet.width() &&
                detail::darkPixels(img, s, at.x(), at.y(), at.x() + w, at.y() + 1.5 * h) > 0)
                out.texts << op.text;
        }
        if (op.kind != platform::ReportOp::Grid || !op.grid) continue;
        const platform::GridModel &g = *op.grid;
        const double kx = op.box.width() / g.pictureWidth(), ky = op.box.height() / g.pictureHeight();
        const double l = op.box.left() + g.colLeft(0) * kx, r = op.box.left() + g.colLeft(1) * kx;
        for (int row = g.fixedRows(); row < g.rows(); ++row) {
            const double t = op.box.top() + g.rowTop(row) * ky, b = op.box.top() + g.rowTop(row + 1) * ky;
            if (b > sheet.height() || r > sheet.width()) continue;
            if (detail::darkPixels(img, s, l + inset, t + inset, r - inset, b - inset) > 0)
                out.rows << g.text(row, 0).trimmed();
        }
    }
    return out;
}

// Where a table's frame (the rectangle drawn beside its picture) stands off its cells, for each table of doc;
// none when every frame stands on its table's outer edges.
inline QStringList framesOff(const platform::ReportDocument &doc)
{
    QStringList off;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QList<platform::ReportOp> &ops = doc.page(p).ops();
        for (qsizetype i = 0; i < ops.size(); ++i) {
            const platform::ReportOp &op = ops.at(i);
            if (op.kind != platform::ReportOp::Grid) continue;
            const auto isRect = [&](qsizetype k) {
                return k >= 0 && k < ops.size() && ops.at(k).kind == platform::ReportOp::Rect;
            };
            const QString at = QStringLiteral("page %1, op %2: ").arg(p + 1).arg(i);
            if (!isRect(i + 1) && !isRect(i - 1)) {
                off << at + QStringLiteral("no frame");
                continue;
            }
            const QRectF frame = ops.at(isRect(i + 1) ? i + 1 : i - 1).box;
            const platform::GridModel &g = *op.grid;
            const double kx = op.box.width() / g.pictureWidth(), ky = op.box.height() / g.pictureHeight();
            const QRectF cells(op.box.topLeft(), QSizeF(std::min(g.contentWidth(), g.pictureWidth()) * kx,
                                                        std::min(g.contentHeight(), g.pictureHeight()) * ky));
            const QMarginsF apart(frame.left() - cells.left(), frame.top() - cells.top(),
                                  cells.right() - frame.right(), cells.bottom() - frame.bottom());
            if (std::abs(apart.left()) > 0.5 || std::abs(apart.top()) > 0.5 ||
                std::abs(apart.right()) > 0.5 || std::abs(apart.bottom()) > 0.5)
                off << at + QStringLiteral("left %1 top %2 right %3 bottom %4 twips")
                                .arg(apart.left())
                                .arg(apart.top())
                                .arg(apart.right())
                                .arg(apart.bottom());
        }
    }
    return off;
}

} // namespace testing
