/*
 * Finds double bookings by reading each placed row (flag=1) of one lesson table into a Placed
 * record, then comparing every pair. A pair counts only on the same weekday, with overlapping
 * period spans and a week both are taught in. Such a pair yields one Clash for each shared class,
 * the shared teacher and the shared room. The query's columns change with the table kind, so the
 * reading loop is the same for all three. The result is sorted by row ids and text, so tests can
 * compare lists directly.
 */
#include "support/clashaudit.h"

#include <QSet>
#include <QVariant>
#include <algorithm>
#include <tuple>

#include "platform/db.h"

namespace testing
{

namespace
{
struct Placed {
    int id = 0;
    QSet<int> classes;
    int teacher = 0, room = 0;
    int day = 0, first = 0, last = 0;
    int parity = 0;
    QString weeks; // empty: every week
};

// Empty pieces, non-numbers and ids of 0 or below are dropped, so ":1:2:" gives {1, 2} and ": 01:"
// gives {1}.
QSet<int> classIds(const QString &list)
{
    QSet<int> ids;
    for (const QString &item : list.split(QLatin1Char(':'))) {
        bool ok = false;
        const int id = item.trimmed().toInt(&ok);
        if (ok && id > 0) ids.insert(id);
    }
    return ids;
}

// Parity 1 keeps odd weeks and parity 2 keeps even ones. A non-empty bitmap then needs a '1' at
// position week-1, and weeks past its end count as not taught.
bool taughtIn(const Placed &l, int week)
{
    if (l.parity == 1 && week % 2 == 0) return false;
    if (l.parity == 2 && week % 2 == 1) return false;
    if (l.weeks.isEmpty()) return true;
    return week <= l.weeks.size() && l.weeks.at(week - 1) == QLatin1Char('1');
}

bool commonWeek(const Placed &a, const Placed &b, int termWeeks)
{
    // At least two weeks are tried, so an odd-week row and an even-week row without bitmaps are
    // still told apart when termWeeks is 0.
    const int n = std::max({termWeeks, int(a.weeks.size()), int(b.weeks.size()), 2});
    for (int w = 1; w <= n; ++w)
        if (taughtIn(a, w) && taughtIn(b, w)) return true;
    return false;
}
} // namespace

QList<Clash> auditClashes(platform::Db &db, const QString &table, AuditTable kind, int termWeeks)
{
    const bool temporary = kind == AuditTable::TemporaryLessons;
    // Temporary rows are keyed by concid and span one period. Only university rows read weeks2;
    // the others get an empty bitmap, meaning every week.
    const QString sql =
        QStringLiteral("select %1, bans, jsid, roomid, xq, jieno, %2, w12, %3 from %4 where flag=1")
            .arg(temporary ? QStringLiteral("concid") : QStringLiteral("conbid"),
                 temporary ? QStringLiteral("1") : QStringLiteral("js"),
                 kind == AuditTable::UniversityLessons ? QStringLiteral("weeks2") : QStringLiteral("''"),
                 table);
    QList<Placed> rows;
    platform::DbQuery q = db.query(sql);
    while (q.next()) {
        Placed l;
        l.id = q.value(0).toInt();
        l.classes = classIds(q.value(1).toString());
        l.teacher = q.value(2).toInt();
        l.room = q.value(3).toInt();
        l.day = q.value(4).toInt();
        l.first = q.value(5).toInt();
        // A block length of 0 or less counts as one period: first 3 with js 2 gives last 4.
        l.last = l.first + std::max(q.value(6).toInt(), 1) - 1;
        l.parity = q.value(7).toInt();
        l.weeks = q.value(8).toString().trimmed();
        rows << l;
    }
    QList<Clash> out;
    for (int i = 0; i < rows.size(); ++i)
        for (int j = i + 1; j < rows.size(); ++j) {
            const Placed &a = rows.at(i), &b = rows.at(j);
            // Blocks 3-4 and 4-5 share period 4, so they overlap.
            if (a.day != b.day || a.last < b.first || b.last < a.first) continue;
            if (!commonWeek(a, b, termWeeks)) continue;
            const int lo = std::min(a.id, b.id), hi = std::max(a.id, b.id);
            QList<int> shared(a.classes.begin(), a.classes.end());
            std::sort(shared.begin(), shared.end());
            for (int c : shared)
                if (b.classes.contains(c)) out << Clash{lo, hi, QStringLiteral("class %1").arg(c)};
            if (a.teacher > 0 && a.teacher == b.teacher)
                out << Clash{lo, hi, QStringLiteral("teacher %1").arg(a.teacher)};
            if (a.room > 0 && a.room == b.room) out << Clash{lo, hi, QStringLiteral("room %1").arg(a.room)};
        }
    std::sort(out.begin(), out.end(), [](const Clash &x, const Clash &y) {
        return std::tie(x.a, x.b, x.what) < std::tie(y.a, y.b, y.what);
    });
    return out;
}

platform::Prompter::Answer noToClashes(const QString &question)
{
    return question.contains(QStringLiteral("已无足够的空间")) ? platform::Prompter::AnswerNo
                                                               : platform::Prompter::AnswerYes;
}

QStringList clashTexts(const QList<Clash> &clashes)
{
    QStringList out;
    for (const Clash &c : clashes)
        out << QStringLiteral("%1/%2 %3").arg(c.a).arg(c.b).arg(c.what);
    return out;
}

} // namespace testing
