/*
 * Reads the scheduling options from settings and provides text-based helpers for slot lists:
 * removing evening periods, applying a custom rule, cutting at a start period and checking that a
 * block is free. It also decides which courses count as PE and which course's rule applies.
 */
#include "engine/candidates.h"

#include <QVariant>

#include "engine/rules.h"
#include "engine/slotcode.h"
#include "shell/kcbcomm.h"
#include "shell/options.h"

namespace engine
{

SchedOptions SchedOptions::read(const platform::Settings &settings)
{
    auto val = [&](const char *key, const char *def) {
        return shell::Val(shell::option(settings, QString::fromLatin1(key), QString::fromLatin1(def)));
    };
    SchedOptions o;
    // Each flag becomes 0 or 1. Any value other than 1 means off, except MoreADay, where any
    // nonzero value means on. TykNum stays an integer. NotNight and TykNight default to on.
    o.autoRule2 = val("AutoRule2", "0") == 1 ? 1 : 0;
    o.useRule = val("UseRule", "0") == 1 ? 1 : 0;
    o.tykNum = shell::ValInt(shell::option(settings, QStringLiteral("TykNum"), QStringLiteral("0")));
    o.notNight = val("NotNight", "1") == 1 ? 1 : 0;
    o.sckAfterJsk = val("SckAfterJsk", "0") == 1 ? 1 : 0;
    o.moreADay = val("MoreADay", "0") == 0 ? 0 : 1;
    o.nearOpt = shell::nearOption(settings) ? 1 : 0;
    o.tykNight = val("TykNight", "1") == 1 ? 1 : 0;
    return o;
}

bool isPeLesson(const QString &lesson, int kid)
{
    // A course whose id equals kPeCourseId counts as PE here only by its name, while ruleCourse
    // groups it from kPeCourseId up.
    return lesson.contains(QStringLiteral("体育")) || kid > kPeCourseId;
}

QString removeEvening(const shell::WeekShape &week, const QString &cand)
{
    QString out;
    for (int k = 0; k < slotCount(cand); ++k) {
        const QString code = slotAt(cand, k);
        if (week.partOf(slotJieno(code)) != shell::WeekShape::Part::Evening) out += code;
    }
    return out;
}

QString applyRule(const QString &cand, const QString &ruleTimes)
{
    if (ruleTimes.isEmpty()) return cand;
    return shell::restrictSlots(cand, ruleTimes.left(1), shell::Trim(ruleTimes.mid(1)));
}

int ruleCourse(int kid)
{
    // Every id from kPeCourseId up shares one rule entry.
    return kid >= kPeCourseId ? kPeCourseId : kid;
}

int startCutPeriod(const shell::WeekShape &week, int js)
{
    using Part = shell::WeekShape::Part;
    const shell::WeekShape::Periods morning = week.periodsOf(Part::Morning);
    const shell::WeekShape::Periods afternoon = week.periodsOf(Part::Afternoon);
    // Only js 4 with at least four morning periods, or js 3 with exactly three afternoon periods,
    // gets a start period. For example, morning periods 1..4 and js 4 give 1. The value 0 means no
    // cut.
    if (js == 4 && morning.count() >= 4) return morning.first;
    if (js == 3 && afternoon.count() == 3) return afternoon.first;
    return 0;
}

QString startCuts(const shell::WeekShape &week, int js, const QString &cand)
{
    const int wanted = startCutPeriod(week, js);
    if (wanted == 0) return cand;
    for (int k = 0; k < slotCount(cand); ++k)
        if (slotJieno(slotAt(cand, k)) == wanted) return cand.mid(2 * k);
    return cand;
}

bool blockFree(const QString &cand, int xq, int jieno, int js)
{
    // Every period jieno..jieno+js-1 must be in the list. A js of 0 or less returns true.
    for (int q = jieno; q <= jieno + js - 1; ++q)
        if (!slotIn(cand, slotcode(xq, q))) return false;
    return true;
}

} // namespace engine
