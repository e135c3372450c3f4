// ClashAudit: the double bookings a timetable holds, found from its lesson table alone. It reads the
// placed rows and compares every two of them itself, sharing nothing with the checks the program runs
// before it writes, so a test can hold those checks to what the table ends up with.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/prompter.h"

namespace platform
{
class Db;
}

namespace testing
{

// A pair of placed rows that share a class, a teacher or a room at the same time.
struct Clash {
    int a = 0, b = 0; // row ids (conbid or concid), a < b
    QString what;     // "class 3", "teacher 7" or "room 2"
    bool operator==(const Clash &o) const { return a == o.a && b == o.b && what == o.what; }
};

enum class AuditTable {
    UniversityLessons, // conb<kbid> of the university: blocks of js periods, parity, teaching weeks
    SchoolLessons,     // conb<kbid> of the school: blocks of js periods, parity, taught every week
    TemporaryLessons,  // conc<kbid> of the school: one period a row, parity
};

// Every pair of placed rows of table that share a class (a whole number above 0 between colons of both
// class lists, leading zeros and blanks allowed: ":01:" and ": 1:" are class 1, as one of the program's
// readings of a list takes them), a teacher or a room (0 is none), lie on the same weekday with overlapping
// periods and are taught in a common week: odd-week rows (w12 1) in odd weeks, even-week rows (w12 2) in even
// weeks, and in the university only in the weeks their bitmap marks, an empty bitmap counting as every one of
// the term's termWeeks. Ordered by the row ids and the kind.
QList<Clash> auditClashes(platform::Db &db, const QString &table, AuditTable kind, int termWeeks = 0);
// The pairs as texts for a failure message, "12/15 teacher 3".
QStringList clashTexts(const QList<Clash> &clashes);

// How a careful user answers in a long run: No to a question that warns of a room already taken at the
// time ("...已无足够的空间..."), Yes to every other question.
platform::Prompter::Answer noToClashes(const QString &question);

} // namespace testing
