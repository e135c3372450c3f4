// GridPainter: draws a grid model as vectors (cell fills, lines, texts, joined cells) into a rectangle of
// a painter; this is what the picture of a grid on a printed page is.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <memory>

#include "platform/gridmodel.h"

class QFont;
class QPaintDevice;
class QPainter;

namespace platform
{

class DrawnGlyphs;

class GridPainter
{
  public:
    // How the cell texts drawn on one painter were fitted: a text met again in a cell of the same size,
    // font and alignment (a lesson in many periods, the mark of a simplified table) is drawn as it was
    // found the first time rather than measured again at every size. Keep one for the grids of a page.
    // The texts of the pages drawn with it are laid out through it too (drawText), in fonts made once.
    class Fits
    {
      public:
        Fits();
        ~Fits();
        Fits(const Fits &) = delete;
        Fits &operator=(const Fits &) = delete;

        // The font family at pixels (twips: a point is 20), bold, italic, made for device (as it is, given
        // none) once and held as long as these fits. A font made afresh for each text looks its face up
        // again, and once Qt's font cache has let go of its engines (a print meets more sizes than the
        // cache keeps) builds them again; a font held keeps its engines.
        QFont font(const QString &family, int pixels, bool bold, bool italic, const QPaintDevice *device);
        // Draws text in box as painter.drawText(box, flags, text) draws it in font (one of font()'s): the
        // same glyphs at the same places. A text met again (a teacher's name, a week's number, a lesson in
        // many timetables) is drawn from the lines it was laid out in before, not shaped again.
        void drawText(QPainter &painter, const QFont &font, const QRectF &box, int flags,
                      const QString &text);
        // From now on the glyphs of the texts drawn are noted in glyphs as they are first drawn (a print to
        // a PDF file, whose text layer is made from them); none: not noted.
        void noteGlyphs(DrawnGlyphs *glyphs);

      private:
        friend class GridPainter;
        struct Data;
        std::unique_ptr<Data> d;
    };

    // Draws the grid's picture (pictureWidth() x pictureHeight() twips) scaled into target, which is in
    // the painter's present coordinates. Texts are sized so that one point is 20 units of target space
    // when target has the picture's size, as on a page laid out in twips.
    // A cell's text is fitted into the cell: where it would not fit at its font size (three lines of a
    // lesson in a low row), it is drawn smaller, as a printed timetable does, rather than cut at the edges.
    // A text that would not fit even at the smallest size is cut at its right end like a cell on screen.
    static void paint(QPainter &painter, const GridModel &grid, const QRectF &target);
    // The same, the fitting shared with the other grids drawn with fits on the same painter.
    static void paint(QPainter &painter, const GridModel &grid, const QRectF &target, Fits &fits);
    // The text a cell shows in width (units of device, or of the screen without one) in font: a line (with
    // wrap: a word) wider than the cell is cut at its right end and ends in "…", so that the start of a
    // long name stays readable rather than both its ends being cut off. A name wrapped inside a word never
    // leaves one character alone on its last line ("学业评" over "价" becomes "学业" over "评价"; where the
    // line before holds only two, the name is cut there with "…"). With a height, the lines that do not
    // fit in it whole go (the first one stays), and the last line shown ends in "…". The cells on screen
    // and on paper show their texts through it.
    static QString elideLines(const QString &text, const QFont &font, double width, bool wrap,
                              QPaintDevice *device = nullptr, double height = 0);
    // Inner margins between a cell's edges and its text, twips: left and right, top and bottom.
    static constexpr double TextMargin = 30;
    static constexpr double TextMarginV = 15;
    // The smallest size a text is fitted down to, points.
    static constexpr double MinFontSize = 3;
    // How many cell texts this program has fitted to their cells so far (on any thread): a text met again
    // with the same Fits is not counted. For tests and benchmarks.
    static qint64 textsFitted();

  private:
    // The text of cell (r, c), fitted into cell as fits found it before or finds it now, and drawn.
    static void paintText(QPainter &painter, const GridModel &grid, int r, int c, const QRectF &cell,
                          Fits &fits);
};

} // namespace platform
