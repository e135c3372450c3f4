// radioSetsApart: clicks through the two radio sets of the period-search window (the kind 班别/教师/课室 and
// 有课/无课) and checks after each click that exactly the button clicked last in each set is checked.
#pragma once

#include <QRadioButton>

#include "reports/ui/findks.h"

namespace testing
{

// The indexes of the checked buttons of a set.
template <size_t N> QList<int> checkedOf(const std::array<QRadioButton *, N> &set)
{
    QList<int> on;
    for (int i = 0; i < int(N); ++i)
        if (set[i]->isChecked()) on << i;
    return on;
}

// Empty when every click left each set, and the window's choice, as clicked; otherwise what went wrong first.
inline QString radioSetsApart(reports::findks &w)
{
    struct Click {
        bool kind; // a kind (Option1), else 有课/无课 (Option2)
        int index;
    };
    int kind = w.kslx, mode = w.ksmode;
    for (const Click c :
         {Click{true, 1}, Click{false, 1}, Click{true, 2}, Click{true, 0}, Click{false, 0}, Click{true, 1}}) {
        (c.kind ? w.Option1[c.index] : w.Option2[c.index])->click();
        (c.kind ? kind : mode) = c.index;
        const QList<int> kinds = checkedOf(w.Option1), modes = checkedOf(w.Option2);
        if (kinds != QList<int>{kind} || modes != QList<int>{mode} || w.kslx != kind || w.ksmode != mode)
            return QStringLiteral("after clicking %1 %2: kinds checked %3, modes checked %4")
                .arg(c.kind ? "kind" : "mode")
                .arg(c.index)
                .arg(kinds.size())
                .arg(modes.size());
    }
    return QString();
}

} // namespace testing
