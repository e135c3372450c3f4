// treeprint: a list on screen as a printed section (header texts, header widths in twips, items in the
// order shown) for the fixed-width list print.
#pragma once

#include "dictionary/listprint.h"

class QTreeWidget;

namespace dictionary
{

// Screen twips per pixel.
constexpr int TwipsPerPixel = 15;

PrintSection printSection(const QTreeWidget *list, const QString &title);

} // namespace dictionary
