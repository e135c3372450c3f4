#include "randomops.h"

#include <QTest>

#include "gridmodel.h"
#include "kcbgrid.h"

namespace testing
{

void RandomOps::note(const QString &op)
{
    m_log << op;
    if (m_log.size() > 12) m_log.removeFirst();
}

void RandomOps::fail(const QString &what) const
{
    QTest::qFail(qPrintable(QStringLiteral("seed %1: %2\nlast steps:\n  %3")
                                .arg(m_seed)
                                .arg(what, m_log.join(QStringLiteral("\n  ")))),
                 __FILE__, __LINE__);
}

QPair<int, int> RandomOps::randomCell(const platform::GridModel &g, bool withText)
{
    QList<QPair<int, int>> cells;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            if (!withText || !g.text(r, c).trimmed().isEmpty()) cells << qMakePair(r, c);
    if (cells.isEmpty()) return {0, 0};
    return cells.at(rnd.bounded(int(cells.size())));
}

QPair<int, int> RandomOps::greenOrAny(const platform::GridModel &g, int anyIn)
{
    QList<QPair<int, int>> green;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            if (g.cellBackground(r, c) == shell::kcbcolor::candidate()) green << qMakePair(r, c);
    if (!green.isEmpty() && rnd.bounded(anyIn) != 0) return green.at(rnd.bounded(int(green.size())));
    return randomCell(g, false);
}

QStringList cellTexts(const platform::GridModel &g)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 2; c < g.cols(); ++c)
            out << g.text(r, c);
    return out;
}

} // namespace testing
