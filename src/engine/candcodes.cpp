/*
 * Decodes two-character slot lists into Code values and applies a lesson's candidate filters to
 * them: the time restriction, the busy mask, the custom rule, the once-a-day removal and the start
 * cut. Each filter keeps the codes in their order, either in place or written into an output
 * vector. decomposeFirst runs before a scheduling run and splits conditions first when the
 * timetable is still in state 0.
 */
#include "engine/candcodes.h"

#include <algorithm>

#include "engine/candidates.h"
#include "engine/occupancy.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"

namespace engine
{

QVector<Code> toCodes(const QString &list)
{
    QVector<Code> out;
    out.reserve(list.size() / 2);
    // A trailing odd character is dropped, so a list of five characters gives two codes.
    for (qsizetype i = 0; i + 1 < list.size(); i += 2) {
        Code c;
        c.c0 = list.at(i).unicode();
        c.c1 = list.at(i + 1).unicode();
        // As slotXq/slotJieno read it; only a letter from "A" on or a digit is what slotcode() writes.
        c.xq = int(c.c0) - 71;
        const bool digit = c.c1 >= u'0' && c.c1 <= u'9';
        // A digit gives its own value, so "3" gives p 3 with canon true. Any other character below
        // 65 gives p 0 with canon false, so such a code never matches a weekday and period in a
        // mask or a CandSet.
        c.p = c.c1 >= 65 ? int(c.c1) - 55 : digit ? int(c.c1) - '0' : 0;
        c.canon = c.c1 >= 65 || digit;
        out.append(c);
    }
    return out;
}

QVector<Code> timeCandidateCodes(const QString &times, const QVector<Code> &week)
{
    const QString t = shell::Trim(times);
    // A restriction starting with neither A nor B allows the whole week. "A" keeps the listed
    // codes that lie in the week, in the list's order. "B" keeps the week's codes that are not
    // listed, in the week's order.
    if (!t.startsWith(QLatin1Char('A')) && !t.startsWith(QLatin1Char('B'))) return week;
    const QVector<Code> listed = toCodes(t.mid(1));
    QVector<Code> out;
    if (t.startsWith(QLatin1Char('A'))) {
        for (const Code &c : listed)
            if (week.contains(c)) out.append(c);
        return out;
    }
    for (const Code &c : week)
        if (!listed.contains(c)) out.append(c);
    return out;
}

void keepUnmasked(const QVector<Code> &list, const BusyMask &mask, QVector<Code> &out)
{
    // Sizes out to the upper bound, copies the kept codes forward and then shrinks out to the
    // number written. Non-canonical codes are always kept because the mask cannot address them.
    out.resize(list.size());
    Code *kept = out.data();
    for (const Code &c : list)
        if (!c.canon || !mask.has(c.xq, c.p)) *kept++ = c;
    out.resize(kept - out.constData());
}

void applyRuleCodes(QVector<Code> &cand, const QString &ruleTimes)
{
    // The kind is the first character, and the rest is trimmed before decoding.
    if (ruleTimes.isEmpty()) return;
    const QString kind = ruleTimes.left(1);
    const QVector<Code> list = toCodes(shell::Trim(ruleTimes.mid(1)));
    if (kind == QLatin1String("A")) {
        QVector<Code> out;
        for (const Code &c : list)
            if (cand.contains(c)) out.append(c);
        cand = out;
    } else if (kind == QLatin1String("B")) {
        cand.erase(std::remove_if(cand.begin(), cand.end(), [&](const Code &c) { return list.contains(c); }),
                   cand.end());
    }
}

void removeDays(QVector<Code> &cand, const QVector<int> *days, int periods)
{
    // Codes outside periods 1..periods, and non-canonical codes, stay even on a listed weekday.
    if (!days) return;
    cand.erase(std::remove_if(cand.begin(), cand.end(),
                              [&](const Code &x) {
                                  return x.canon && x.p >= 1 && x.p <= periods && days->contains(x.xq);
                              }),
               cand.end());
}

void startCutCodes(const shell::WeekShape &week, int js, QVector<Code> &cand)
{
    // Drops every code before the first one whose period is the cut period. With periods 3,4,1,2
    // and a wanted period of 1, the list becomes 1,2. If no code has that period, the list is
    // unchanged.
    const int wanted = startCutPeriod(week, js);
    if (wanted == 0) return;
    for (qsizetype k = 0; k < cand.size(); ++k)
        if (cand.at(k).p == wanted) {
            cand.remove(0, k);
            return;
        }
}

bool decomposeFirst(shell::AppState &st, shell::Progress *progress,
                    const std::function<bool(shell::AppState &, shell::Progress *)> &split, bool &windowOpen)
{
    windowOpen = false;
    if (st.curzt != 0) return true;
    if (!st.ask(QStringLiteral("尚没有分解条件，您确定现在就分解条件吗？"))) return false;
    // Only the wrapper reaches split, so a close issued during the decomposition does not close
    // the window.
    KeepOpen keep(progress);
    if (!split(st, progress ? &keep : nullptr)) {
        if (progress) progress->close();
        return false;
    }
    // True only when a window exists and the split succeeded.
    windowOpen = progress != nullptr;
    return true;
}

} // namespace engine
