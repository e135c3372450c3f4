// WeekShape: the periods and day patterns of a timetable's week, as a value. A scheduling run takes it once
// at its start, so a command that opens another timetable while the run yields changes nothing for it; the
// properties of a timetable hold the week they would save against the lessons placed.
#pragma once

#include <QString>

namespace shell
{

struct AppState;

struct WeekShape {
    int js1 = 0;     // periods of the morning
    int js2 = 0;     // periods of the afternoon
    int js3 = 0;     // periods of the evening
    QString days[8]; // day patterns, 1 = Monday: one "0"/"1" for the morning, afternoon and evening
    int ndays = 0;   // the last weekday whose pattern holds a "1"
    int periodsPerDay() const { return js1 + js2 + js3; }
    // Period p of weekday xq (1 = Monday) is one the week has: it lies in a part of the day that has
    // periods, and that part is on for that day.
    bool hasPeriod(int xq, int p) const;
    // Every period of the block of js periods from jieno on weekday xq is one the week has.
    bool holds(int xq, int jieno, int js) const;
    // The same periods on the same days (the columns shown follow from them).
    bool samePeriods(const WeekShape &other) const;
    // The week of the open timetable.
    static WeekShape of(const AppState &st);
};

} // namespace shell
