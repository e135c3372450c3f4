// weekmeet: whether two lessons meet in some week of the term, the one rule every check of placements asks
// (the scheduler's occupancy and busy-slot removal, the hand checks of both programs, swaps, the temporary
// adjustment and the write guard).
//
// A lesson carries a parity w12 (0 every week, 1 odd weeks, 2 even weeks; any other value, a missing one
// too, counts as every week) and a teaching-week bitmap weeks2 ("1" at position k: week k). A bitmap with
// nothing but blanks, as fixed lessons and the school carry, marks every week. Two lessons meet when their
// parities meet (neither is for odd weeks while the other is for even ones) and their bitmaps mark a week
// in common. The bitmap is not narrowed by the parity: a lesson for every week marked in weeks 2 and 4 meets
// one for odd weeks of weeks 1 to 4.
//
// The hand checks count by parity alone (paritiesMeet). Lessons that meet by the rule meet by parity, so
// what a hand check lets through the guard never refuses.
#pragma once

#include <QString>
#include <QVariantList>

namespace engine
{

// The rule, for lessons of parities w12 and ow12 and bitmaps weeks and oweeks.
bool lessonsMeet(int w12, const QString &weeks, int ow12, const QString &oweeks);

// Teaching weeks of a lesson read once, as a bit per week for the usual short bitmaps.
struct WeekBits {
    QString text;
    quint64 mask = 0;  // bit k-1: week k
    bool fits = true;  // the text has at most 64 characters, so mask says it all
    bool empty = true; // no text, or blanks only: every week (marksEveryWeek)
    static WeekBits from(const QString &text);
    // Whether the two meet every other bitmap alike: the same text or, for short ones, the same weeks
    // marked, both empty or both not.
    bool collidesAs(const WeekBits &o) const
    {
        if (fits != o.fits) return false;
        return fits ? mask == o.mask && empty == o.empty : text == o.text;
    }
};

// The rule for bitmaps read as WeekBits (the scheduler asks it for every pair of week patterns).
bool lessonsMeet(int w12, const WeekBits &weeks, int ow12, const WeekBits &oweeks);

// Whether a bitmap marks every week: it holds nothing but blanks.
bool marksEveryWeek(const QString &weeks);

// The parity-only reading of the hand checks: two lessons meet unless one is for odd and the other for
// even weeks.
bool paritiesMeet(int w12, int ow12);

// The same reading as a condition on the w12 column of the rows a count query reads: appends " and ..."
// (and its bound values) that keeps the rows meeting a lesson of parity w12, or nothing when every row
// does.
void addParityFilter(QString &sql, QVariantList &binds, int w12);

} // namespace engine
// Lists of lessons grow by moving their bytes, not by copying every string.
Q_DECLARE_TYPEINFO(engine::WeekBits, Q_RELOCATABLE_TYPE);
