#include "conditions/djcodes.h"

#include "shell/idlist.h"
#include "shell/kcbcomm.h"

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
    return shell::nameText(item.left(50));
}

int nameidId(const QString &item)
{
    return shell::ValInt(item.right(10));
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

// A whole number of blanks-trimmed digits, or -1 when the text is anything else.
int weekNumber(const QString &text)
{
    const QString t = Trim(text);
    if (t.isEmpty() || t.size() > 6) return -1;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    return t.toInt();
}

// One item: a week ("5") or a range of weeks ("3-18"), blanks allowed around the numbers.
std::optional<Range> readRange(const QString &item)
{
    const qsizetype dash = item.indexOf(QLatin1Char('-'));
    const int start = weekNumber(dash < 0 ? item : item.left(dash));
    const int end = dash < 0 ? start : weekNumber(item.mid(dash + 1));
    if (start < 0 || end < 0) return std::nullopt;
    return Range{start, end};
}
} // namespace

// The teaching weeks are typed as items separated by ",", "，" or "/", in any mix: each item is one week
// ("5") or a range of weeks ("3-18"). The items go forward through the term: each starts in or after the
// week where the one before it ends ("1-4,4-6" is allowed), each ends no earlier than it starts, and every
// week lies between 1 and the term's last week. The text is read whole or not at all: an item that is
// not such a number or range (letters, an empty item, a fraction, a week 0) makes the whole text an error,
// so that the weeks stored always say what the text says. Empty text stands for every week of the term.
std::optional<QString> parseWeeks(const QString &typed, int weeks)
{
    const QString t = Trim(typed);
    if (weeks < 0) weeks = 0;
    if (t.isEmpty()) return QString(weeks, QLatin1Char('1'));

    QString separated = t;
    separated.replace(QStringLiteral("，"), QStringLiteral(","));
    separated.replace(QLatin1Char('/'), QLatin1Char(','));
    QString bits(weeks, QLatin1Char('0'));
    int lastEnd = 1;
    for (const QString &item : separated.split(QLatin1Char(','))) {
        const std::optional<Range> r = readRange(item);
        if (!r || r->start < lastEnd || r->start > r->end || r->end > weeks) return std::nullopt;
        for (int k = r->start; k <= r->end; ++k)
            bits[k - 1] = QLatin1Char('1');
        lastEnd = r->end;
    }
    return bits;
}

RoomRestriction buildRoomsCode(int mode, const QString &modeText, const QList<TickedNode> &ticked)
{
    RoomRestriction r;
    r.text = modeText;
    shell::IdList rooms;
    if (mode > 0) {
        for (const TickedNode &n : ticked) {
            // Room nodes are keyed "B" and the room's id; the others stand for a kind of room.
            bool isRoom = false;
            const int id = n.key.startsWith(QLatin1Char('A')) ? 0 : n.key.mid(1).toInt(&isRoom);
            if (!isRoom || !rooms.add(id)) continue;
            r.text += n.text + QStringLiteral("、");
        }
    }
    r.code = rooms.isEmpty() ? QStringLiteral("C")
                             : (mode == 1 ? QStringLiteral("A") : QStringLiteral("B")) + rooms.text();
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
