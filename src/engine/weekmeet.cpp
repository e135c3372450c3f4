#include "engine/weekmeet.h"

#include <algorithm>

#include "engine/timecodes.h"

namespace engine
{

namespace
{

// 1 odd weeks, 2 even weeks, 0 every week.
int parityOf(int w12)
{
    return w12 == 1 || w12 == 2 ? w12 : 0;
}

} // namespace

bool marksEveryWeek(const QString &weeks)
{
    return std::all_of(weeks.begin(), weeks.end(), [](QChar c) { return c.isSpace(); });
}

bool paritiesMeet(int w12, int ow12)
{
    const int a = parityOf(w12), b = parityOf(ow12);
    return a == 0 || b == 0 || a == b;
}

bool lessonsMeet(int w12, quint64 weeks, bool everyWeek, int ow12, quint64 oweeks, bool oEveryWeek)
{
    return paritiesMeet(w12, ow12) &&
           ((everyWeek ? ~quint64(0) : weeks) & (oEveryWeek ? ~quint64(0) : oweeks));
}

bool lessonsMeet(int w12, const QString &weeks, int ow12, const QString &oweeks)
{
    if (!paritiesMeet(w12, ow12)) return false;
    const bool every = marksEveryWeek(weeks), oevery = marksEveryWeek(oweeks);
    if (every && oevery) return true;
    if (every) return oweeks.contains(QLatin1Char('1'));
    if (oevery) return weeks.contains(QLatin1Char('1'));
    return !nocommon(weeks, oweeks);
}

void addParityFilter(QString &sql, QVariantList &binds, int w12)
{
    const int parity = parityOf(w12);
    if (parity == 0) return;
    // A row meets unless it is for the other parity; a row without a parity is for every week.
    sql += QStringLiteral(" and coalesce(w12,0)<>?");
    binds << 3 - parity;
}

} // namespace engine
