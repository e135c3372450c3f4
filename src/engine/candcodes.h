// candcodes: a lesson's candidate slots as decoded codes, the fast membership test the schedulers use,
// and the list operations both schedulers share (busy removal, custom rules).
#pragma once

#include <QString>
#include <QVector>
#include <functional>

#include "shell/progress.h"
#include "shell/weekshape.h"

namespace shell
{
struct AppState;
}

namespace engine
{

struct BusyMask;

// One candidate code with its decoded weekday and period; canon tells whether the code is the one
// slotcode() writes for them (only such codes can equal a code built from a weekday and a period).
struct Code {
    char16_t c0 = 0, c1 = 0;
    int xq = 0, p = 0;
    bool canon = false;
    bool operator==(const Code &o) const { return c0 == o.c0 && c1 == o.c1; }
};

// The two-character codes of a slot list, in order.
QVector<Code> toCodes(const QString &list);

// timeCandidates on decoded codes: the time restriction's candidates among the teaching week's codes
// (toCodes of allslots).
QVector<Code> timeCandidateCodes(const QString &times, const QVector<Code> &week);

// Membership of the codes of one candidate list, by weekday and period.
struct CandSet {
    quint64 bits[16] = {};
    const QVector<Code> *codes = nullptr;
    void build(const QVector<Code> &list)
    {
        codes = &list;
        for (quint64 &b : bits)
            b = 0;
        for (const Code &c : list)
            if (c.canon && c.xq >= 0 && c.xq < 16 && c.p >= 0 && c.p < 64) bits[c.xq] |= quint64(1) << c.p;
    }
    // Inline: the schedulers ask this for every slot of every room.
    bool has(int xq, int p) const
    {
        if (xq >= 0 && xq < 16 && p >= 0 && p < 64) return (bits[xq] >> p) & 1;
        for (const Code &c : *codes)
            if (c.canon && c.xq == xq && c.p == p) return true;
        return false;
    }
    // Every period jieno..jieno+js-1 of weekday xq is a candidate: the lesson's later periods are free too.
    bool hasBlock(int xq, int jieno, int js) const
    {
        for (int p = jieno; p <= jieno + js - 1; ++p)
            if (!has(xq, p)) return false;
        return true;
    }
};

// out becomes the codes of list the mask does not mark busy, in their order.
void keepUnmasked(const QVector<Code> &list, const BusyMask &mask, QVector<Code> &out);

// The custom rule: "A" keeps the rule's codes that are still candidates, in the rule's order; "B" removes
// the rule's codes; anything else leaves the list alone.
void applyRuleCodes(QVector<Code> &cand, const QString &ruleTimes);

// Once a day: drops every period 1..periods of the weekdays listed (those already holding a placed lesson
// of the same course for the same classes); nothing when days is null.
void removeDays(QVector<Code> &cand, const QVector<int> *days, int periods);

// The start cuts (startCuts) on decoded codes.
void startCutCodes(const shell::WeekShape &week, int js, QVector<Code> &cand);

// Forwards everything but the closing: the decomposition's progress window stays open into the run.
struct KeepOpen : shell::Progress {
    shell::Progress *to;
    explicit KeepOpen(shell::Progress *p) : to(p) {}
    void show() override { to->show(); }
    void setLabel(const QString &t) override { to->setLabel(t); }
    void setBar(int v) override { to->setBar(v); }
    void setBar2(int v) override { to->setBar2(v); }
    void setBar2Visible(bool v) override { to->setBar2Visible(v); }
    void letEventLoopRun() override { to->yield(); }
    bool yieldAtEveryPoint() const override { return to->yieldAtEveryPoint(); }
};

// The start of a run on a timetable still in state 0: asks, then decomposes with split. The progress
// window stays open from the decomposition into the run (its clock keeps counting); windowOpen tells
// whether it is. False when the user said No or the decomposition failed (the window is then closed).
bool decomposeFirst(shell::AppState &st, shell::Progress *progress,
                    const std::function<bool(shell::AppState &, shell::Progress *)> &split, bool &windowOpen);

} // namespace engine
