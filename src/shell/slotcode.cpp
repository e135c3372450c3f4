/*
 * Builds and reads the two-character period codes (day letter, then period character) and treats a
 * list as such codes back to back, always stepping two characters at a time. allslots writes the
 * week as one list. restrictSlots and timeCandidates narrow such a list by an A or B restriction.
 * timeNodes lays the same codes out as tree nodes under each part of each day.
 */
#include "shell/slotcode.h"

#include "shell/kcbcomm.h"

namespace shell
{

namespace
{
// The letter of weekday xq, H for Monday to N for Sunday; the parts of the day take the same letters, H for
// the morning to J for the evening.
QChar letter(int n)
{
    // With n = 1, 71 + 1 = 72 is 'H'; n = 7 gives 'N'.
    return QChar(char16_t(71 + n));
}
} // namespace

QString slotcode(int xq, int jieno)
{
    // Periods past 9 become letters: jieno 10 gives 55 + 10 = 65, 'A', so slotcode(2, 11) is "IB".
    const QChar period = jieno >= 10 ? QChar(char16_t(55 + jieno)) : QChar(char16_t('0' + jieno));
    return QString(letter(xq)) + period;
}

void decodeslot(const QString &code, int &xq, int &jieno)
{
    xq = slotXq(code);
    jieno = slotJieno(code);
}

int slotXq(const QString &code)
{
    return code.isEmpty() ? -71 : code.at(0).unicode() - 71;
}

int slotJieno(const QString &code)
{
    if (code.size() < 2) return 0;
    const int c = code.at(1).unicode();
    // Checked before the digits, since every digit lies below 65.
    if (c >= 65) return c - 55;
    if (c >= '0' && c <= '9') return c - '0';
    return 0;
}

int slotCount(const QString &list)
{
    // An odd trailing character is not counted.
    return int(list.size() / 2);
}

QString slotAt(const QString &list, int k)
{
    return list.mid(2 * k, 2);
}

bool slotIn(const QString &list, const QString &code)
{
    if (code.size() != 2) return false;
    // Steps over whole codes only, so in "H1I2" the straddling "1I" is never found.
    for (qsizetype i = 0; i + 1 < list.size(); i += 2)
        if (list.at(i) == code.at(0) && list.at(i + 1) == code.at(1)) return true;
    return false;
}

QString slotRemove(const QString &list, const QString &code)
{
    QString out;
    out.reserve(list.size());
    for (qsizetype i = 0; i + 1 < list.size(); i += 2) {
        // A code of any other length removes nothing; an odd trailing character of list is
        // dropped.
        if (code.size() == 2 && list.at(i) == code.at(0) && list.at(i + 1) == code.at(1)) continue;
        out += list.at(i);
        out += list.at(i + 1);
    }
    return out;
}

QString allslots(const WeekShape &week)
{
    QString out;
    for (int d = 1; d <= 7; ++d)
        for (int p = 1; p <= week.periodsPerDay(); ++p)
            if (week.hasPeriod(d, p)) out += slotcode(d, p);
    return out;
}

QString allslots(const AppState &st)
{
    return allslots(WeekShape::of(st));
}

QString restrictSlots(const QString &cand, const QString &kind, const QString &list)
{
    if (kind == QLatin1String("A")) {
        // Only the listed codes cand holds: a slot of a day or part switched off is no place to go.
        QString out;
        for (int k = 0; k < slotCount(list); ++k)
            if (const QString code = slotAt(list, k); slotIn(cand, code)) out += code;
        return out;
    }
    if (kind == QLatin1String("B")) {
        QString out = cand;
        for (int k = 0; k < slotCount(list); ++k)
            out = slotRemove(out, slotAt(list, k));
        return out;
    }
    return cand;
}

QString timeCandidates(const QString &times, const QString &allslots)
{
    const QString t = Trim(times);
    // " AH1H2" trims to kind "A" and list "H1H2", keeping those codes the week has; an empty
    // restriction returns the whole week.
    return restrictSlots(allslots, t.left(1), t.mid(1));
}

QList<TimeNode> timeNodes(const WeekShape &week)
{
    static const QString weekdays = QStringLiteral("一二三四五六日");
    QList<TimeNode> nodes;
    for (int d = 1; d <= 7; ++d) {
        bool dayNamed = false; // the weekday is named once, at the first part of the day listed
        for (const WeekShape::Part part : WeekShape::Parts) {
            if (!week.hasPart(d, part)) continue;
            const QString name = WeekShape::partName(part);
            nodes.append({QStringLiteral("A") + letter(d) + letter(static_cast<int>(part)),
                          dayNamed ? QString(6, QLatin1Char(' ')) + name
                                   : QStringLiteral("星期") + weekdays.at(d - 1) + name,
                          true});
            dayNamed = true;
            const WeekShape::Periods periods = week.periodsOf(part);
            // Each part's periods follow its own node, first to last inclusive.
            for (int p = periods.first; p <= periods.last; ++p)
                nodes.append({slotcode(d, p), QStringLiteral("第%1节").arg(p), false});
        }
    }
    return nodes;
}

} // namespace shell
