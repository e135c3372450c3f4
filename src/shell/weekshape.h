// WeekShape: the periods and day patterns of a timetable's week, as a value, and the one answer to the
// questions about it: which periods each part of the day has, which part of the day a period is in, whether a
// weekday has a period, whether a block of periods stays inside one part of the day or lies in the week at
// all. Whatever lists, labels, paints or counts the parts of the day builds from it. A scheduling run takes
// it once at its start, so a command that opens another timetable while the run yields changes nothing for
// it; the properties of a timetable hold the week they would save against the lessons placed.
#pragma once

#include <QString>

namespace shell
{

struct AppState;

struct WeekShape {
    // The parts of the day, in the order of the day pattern's characters; None for a period number the day
    // does not have.
    enum class Part { None, Morning, Afternoon, Evening };
    // The three parts in the order of the day.
    static constexpr Part Parts[3] = {Part::Morning, Part::Afternoon, Part::Evening};
    // The part's name: 上午, 下午, 晚上 (empty for None).
    static QString partName(Part part);

    // Periods first..last, counted from the first morning period; empty when last < first.
    struct Periods {
        int first = 1;
        int last = 0;
        bool isEmpty() const { return last < first; }
        int count() const { return isEmpty() ? 0 : last - first + 1; }
        bool contains(int p) const { return p >= first && p <= last; }
    };

    int js1 = 0;     // periods of the morning
    int js2 = 0;     // periods of the afternoon
    int js3 = 0;     // periods of the evening
    QString days[8]; // day patterns, 1 = Monday: one "0"/"1" for the morning, afternoon and evening
    int ndays = 0;   // the last weekday whose pattern holds a "1"
    int periodsPerDay() const { return js1 + js2 + js3; }
    // The periods of a part of the day: the morning 1..js1, the afternoon js1+1..js1+js2, the evening
    // js1+js2+1..js1+js2+js3; empty for a part without periods and for None.
    Periods periodsOf(Part part) const;
    // The part of the day period p (counted from the first morning period) falls in; None for a period
    // before the first or after the last of the day.
    Part partOf(int p) const;
    // Weekday xq (1 = Monday) has the part: the part has periods and the day's pattern switches it on.
    bool hasPart(int xq, Part part) const;
    // The periods weekday xq has, all its parts together.
    int periodsOn(int xq) const;
    // Period p of weekday xq (1 = Monday) is one the week has: it lies in a part of the day that has
    // periods, and that part is on for that day.
    bool hasPeriod(int xq, int p) const;
    // A block of js periods from jieno stays inside one part of the day (a block counts at least its first
    // period).
    bool inOnePart(int jieno, int js) const;
    // Every period of the block of js periods from jieno on weekday xq is one the week has.
    bool holds(int xq, int jieno, int js) const;
    // The same periods on the same days (the columns shown follow from them).
    bool samePeriods(const WeekShape &other) const;
    // The week of the open timetable.
    static WeekShape of(const AppState &st);
    // Makes this the open timetable's week: its periods and day patterns, and the weekday columns shown (a
    // week without any teaching day keeps those of the one before). A change of its shape raises the week's
    // change count, so that the windows showing it lay themselves out again.
    void applyTo(AppState &st) const;
};

} // namespace shell
