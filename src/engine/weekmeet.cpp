/*
 * Decides whether two lessons meet in some teaching week: parities first, then bitmaps. Bitmaps of
 * at most 64 characters are compared as bit masks, and longer ones fall back to comparing the
 * strings. addParityFilter turns the parity part of the rule into a SQL condition.
 */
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
    // Any other value, such as 3 or -1, reads as 0, every week.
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

WeekBits WeekBits::from(const QString &text)
{
    WeekBits w;
    w.text = text;
    w.empty = marksEveryWeek(text);
    // The mask holds 64 bits, so a longer text cannot be held in it, and the WeekBits lessonsMeet
    // compares the strings instead.
    w.fits = text.size() <= 64;
    if (w.fits)
        for (qsizetype k = 0; k < text.size(); ++k)
            if (text.at(k) == QLatin1Char('1')) w.mask |= quint64(1) << k;
    return w;
}

bool lessonsMeet(int w12, const WeekBits &weeks, int ow12, const WeekBits &oweeks)
{
    if (!weeks.fits || !oweeks.fits) return lessonsMeet(w12, weeks.text, ow12, oweeks.text);
    // An empty bitmap counts as all ones. "0110" and "0011" share bit 2 and meet. An empty bitmap
    // against "000" gives 0 & all-ones = 0, so they do not meet, as on the string path.
    return paritiesMeet(w12, ow12) &&
           ((weeks.empty ? ~quint64(0) : weeks.mask) & (oweeks.empty ? ~quint64(0) : oweeks.mask));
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
    // For odd weeks (1) the bound value is 2, which drops the rows for even weeks; for even weeks
    // (2) it is 1.
    binds << 3 - parity;
}

} // namespace engine
