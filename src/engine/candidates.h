// candidates: the options the scheduler reads and the steps that turn one lesson's time restriction into
// its candidate start slots, with the per-slot part-of-day and block tests.
#pragma once

#include <QString>

#include "engine/slotcode.h"
#include "shell/weekshape.h"

namespace platform
{
class Settings;
}
namespace shell
{
struct AppState;
}

namespace engine
{

// The scheduler's options (section "Option"), read once per run with the scheduler's own defaults.
struct SchedOptions {
    int autoRule2 = 0;   // spacing test ChkSpread
    int useRule = 0;     // custom rules of table rule
    int tykNum = 0;      // > 0: at most that many PE lessons of one course at one slot
    int notNight = 1;    // no lesson in the evening
    int sckAfterJsk = 0; // practical lessons after a lecture of their course
    int moreADay = 0;    // 0: once a day per type, course and class set
    int nearOpt = 1;     // 1: freely chosen rooms lie in the lesson's area
    int tykNight = 1;    // no PE lesson in the evening
    static SchedOptions read(const platform::Settings &settings);
};

// A PE lesson: its course name contains "体育" or its course id lies above the boys' PE pseudo-course
// (kPeCourseId). Condition entry gives the id 20000 only to the course "<体育男>", whose name the first test
// already catches; girls' PE (30000) may carry any course text, so the id test is what finds it.
bool isPeLesson(const QString &lesson, int kid);

// Step 1, the time restriction within the teaching week, is timeCandidates (engine/slotcode.h).
// Steps 2 and 3: cand without its evening slots.
QString removeEvening(const shell::WeekShape &week, const QString &cand);
// Step 6 for a rule's times: "A" keeps the rule's codes that are in cand, in the rule's order; "B"
// removes the rule's codes; anything else (or an empty text) leaves cand alone.
QString applyRule(const QString &cand, const QString &ruleTimes);
// The course whose custom rule binds a lesson of course kid: every PE pseudo-course (ids from kPeCourseId
// on) shares the rule of kPeCourseId.
int ruleCourse(int kid);
// Start cuts. A lesson of four periods in a morning of four or more, or of three in an afternoon of exactly
// three, is meant to fill that part of the day from its first period: started anywhere else it would leave
// one or two periods over that hardly any lesson can use. So its list begins at the first code of that
// period (period 1, or the first afternoon period); the codes ahead of it are given up, the later codes of
// other periods stay as fallbacks. startCutPeriod: that period for a lesson of js periods, 0 when the
// lesson takes no cut.
int startCutPeriod(const shell::WeekShape &week, int js);
QString startCuts(const shell::WeekShape &week, int js, const QString &cand);
// Step 10: every period jieno..jieno+js-1 of weekday xq is in cand.
bool blockFree(const QString &cand, int xq, int jieno, int js);

} // namespace engine
