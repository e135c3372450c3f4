// GridPainter: draws a grid model as vectors (cell fills, lines, texts, joined cells) into a rectangle of
// a painter; this is what the picture of a grid on a printed page is.
#pragma once

#include <QRectF>

#include "platform/gridmodel.h"

class QPainter;

namespace platform
{

class GridPainter
{
  public:
    // Draws the grid's picture (pictureWidth() x pictureHeight() twips) scaled into target, which is in
    // the painter's present coordinates. Texts are sized so that one point is 20 units of target space
    // when target has the picture's size, as on a page laid out in twips.
    // A cell's text is fitted into the cell: where it would not fit at its font size (three lines of a
    // lesson in a low row), it is drawn smaller, as a printed timetable does, rather than cut at the edges.
    static void paint(QPainter &painter, const GridModel &grid, const QRectF &target);
    // Inner margins between a cell's edges and its text, twips: left and right, top and bottom.
    static constexpr double TextMargin = 30;
    static constexpr double TextMarginV = 15;
    // The smallest size a text is fitted down to, points.
    static constexpr double MinFontSize = 3;
};

} // namespace platform
