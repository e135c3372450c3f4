// GridPainter: draws a grid model as vectors (cell fills, lines, texts, joined cells) into a rectangle of
// a painter; this is what the picture of a grid on a printed page is.
#pragma once

#include <QRectF>

#include "gridmodel.h"

class QPainter;

namespace platform
{

class GridPainter
{
  public:
    // Draws the grid's picture (pictureWidth() x pictureHeight() twips) scaled into target, which is in
    // the painter's present coordinates. Texts are sized so that one point is 20 units of target space
    // when target has the picture's size, as on a page laid out in twips.
    static void paint(QPainter &painter, const GridModel &grid, const QRectF &target);
    // Inner margin between a cell's edge and its text, twips.
    static constexpr double TextMargin = 30;
};

} // namespace platform
