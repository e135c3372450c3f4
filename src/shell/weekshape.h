// WeekShape: the periods and day patterns of a timetable's week, as a value, and the one answer to the
// questions about it: which part of the day a period is in, whether a weekday has a period, whether a block
// of periods stays inside one part of the day or lies in the week at all. A scheduling run takes it once at
// its start, so a command that opens another timetable while the run yields changes nothing for it; the
// properties of a timetable hold the week they would save against the lessons placed.
#pragma once

#include <QString>

namespace shell
{

struct AppState;

struct WeekShape {
    // The parts of the day, in the order of the day pattern's characters; None for a period number the day
    // does not have.
    enum class Part { None, Morning, Afternoon, Evening };

    int js1 = 0;     // periods of the morning
    int js2 = 0;     // periods of the afternoon
    int js3 = 0;     // periods of the evening
    QString days[8]; // day patterns, 1 = Monday: one "0"/"1" for the morning, afternoon and evening
    int ndays = 0;   // the last weekday whose pattern holds a "1"
    int periodsPerDay() const { return js1 + js2 + js3; }
    // The part of the day period p (counted from the first morning period) falls in.
    Part partOf(int p) const;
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
