// treeprint: a list on screen as a printed section (header texts, header widths in twips, items in the
// order shown) for the fixed-width list print.
#pragma once

#include <optional>

#include "dictionary/listprint.h"

class QTreeWidget;

namespace dictionary
{

// Screen twips per pixel.
constexpr int TwipsPerPixel = 15;

// The list as a section, read a row at a time in work (none: at once); nothing once the clerk has stopped it.
std::optional<PrintSection> printSection(const QTreeWidget *list, const QString &title,
                                         shell::TermWork *work = nullptr);

} // namespace dictionary
