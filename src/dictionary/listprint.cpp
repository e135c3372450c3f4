#include "dictionary/listprint.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/termwork.h"

namespace dictionary
{

int printUnits(int twips)
{
    if (twips < 0) return 1;
    return twips / 285 + 1;
}

namespace
{
// Appends the field of s (see printField) to line: a whole report's lines are made without a string per
// field.
void appendField(QString &line, QStringView s, int twips, bool whole)
{
    const int c = printUnits(twips);
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' '))
        --to;
    QStringView t = s.sliced(from, to - from);
    int cells = shell::ansilen(t);
    if (!whole && cells > c) {
        // Keep c characters (not cells); a surrogate pair counts as one character.
        qsizetype pos = 0;
        for (int n = 0; n < c && pos < t.size(); ++n) {
            if (t.at(pos).isHighSurrogate() && pos + 1 < t.size() && t.at(pos + 1).isLowSurrogate()) ++pos;
            ++pos;
        }
        t.truncate(pos);
        cells = shell::ansilen(t);
    }
    line += t;
    const int pad = 2 * c - cells;
    if (pad > 0) line.resize(line.size() + pad, QLatin1Char(' '));
}

// The length of a line of the columns' fields, blanks between them, for reserving it.
qsizetype lineSize(const QList<PrintColumn> &columns)
{
    qsizetype n = 0;
    for (const PrintColumn &col : columns)
        n += 2 * printUnits(col.twips) + 1;
    return n;
}
} // namespace

QString printField(const QString &s, int twips, bool whole)
{
    QString t;
    appendField(t, s, twips, whole);
    return t;
}

int wholeTwips(int twips, const QStringList &texts)
{
    int widest = 0;
    for (const QString &t : texts)
        widest = qMax(widest, int(shell::ansilen(shell::Trim(t))));
    // c units make a field of 2c cells.
    return qMax(twips, ((widest + 1) / 2 - 1) * 285);
}

QString ruleLine(int columnCount)
{
    return QString(10 * qMax(0, columnCount), QChar(0x2014));
}

QString headerLine(const QList<PrintColumn> &columns)
{
    QString line;
    line.reserve(lineSize(columns));
    for (const PrintColumn &col : columns) {
        appendField(line, col.header, col.twips, col.whole);
        line += QLatin1Char(' ');
    }
    return line;
}

QString itemLine(const QList<PrintColumn> &columns, const QStringList &row)
{
    QString line;
    line.reserve(lineSize(columns));
    for (qsizetype j = 0; j < columns.size(); ++j) {
        if (j > 0) line += QLatin1Char(' ');
        appendField(line, j < row.size() ? QStringView(row.at(j)) : QStringView(), columns.at(j).twips,
                    columns.at(j).whole);
    }
    return line;
}

namespace
{
// The lines of section after lines, a line at a time in work; false once the clerk has stopped it.
bool addSection(QStringList &lines, const PrintSection &section, shell::TermWork *work)
{
    const QString rule = ruleLine(int(section.columns.size()));
    lines << section.title << rule << headerLine(section.columns) << rule;
    const qsizetype count = section.rows.size();
    for (qsizetype r = 0; r < count; ++r) {
        if (!shell::termStep(work, r, count)) return false;
        lines << itemLine(section.columns, section.rows.at(r));
    }
    return true;
}
} // namespace

QStringList sectionLines(const PrintSection &section)
{
    QStringList lines;
    lines.reserve(section.rows.size() + 4);
    addSection(lines, section, nullptr);
    return lines;
}

std::optional<QStringList> reportLines(const QList<PrintSection> &sections, shell::TermWork *work)
{
    QStringList lines;
    qsizetype size = 0;
    for (const PrintSection &section : sections)
        size += section.rows.size() + 5;
    lines.reserve(size);
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (i > 0) lines << QString();
        if (!addSection(lines, sections.at(i), work)) return std::nullopt;
    }
    return lines;
}

QStringList reportLines(const QList<PrintSection> &sections)
{
    return *reportLines(sections, nullptr);
}

} // namespace dictionary
