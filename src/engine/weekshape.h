// WeekShape: the periods and day patterns of a timetable's week, as a value. A scheduling run takes it once
// at its start, so a command that opens another timetable while the run yields changes nothing for it.
#pragma once

#include <QString>

namespace shell
{
struct AppState;
}

namespace engine
{

struct WeekShape {
    int js1 = 0;     // periods of the morning
    int js2 = 0;     // periods of the afternoon
    int js3 = 0;     // periods of the evening
    QString days[8]; // day patterns, 1 = Monday: one "0"/"1" for the morning, afternoon and evening
    int ndays = 0;   // the last weekday whose pattern holds a "1"
    int periodsPerDay() const { return js1 + js2 + js3; }
    // The week of the open timetable.
    static WeekShape of(const shell::AppState &st);
};

} // namespace engine
