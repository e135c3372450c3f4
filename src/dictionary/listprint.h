// listprint: the fixed-width text print of a list (condition and lesson lists, dictionary, period search)
// into temp.txt, opened with the text viewer.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "shell/textreport.h"

namespace shell
{
struct AppState;
class TermWork;
} // namespace shell

namespace dictionary
{

// One column of a printed list: its header text and the header's width on screen, in twips.
struct PrintColumn {
    QString header;
    int twips = 0;
    bool whole = false; // no text of the column is cut (its width must hold the widest)
};

// One printed list: a title line (an empty title gives an empty line), the columns, and the rows in the
// order the list shows them; each row is the item text followed by its subitems (missing cells print blank).
struct PrintSection {
    QString title;
    QList<PrintColumn> columns;
    QList<QStringList> rows;
};

// Units of a column of width twips: floor(twips / 285) + 1 (at least 1). A field takes twice that in cells.
int printUnits(int twips);
// The field of text s in a column of width twips: s without surrounding blanks, cut to c characters when it
// is wider than c cells (unless whole), then padded with blanks to 2c cells (a wide text keeps c characters,
// unpadded).
QString printField(const QString &s, int twips, bool whole = false);
// The twips of a column of which no text is cut: at least twips, and wide enough for the widest of texts.
int wholeTwips(int twips, const QStringList &texts);
// The em dash repeated 10 times per column.
QString ruleLine(int columnCount);
// Every header's field followed by one blank (so the line ends with a blank).
QString headerLine(const QList<PrintColumn> &columns);
// The fields of one row, separated by one blank (no blank at the end).
QString itemLine(const QList<PrintColumn> &columns, const QStringList &row);
// Title, rule, header line, rule, item lines.
QStringList sectionLines(const PrintSection &section);
// The sections one after another, an empty line between two of them; made a line at a time in work (none: at
// once), nothing once the clerk has stopped it.
std::optional<QStringList> reportLines(const QList<PrintSection> &sections, shell::TermWork *work);
QStringList reportLines(const QList<PrintSection> &sections);

// Writing temp.txt and opening it: shared with every other text report.
using shell::showTextReport;
using shell::textReportPath;
using shell::writeTextReport;

} // namespace dictionary
