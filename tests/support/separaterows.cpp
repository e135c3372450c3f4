/*
 * Tells a data-driven test whether its current row is one CTest runs as an entry of its own, by
 * looking up "function:tag" in the comma-separated ZORVIK_SEPARATE_ROWS list.
 */
#include "support/separaterows.h"

#include <QStringList>
#include <QtTest>

namespace testing
{

bool rowRunsSeparately()
{
    const QString rows = qEnvironmentVariable("ZORVIK_SEPARATE_ROWS");
    if (rows.isEmpty()) return false;
    const QString row = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(':') +
                        QString::fromUtf8(QTest::currentDataTag());
    return rows.split(QLatin1Char(',')).contains(row);
}

} // namespace testing
