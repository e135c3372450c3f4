#include "djcodes.h"

#include "kcbcomm.h"

namespace conditions
{

using shell::ansilen;
using shell::Trim;

QString nameidItem(const QString &name, qint64 id)
{
    return name + QString(50, QLatin1Char(' ')) + QString::number(id);
}

QString nameidName(const QString &item)
{
    return item.left(50).trimmed();
}

int nameidId(const QString &item)
{
    return shell::ValInt(item.right(10));
}

QString idlist(const QList<int> &ids)
{
    if (ids.isEmpty()) return QString();
    QString s = QStringLiteral(":");
    for (int id : ids)
        s += QString::number(id) + QLatin1Char(':');
    return s;
}

bool idlistHas(const QString &list, int id)
{
    return list.contains(QLatin1Char(':') + QString::number(id) + QLatin1Char(':'));
}

QString joinNames(const QStringList &names)
{
    QString s = names.join(QStringLiteral("、"));
    if (ansilen(s) > 250) s = s.left(125);
    return s;
}

QString patternDigits(const QString &maskedText)
{
    QString s = maskedText;
    s.remove(QLatin1Char('_'));
    s.remove(QLatin1Char(' '));
    return s;
}

std::optional<QString> patternMasked(const QString &stored)
{
    const QString t = Trim(stored);
    if (t.size() > 7) return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return t + QString(7 - t.size(), QLatin1Char('_'));
}

namespace
{
struct Range {
    int start;
    int end;
};

// The leading number of the part, then, when it holds a "-", the leading number after its first "-".
Range readRange(const QString &part)
{
    Range r;
    r.start = shell::ValInt(part);
    const qsizetype dash = part.indexOf(QLatin1Char('-'));
    r.end = dash >= 0 ? shell::ValInt(part.mid(dash + 1)) : r.start;
    return r;
}
} // namespace

std::optional<QString> parseWeeks(const QString &typed, int weeks)
{
    const QString t = Trim(typed);
    if (weeks < 0) weeks = 0;
    if (t.isEmpty()) return QString(weeks, QLatin1Char('1'));

    QString first = t;
    QString second;
    bool hasSecond = false;
    for (const QString &sep : {QStringLiteral("/"), QStringLiteral("，"), QStringLiteral(",")}) {
        const qsizetype at = t.indexOf(sep);
        if (at >= 0) {
            first = t.left(at);
            second = t.mid(at + sep.size());
            hasSecond = true;
            break;
        }
    }
    QList<Range> ranges;
    const Range a = readRange(first);
    if (a.start > a.end || a.end > weeks) return std::nullopt;
    ranges << a;
    if (hasSecond) {
        const Range b = readRange(second);
        if (b.start < a.end) return std::nullopt;
        if (b.start > b.end || b.end > weeks) return std::nullopt;
        ranges << b;
    }
    QString bits(weeks, QLatin1Char('0'));
    for (const Range &r : ranges) {
        if (r.start < 1) continue; // a range from week 0 or below marks nothing
        for (int k = r.start; k <= r.end; ++k)
            bits[k - 1] = QLatin1Char('1');
    }
    return bits;
}

RoomRestriction buildRoomsCode(int mode, const QString &modeText, const QList<TickedNode> &ticked)
{
    RoomRestriction r;
    r.code = mode == 0 ? QStringLiteral("C") : mode == 1 ? QStringLiteral("A:") : QStringLiteral("B:");
    r.text = modeText;
    if (mode > 0) {
        for (const TickedNode &n : ticked) {
            if (n.key.startsWith(QLatin1Char('A'))) continue;
            r.code += n.key.mid(1) + QLatin1Char(':');
            r.text += n.text + QStringLiteral("、");
        }
    }
    if (r.code == QLatin1String("A:") || r.code == QLatin1String("B:")) r.code = QStringLiteral("C");
    if (r.text.endsWith(QStringLiteral("、"))) r.text.chop(1);
    if (ansilen(r.text) > 250) r.text = r.text.left(125);
    if (r.code == QLatin1String("C")) r.text = QStringLiteral("没有限定。");
    if (mode == 3) {
        r.code = QStringLiteral("D");
        r.text = QStringLiteral("不安排课室");
    }
    return r;
}

QString buildTimesCode(int mode, const QList<TickedNode> &ticked)
{
    QString code = mode == 0 ? QStringLiteral("C") : mode == 1 ? QStringLiteral("A") : QStringLiteral("B");
    if (mode > 0) {
        for (const TickedNode &n : ticked)
            if (!n.key.startsWith(QLatin1Char('A'))) code += n.key;
    }
    if (code == QLatin1String("A") || code == QLatin1String("B")) code = QStringLiteral("C");
    return code;
}

bool timesHasSlot(const QString &timesCode, const QString &slot)
{
    for (qsizetype i = 1; i + 1 < timesCode.size(); i += 2)
        if (timesCode.mid(i, 2) == slot) return true;
    return false;
}

namespace
{
int digitSum(const QString &pattern)
{
    int sum = 0;
    for (QChar c : Trim(pattern))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) sum += c.unicode() - '0';
    return sum;
}
} // namespace

bool capacityOk(const QString &timesCode, const QString &every, const QString &odd, const QString &even)
{
    if (!timesCode.startsWith(QLatin1Char('A'))) return true;
    const double listed = (timesCode.size() - 1) / 2.0;
    const double needed = digitSum(every) + digitSum(odd) / 2.0 + digitSum(even) / 2.0;
    return needed <= listed;
}

} // namespace conditions
