// djcodes: the value formats of the condition form (dj = "登记", registration): nameid items, class id
// lists, joined names, lesson patterns, teaching weeks, room and time restriction codes, and the capacity
// test of a time restriction.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace conditions
{

// A list item that stands for a record: its name, 50 blanks and its id.
QString nameidItem(const QString &name, qint64 id);
// The name: the first 50 characters, trimmed.
QString nameidName(const QString &item);
// The id: the number in the last 10 characters (0 when they hold none).
int nameidId(const QString &item);

// Class names joined by "、"; a text wider than 250 bytes is cut to its first 125 characters.
QString joinNames(const QStringList &names);

// The digits of a masked pattern field, without its "_" places and blanks ("2_2____" -> "22").
QString patternDigits(const QString &maskedText);
// The text a masked field of seven places shows for a stored pattern ("22" -> "22_____"); an empty
// optional when it cannot be shown (more than seven characters or anything but digits).
std::optional<QString> patternMasked(const QString &stored);

// Teaching weeks as typed ("1-16", "5", "1-8,10-16", "1-8/10-16,18") to a weekbits text of `weeks`
// characters; an empty optional when the text breaks a rule or cannot be read whole (the caller reports it).
std::optional<QString> parseWeeks(const QString &typed, int weeks);

// A ticked node of the room or time tree: its key and its text.
struct TickedNode {
    QString key;
    QString text;
};

// The room restriction: mode 0 none, 1 only in, 2 not in, 3 no room. modeText is the mode combo's text.
struct RoomRestriction {
    QString code; // roomscode
    QString text; // as shown in the lists (roomc)
};
RoomRestriction buildRoomsCode(int mode, const QString &modeText, const QList<TickedNode> &ticked);

// The time restriction: mode 0 none, 1 only at, 2 not at; ticked period nodes in tree order.
QString buildTimesCode(int mode, const QList<TickedNode> &ticked);

// Whether the slot list behind a time code's letter holds the whole two-character code slot.
bool timesHasSlot(const QString &timesCode, const QString &slot);

// Whether an "A" time code lists at least as many periods as the patterns need (odd and even weeks count
// half). Codes of other kinds always pass.
bool capacityOk(const QString &timesCode, const QString &every, const QString &odd, const QString &even);

} // namespace conditions
