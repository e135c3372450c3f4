#include "dictionary/listprint.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/appstate.h"
#include "shell/kcbcomm.h"

namespace dictionary
{

int printUnits(int twips)
{
    if (twips < 0) return 1;
    return twips / 285 + 1;
}

QString printField(const QString &s, int twips)
{
    const int c = printUnits(twips);
    QString t = shell::Trim(s);
    if (shell::ansilen(t) > c) {
        // Keep c characters (not cells); a surrogate pair counts as one character.
        qsizetype pos = 0;
        for (int n = 0; n < c && pos < t.size(); ++n) {
            if (t.at(pos).isHighSurrogate() && pos + 1 < t.size() && t.at(pos + 1).isLowSurrogate()) ++pos;
            ++pos;
        }
        t.truncate(pos);
    }
    const int pad = 2 * c - shell::ansilen(t);
    if (pad > 0) t += QString(pad, QLatin1Char(' '));
    return t;
}

QString ruleLine(int columnCount)
{
    return QString(10 * qMax(0, columnCount), QChar(0x2014));
}

QString headerLine(const QList<PrintColumn> &columns)
{
    QString line;
    for (const PrintColumn &col : columns)
        line += printField(col.header, col.twips) + QLatin1Char(' ');
    return line;
}

QString itemLine(const QList<PrintColumn> &columns, const QStringList &row)
{
    QString line;
    for (qsizetype j = 0; j < columns.size(); ++j) {
        if (j > 0) line += QLatin1Char(' ');
        line += printField(j < row.size() ? row.at(j) : QString(), columns.at(j).twips);
    }
    return line;
}

QStringList sectionLines(const PrintSection &section)
{
    QStringList lines;
    const QString rule = ruleLine(int(section.columns.size()));
    lines << section.title << rule << headerLine(section.columns) << rule;
    for (const QStringList &row : section.rows)
        lines << itemLine(section.columns, row);
    return lines;
}

QStringList reportLines(const QList<PrintSection> &sections)
{
    QStringList lines;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (i > 0) lines << QString();
        lines << sectionLines(sections.at(i));
    }
    return lines;
}

} // namespace dictionary
