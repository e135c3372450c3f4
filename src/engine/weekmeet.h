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

// The same for bitmaps of at most 64 weeks held as bits (bit k-1: week k); everyWeek for a bitmap that
// marks every week (marksEveryWeek).
bool lessonsMeet(int w12, quint64 weeks, bool everyWeek, int ow12, quint64 oweeks, bool oEveryWeek);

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
