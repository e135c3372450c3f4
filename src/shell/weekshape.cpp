/*
 * Answers every question about a timetable's week from three period counts and seven day patterns.
 * periodsOf turns a part of the day into a run of period numbers counted from the first morning
 * period. partOf finds the run a period falls in. hasPart reads the day's pattern character for
 * that part. hasPeriod, holds and periodsOn are built on these. of copies the week out of
 * AppState, and applyTo writes it back, calling weekChanged only when the periods or day patterns
 * differ from what the state held.
 */
#include "shell/weekshape.h"

#include <algorithm>

#include "shell/appstate.h"

namespace shell
{

QString WeekShape::partName(Part part)
{
    switch (part) {
    case Part::Morning:
        return QStringLiteral("上午");
    case Part::Afternoon:
        return QStringLiteral("下午");
    case Part::Evening:
        return QStringLiteral("晚上");
    case Part::None:
        break;
    }
    return {};
}

WeekShape::Periods WeekShape::periodsOf(Part part) const
{
    switch (part) {
    case Part::Morning:
        // With js1=4, js2=4, js3=2 the parts are morning 1..4, afternoon 5..8 and evening 9..10. A
        // part with no periods comes out empty, for example an afternoon of 0 gives {5,4}.
        return {1, js1};
    case Part::Afternoon:
        return {js1 + 1, js1 + js2};
    case Part::Evening:
        return {js1 + js2 + 1, js1 + js2 + js3};
    case Part::None:
        break;
    }
    return {};
}

WeekShape::Part WeekShape::partOf(int p) const
{
    for (const Part part : Parts)
        if (periodsOf(part).contains(p)) return part;
    return Part::None;
}

bool WeekShape::hasPart(int xq, Part part) const
{
    if (xq < 1 || xq > 7 || part == Part::None || periodsOf(part).isEmpty()) return false;
    // Asked for every cell of every week drawn: read in place, not through a copy of the letter.
    const qsizetype at = static_cast<int>(part) - 1;
    return at < days[xq].size() && days[xq].at(at) == u'1';
}

int WeekShape::periodsOn(int xq) const
{
    int n = 0;
    for (const Part part : Parts)
        if (hasPart(xq, part)) n += periodsOf(part).count();
    return n;
}

bool WeekShape::hasPeriod(int xq, int p) const
{
    return hasPart(xq, partOf(p));
}

bool WeekShape::inOnePart(int jieno, int js) const
{
    const Part first = partOf(jieno);
    // With js1=4, a block at period 3 of length 2 ends at 4, still in the morning, so the result
    // is true. Length 3 ends at 5, in the afternoon, so it is false. A length of 0 or less is
    // checked as 1.
    return first != Part::None && partOf(jieno + std::max(js, 1) - 1) == first;
}

bool WeekShape::holds(int xq, int jieno, int js) const
{
    // A block counts at least its first period.
    for (int p = jieno; p <= jieno + std::max(js, 1) - 1; ++p)
        if (!hasPeriod(xq, p)) return false;
    return true;
}

bool WeekShape::samePeriods(const WeekShape &other) const
{
    if (js1 != other.js1 || js2 != other.js2 || js3 != other.js3) return false;
    for (int d = 1; d <= 7; ++d)
        if (days[d] != other.days[d]) return false;
    return true;
}

WeekShape WeekShape::of(const AppState &st)
{
    WeekShape w;
    w.js1 = st.js1;
    w.js2 = st.js2;
    w.js3 = st.js3;
    for (int d = 1; d <= 7; ++d)
        w.days[d] = st.days[d];
    w.ndays = st.ndays;
    return w;
}

void WeekShape::applyTo(AppState &st) const
{
    // The comparison is taken before the fields are overwritten, because of(st) reads the very
    // state being replaced.
    const bool reshaped = !samePeriods(of(st));
    st.js1 = js1;
    st.js2 = js2;
    st.js3 = js3;
    for (int d = 1; d <= 7; ++d)
        st.days[d] = days[d];
    // A count of 0 or less leaves ndays as it was, so the weekday columns of the previous week
    // stay.
    if (const int n = computeNdays(st); n > 0) st.ndays = n;
    if (reshaped) st.weekChanged();
}

} // namespace shell
