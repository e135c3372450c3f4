// ReportPage, ReportDocument, ReportRenderer: printed pages as lists of drawing operations in twips, the
// document that holds them with its paper, and the one renderer that draws them on screen, paper or image.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "platform/gridmodel.h"
#include "platform/gridpainter.h"

class QPainter;
class QPaintDevice;

namespace platform
{

// The print unit of the page layouts: positions are written in units of 285 twips.
constexpr int ReportUnit = 285;

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
long long roundHalfEven(double v);
// A position given in print units as whole twips: units(3) = 855, units(0.5) = 142, units(1.5) = 428.
int units(double u);

// A typeface on a page: family as the programs name it, size in points.
struct ReportFont {
    QString family = QStringLiteral("宋体");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont &) const = default;
};

// One drawing operation; which fields count depends on the kind. A printout holds thousands of pages of
// some sixty operations each: the fields are few and each serves several kinds.
struct ReportOp {
    enum Kind : quint8 {
        Font,
        TextColour,
        LineColour,
        FillColour,
        LineWidth,
        Text,
        TextBox,
        Line,
        Rect,
        FillRect,
        Grid
    };
    Kind kind = Text;
    bool wrap = false;                                  // TextBox
    bool bold = false, italic = false;                  // Font
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop; // TextBox
    // Text: top-left in box.topLeft(); TextBox, Rect, FillRect, Grid: the rectangle; Line: x1, y1, x2, y2 in
    // the rectangle's x, y, width and height (line()).
    QRectF box;
    QString text;                          // Text, TextBox; Font: the family
    QColor colour;                         // the colour operations; FillRect with its own colour
    double width = 0;                      // LineWidth, twips; Font: the size in points
    std::shared_ptr<const GridModel> grid; // Grid: the snapshot drawn

    QLineF line() const { return QLineF(box.x(), box.y(), box.width(), box.height()); } // Line
    ReportFont font() const { return ReportFont{text, width, bold, italic}; }           // Font
};

// ReportPage: one printed sheet, drawn by the print code as a list of operations. Coordinates are twips
// from the top-left corner of the sheet, x to the right, y downwards. A page starts in "宋体" 9 pt,
// black text and lines 15 twips wide, black fill.
class ReportPage
{
  public:
    void setFont(const QString &family, double size, bool bold = false, bool italic = false);
    void setFont(const ReportFont &f);
    void setTextColour(const QColor &c);
    void setLineColour(const QColor &c);
    void setFillColour(const QColor &c);
    void setLineWidth(double twips);

    // One line of text with its top-left corner at (x, y), in the current font; not wrapped or clipped.
    void drawText(double x, double y, const QString &text);
    // Text inside a box, aligned in it, optionally wrapped at the box's width.
    void drawTextBox(double left, double top, double width, double height, const QString &text,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop, bool wrap = false);
    void drawLine(double x1, double y1, double x2, double y2);
    void drawRect(double left, double top, double width, double height); // outline in the line colour
    void fillRect(double left, double top, double width, double height); // in the fill colour
    void fillRect(double left, double top, double width, double height, const QColor &c);
    // The picture of a grid: a snapshot of the model as it is now, scaled into the rectangle.
    void drawGrid(const GridModel &grid, double left, double top, double width, double height);
    // The picture of a grid and, over it, the frame of its cells: on their outer edges, not on the picture's
    // (the grid may have room beyond its last row and column, which would leave a strip inside the frame).
    void drawFramedGrid(const GridModel &grid, double left, double top, double width, double height);

    const QList<ReportOp> &ops() const { return m_ops; }
    // Room for ops operations in all, for a page whose count is known before it is drawn.
    void reserve(qsizetype ops) { m_ops.reserve(ops); }
    bool isEmpty() const { return m_ops.isEmpty(); }
    // The operations as lines of text ("text 855 570 课程表", "rect 849 1419 14030 8640",
    // "grid 855 1425 14000 8600 8x8"), for tests and for reading a layout.
    QStringList dump() const;

  private:
    QList<ReportOp> m_ops;
};

// ReportDocument: the pages of one printout with the paper they go on (the report window's printer
// settings).
class ReportDocument
{
  public:
    enum Orientation { Portrait = 1, Landscape = 2 };
    static constexpr double A4Width = 11904;
    static constexpr double A4Height = 16832;

    // Pages, in print order.
    int pageCount() const { return int(m_pages.size()); }
    const ReportPage &page(int index) const { return m_pages.at(index); }
    ReportPage &page(int index) { return m_pages[index]; }
    const QList<ReportPage> &pages() const { return m_pages; }
    void addPage(const ReportPage &p) { m_pages.append(p); }
    void insertPage(int position, const ReportPage &p);
    void clearPages() { m_pages.clear(); }
    // The pages, the document left without any: a whole term's are handed to be freed aside.
    QList<ReportPage> takePages() { return std::exchange(m_pages, {}); }

    // The paper in twips as it is held upright, and the orientation it is printed in.
    double paperWidth() const { return m_paperWidth; }
    double paperHeight() const { return m_paperHeight; }
    void setPaperWidth(double twips) { m_paperWidth = twips; }
    void setPaperHeight(double twips) { m_paperHeight = twips; }
    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation o) { m_orientation = o; }
    void setOrientation(int code) { m_orientation = code == 2 ? Landscape : Portrait; }
    // The printer's paper size codes (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5, 13 B5); a known code also sets
    // the paper's width and height. 0 until set.
    int paperSizeCode() const { return m_paperCode; }
    void setPaperSizeCode(int code);
    // The page as drawn on: paper width and height, swapped in landscape.
    QSizeF pageSize() const;
    QPageLayout pageLayout() const;

    // The name of what the pages hold, as a file of them is named (fileNameOf): title and, after a dash, what
    // they show ("班级课表" and "计算机1班": "班级课表-计算机1班"). The print dialog offers it as the file's
    // name, and the PDF carries it as its title. Empty until set.
    QString name() const { return m_name; }
    void setName(const QString &title, const QString &shown = QString());

    // Pages to print, 1-based; 0 and 0 mean all.
    int fromPage() const { return m_from; }
    int toPage() const { return m_to; }
    void setPrintRange(int from, int to)
    {
        m_from = from;
        m_to = to;
    }

  private:
    QList<ReportPage> m_pages;
    double m_paperWidth = A4Width, m_paperHeight = A4Height;
    Orientation m_orientation = Portrait;
    int m_paperCode = 0;
    int m_from = 0, m_to = 0;
    QString m_name;
};

// ReportRenderer: draws a page on any painter, scaling twips by the device's resolution / 1440.
class ReportRenderer
{
  public:
    // Device pixels per twip of a paint device.
    static double scaleFor(const QPaintDevice *device);
    // Draws the page in the painter's present coordinates, twips scaled by scaleFor(painter's device).
    static void render(QPainter &painter, const ReportPage &page);
    // The same with an explicit number of device pixels per twip (previews with a zoom).
    static void render(QPainter &painter, const ReportPage &page, double scale);
    // The same, the tables' texts fitted as fits found them before on the same device (a preview that draws
    // its pages again as they are scrolled, zoomed or paged through).
    static void render(QPainter &painter, const ReportPage &page, double scale, GridPainter::Fits &fits);
    // The page as an image of a sheet of pageSize twips at dpi dots per inch, on white.
    static QImage toImage(const ReportPage &page, const QSizeF &pageSize, double dpi = 96);
    static QImage toImage(const ReportDocument &doc, int index, double dpi = 96);
};

} // namespace platform
