/*
 * Records a report page as a list of drawing operations in twips and plays them back on a painter.
 * ReportPage's set and draw calls only append ReportOp entries, and dump() writes them out as text
 * lines. ReportRenderer walks the entries in order and carries the font, colours and line width
 * from one entry to the next, so each set call affects only the draws that follow it.
 * ReportDocument holds the pages together with the paper size and orientation that give their size
 * in twips and the printer's page layout. toImage renders one page onto a white bitmap at a chosen
 * resolution.
 */
#include "platform/reportpage.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "platform/exportfile.h"
#include "platform/gridpainter.h"

namespace platform
{

long long roundHalfEven(double v)
{
    const double f = std::floor(v);
    const double diff = v - f;
    long long n = static_cast<long long>(f);
    if (diff > 0.5) return n + 1;
    if (diff < 0.5) return n;
    return (n % 2 == 0) ? n : n + 1;
}

int units(double u)
{
    return int(roundHalfEven(u * ReportUnit));
}

// ---- ReportPage

void ReportPage::setFont(const QString &family, double size, bool bold, bool italic)
{
    setFont(ReportFont{family, size, bold, italic});
}

void ReportPage::setFont(const ReportFont &f)
{
    // The font's point size is kept in the op's width field, and font() on the op reads it back.
    ReportOp op;
    op.kind = ReportOp::Font;
    op.text = f.family;
    op.width = f.size;
    op.bold = f.bold;
    op.italic = f.italic;
    m_ops.append(op);
}

static ReportOp colourOp(ReportOp::Kind kind, const QColor &c)
{
    ReportOp op;
    op.kind = kind;
    op.colour = c;
    return op;
}

void ReportPage::setTextColour(const QColor &c)
{
    m_ops.append(colourOp(ReportOp::TextColour, c));
}
void ReportPage::setLineColour(const QColor &c)
{
    m_ops.append(colourOp(ReportOp::LineColour, c));
}
void ReportPage::setFillColour(const QColor &c)
{
    m_ops.append(colourOp(ReportOp::FillColour, c));
}

void ReportPage::setLineWidth(double twips)
{
    ReportOp op;
    op.kind = ReportOp::LineWidth;
    op.width = twips;
    m_ops.append(op);
}

void ReportPage::drawText(double x, double y, const QString &text)
{
    ReportOp op;
    op.kind = ReportOp::Text;
    op.box = QRectF(x, y, 0, 0);
    op.text = text;
    m_ops.append(op);
}

void ReportPage::drawTextBox(double left, double top, double width, double height, const QString &text,
                             Qt::Alignment align, bool wrap)
{
    ReportOp op;
    op.kind = ReportOp::TextBox;
    op.box = QRectF(left, top, width, height);
    op.text = text;
    op.align = align;
    op.wrap = wrap;
    m_ops.append(op);
}

void ReportPage::drawLine(double x1, double y1, double x2, double y2)
{
    ReportOp op;
    op.kind = ReportOp::Line;
    // The rectangle's width and height fields hold x2 and y2 here, not a size.
    op.box = QRectF(x1, y1, x2, y2); // the ends, as line() reads them
    m_ops.append(op);
}

void ReportPage::drawRect(double left, double top, double width, double height)
{
    ReportOp op;
    op.kind = ReportOp::Rect;
    op.box = QRectF(left, top, width, height);
    m_ops.append(op);
}

void ReportPage::fillRect(double left, double top, double width, double height)
{
    // The colour is left invalid, so rendering uses the current fill colour and dump() prints no
    // colour.
    ReportOp op;
    op.kind = ReportOp::FillRect;
    op.box = QRectF(left, top, width, height);
    m_ops.append(op);
}

void ReportPage::fillRect(double left, double top, double width, double height, const QColor &c)
{
    ReportOp op;
    op.kind = ReportOp::FillRect;
    op.box = QRectF(left, top, width, height);
    op.colour = c;
    m_ops.append(op);
}

void ReportPage::drawGrid(const GridModel &grid, double left, double top, double width, double height)
{
    ReportOp op;
    op.kind = ReportOp::Grid;
    op.box = QRectF(left, top, width, height);
    op.grid = std::make_shared<const GridModel>(grid);
    m_ops.append(op);
}

void ReportPage::drawFramedGrid(const GridModel &grid, double left, double top, double width, double height)
{
    // The grid itself is drawn over the whole box; only the frame is shrunk.
    drawGrid(grid, left, top, width, height);
    // A grid sized as for a window has room beyond its last row and column (the weekly grid keeps the
    // window's edges there, a master table a column's width): that room is no part of the table, and the
    // frame stands on the cells' outer edges, scaled as the picture is.
    const int pw = grid.pictureWidth(), ph = grid.pictureHeight();
    // Example: with width 1000, pictureWidth 800 and contentWidth 600, the frame is 1000*600/800 =
    // 750 wide. A picture width of 0 keeps the full width.
    const double w = pw > 0 ? width * std::min(grid.contentWidth(), pw) / pw : width;
    const double h = ph > 0 ? height * std::min(grid.contentHeight(), ph) / ph : height;
    drawRect(left, top, w, h);
}

static QString num(double v)
{
    // Uses at most 12 significant digits, so sums such as 0.1+0.2 print as 0.3 and the dump lines
    // stay stable.
    return QString::number(v, 'g', 12);
}

static QString boxText(const QRectF &b)
{
    return num(b.left()) + QLatin1Char(' ') + num(b.top()) + QLatin1Char(' ') + num(b.width()) +
           QLatin1Char(' ') + num(b.height());
}

static QString alignText(Qt::Alignment a)
{
    // Centre is tested before right, so a value with both flags reads as "center". Qt::AlignCenter
    // gives "center-middle", and no flags give "left-top".
    const QString h = a & Qt::AlignHCenter ? QStringLiteral("center")
                      : a & Qt::AlignRight ? QStringLiteral("right")
                                           : QStringLiteral("left");
    const QString v = a & Qt::AlignVCenter  ? QStringLiteral("middle")
                      : a & Qt::AlignBottom ? QStringLiteral("bottom")
                                            : QStringLiteral("top");
    return h + QLatin1Char('-') + v;
}

QStringList ReportPage::dump() const
{
    QStringList out;
    for (const ReportOp &op : m_ops) {
        switch (op.kind) {
        case ReportOp::Font:
            out << QStringLiteral("font %1 %2%3%4")
                       .arg(op.text, num(op.width), op.bold ? QStringLiteral(" bold") : QString(),
                            op.italic ? QStringLiteral(" italic") : QString());
            break;
        case ReportOp::TextColour:
            out << QStringLiteral("textcolour ") + op.colour.name();
            break;
        case ReportOp::LineColour:
            out << QStringLiteral("linecolour ") + op.colour.name();
            break;
        case ReportOp::FillColour:
            out << QStringLiteral("fillcolour ") + op.colour.name();
            break;
        case ReportOp::LineWidth:
            out << QStringLiteral("linewidth ") + num(op.width);
            break;
        case ReportOp::Text:
            out << QStringLiteral("text %1 %2 %3").arg(num(op.box.left()), num(op.box.top()), op.text);
            break;
        case ReportOp::TextBox:
            out << QStringLiteral("textbox %1 %2%3 %4")
                       .arg(boxText(op.box), alignText(op.align),
                            op.wrap ? QStringLiteral(" wrap") : QString(), op.text);
            break;
        case ReportOp::Line:
            out << QStringLiteral("line %1 %2 %3 %4")
                       .arg(num(op.line().x1()), num(op.line().y1()), num(op.line().x2()),
                            num(op.line().y2()));
            break;
        case ReportOp::Rect:
            out << QStringLiteral("rect ") + boxText(op.box);
            break;
        case ReportOp::FillRect:
            out << QStringLiteral("fill ") + boxText(op.box) +
                       (op.colour.isValid() ? QLatin1Char(' ') + op.colour.name() : QString());
            break;
        case ReportOp::Grid:
            out << QStringLiteral("grid %1 %2x%3")
                       .arg(boxText(op.box))
                       .arg(op.grid->rows())
                       .arg(op.grid->cols());
            break;
        }
    }
    return out;
}

// ---- ReportDocument

void ReportDocument::insertPage(int position, const ReportPage &p)
{
    // Any out-of-range position, negative or past the end, appends the page.
    if (position < 0 || position > m_pages.size()) position = int(m_pages.size());
    m_pages.insert(position, p);
}

void ReportDocument::setName(const QString &title, const QString &shown)
{
    const QString what = shown.trimmed();
    // A shown part that is blank after trimming leaves the title alone; otherwise the name is
    // title-shown, passed through fileNameOf.
    m_name = fileNameOf(what.isEmpty() ? title : title + QLatin1Char('-') + what);
}

void ReportDocument::setPaperSizeCode(int code)
{
    // The code is stored even when it is not one of the cases below; an unknown code keeps the
    // previous paper width and height.
    m_paperCode = code;
    QPageSize::PageSizeId id;
    switch (code) {
    case 1:
        id = QPageSize::Letter;
        break;
    case 5:
        id = QPageSize::Legal;
        break;
    case 8:
        id = QPageSize::A3;
        break;
    case 9:
        // This size comes from the A4 constants rather than from QPageSize, and the function
        // returns before the conversion below.
        m_paperWidth = A4Width;
        m_paperHeight = A4Height;
        return;
    case 11:
        id = QPageSize::A5;
        break;
    case 13:
        id = QPageSize::JisB5;
        break;
    default:
        return;
    }
    const QSizeF pt = QPageSize(id).size(QPageSize::Point);
    // Points times 20 gives twips, rounded. Example: Letter is 612×792 points, which gives
    // 12240×15840.
    m_paperWidth = std::round(pt.width() * 20);
    m_paperHeight = std::round(pt.height() * 20);
}

QSizeF ReportDocument::pageSize() const
{
    // The paper is held upright; landscape swaps width and height.
    if (m_orientation == Landscape) return QSizeF(m_paperHeight, m_paperWidth);
    return QSizeF(m_paperWidth, m_paperHeight);
}

QPageLayout ReportDocument::pageLayout() const
{
    // The layout's own sizes are in points (20 twips); the page is drawn from the sheet's corner.
    const QPageSize size(QSizeF(m_paperWidth / 20.0, m_paperHeight / 20.0), QPageSize::Point, QString(),
                         QPageSize::FuzzyMatch);
    // The paper's unswapped size is passed, and the orientation makes the turn itself.
    return QPageLayout(size, m_orientation == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// ---- ReportRenderer

double ReportRenderer::scaleFor(const QPaintDevice *device)
{
    // A twip is 1/1440 inch, so this is device pixels per twip. Without a device 96 dpi is
    // assumed: 96/1440 ≈ 0.067.
    return device ? device->logicalDpiX() / 1440.0 : 96 / 1440.0;
}

void ReportRenderer::render(QPainter &painter, const ReportPage &page)
{
    render(painter, page, scaleFor(painter.device()));
}

// The font of f made for the painter's device, held by fits.
static QFont qfont(const ReportFont &f, const QPainter &painter, GridPainter::Fits &fits)
{
    // Example: 10.5 points gives 210 twips. Any size that rounds below 1 is raised to 1.
    return fits.font(f.family, std::max(1, qRound(f.size * 20)), f.bold, f.italic, // a point is 20 twips
                     painter.device());
}

void ReportRenderer::render(QPainter &painter, const ReportPage &page, double scale)
{
    GridPainter::Fits fits; // the tables of a page share many texts
    render(painter, page, scale, fits);
}

void ReportRenderer::render(QPainter &painter, const ReportPage &page, double scale, GridPainter::Fits &fits)
{
    // Scaling happens inside save/restore, so the caller's painter comes back with its transform
    // and hints as they were.
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // Every render starts from the default font, black text, lines and fill, and a line width of
    // 15 twips. Nothing carries over from an earlier page.
    QFont font = qfont(ReportFont(), painter, fits);
    QColor text = Qt::black, lineColour = Qt::black, fill = Qt::black;
    double lineWidth = 15;
    auto linePen = [&] {
        QPen pen(lineColour);
        pen.setWidthF(lineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    };

    for (const ReportOp &op : page.ops()) {
        switch (op.kind) {
        case ReportOp::Font:
            font = qfont(op.font(), painter, fits);
            break;
        case ReportOp::TextColour:
            text = op.colour;
            break;
        case ReportOp::LineColour:
            lineColour = op.colour;
            break;
        case ReportOp::FillColour:
            fill = op.colour;
            break;
        case ReportOp::LineWidth:
            lineWidth = op.width;
            break;
        case ReportOp::Text: {
            painter.setPen(text);
            // A huge box anchored at the point lets the text run from there without wrapping or
            // clipping.
            const QRectF r(op.box.topLeft(), QSizeF(1e7, 1e7));
            fits.drawText(painter, font, r, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, op.text);
            break;
        }
        case ReportOp::TextBox: {
            painter.setPen(text);
            // The op's own alignment is used, and TextDontClip lets text spill out of the box
            // rather than be cut.
            int flags = int(op.align) | Qt::TextDontClip;
            if (op.wrap) flags |= Qt::TextWordWrap;
            fits.drawText(painter, font, op.box, flags, op.text);
            break;
        }
        case ReportOp::Line:
            // The pen is set again for each line or rectangle because text ops replace it with the
            // text colour. The miter join keeps rectangle corners square.
            painter.setPen(linePen());
            painter.drawLine(op.line());
            break;
        case ReportOp::Rect:
            painter.setPen(linePen());
            // No brush, so only the outline is drawn and an earlier fill leaves nothing behind.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(op.box);
            break;
        case ReportOp::FillRect:
            // An op with its own valid colour ignores the current fill colour set by FillColour.
            painter.fillRect(op.box, op.colour.isValid() ? op.colour : fill);
            break;
        case ReportOp::Grid:
            if (op.grid) {
                painter.save();
                // Antialiasing is switched off only for the grid, inside its own save/restore, so
                // later ops get it back.
                painter.setRenderHint(QPainter::Antialiasing, false);
                GridPainter::paint(painter, *op.grid, op.box, fits);
                painter.restore();
            }
            break;
        }
    }
    painter.restore();
}

QImage ReportRenderer::toImage(const ReportPage &page, const QSizeF &pageSize, double dpi)
{
    const double scale = dpi / 1440.0;
    // Example: a 12240×15840-twip page at 144 dpi (scale 0.1) gives a 1224×1584 image. Each side
    // is at least 1 pixel.
    const QSize pixels(std::max(1, qRound(pageSize.width() * scale)),
                       std::max(1, qRound(pageSize.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // There are 0.0254 metres in an inch. At 144 dpi this gives about 5669 dots per metre, so the
    // image records its resolution.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // The page is filled white first because the image's contents start undefined and pages draw
    // only their marks.
    image.fill(Qt::white);
    QPainter painter(&image);
    render(painter, page, scale);
    // The painter is ended before the image is returned so that all painting is finished.
    painter.end();
    return image;
}

QImage ReportRenderer::toImage(const ReportDocument &doc, int index, double dpi)
{
    // An index outside the document gives a null image.
    if (index < 0 || index >= doc.pageCount()) return {};
    return toImage(doc.page(index), doc.pageSize(), dpi);
}

} // namespace platform
