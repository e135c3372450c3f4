// lessonreader: the lessons the automatic scheduler places, as it reads them from conb<kbid> — the columns
// every edition reads, rows that repeat the texts of the row before, and the order of the edition's keys
// without SQLite's sorter.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/occupancy.h"
#include "platform/db.h"
#include "platform/statement.h"

namespace engine
{

// The texts of an unplaced lesson. The lessons of one condition repeat them row after row and share one
// copy: a lesson stays a few words, whatever its texts, so a large timetable's list is read, sorted and
// walked in a fraction of the memory.
struct LessonTexts {
    QString bans;       // class ids ":12:15:" as stored: placed lessons are compared with it as text
    QList<int> classes; // the class ids of bans the clash questions ask about (IdList::eitherReading)
    QString banc;       // class names, trimmed: the progress text
    QString lesson;     // course name: the progress text and the PE tests
    QString rooms;      // room restriction (roomscode), trimmed
    QString times;      // time restriction (timescode), trimmed
    WeekBits weeks;     // teaching weeks (university); empty: every week
};

// One unplaced lesson as the scheduler reads it from conb<kbid>.
struct SchedLesson {
    int conbid = 0;                   // the lesson's row
    int conaid = 0;                   // the condition it was decomposed from
    int jsid = 0;                     // teacher, 0 for none
    int lx = 0;                       // type (university 1 lecture, 2 practical, 3 PE; school 1 regular)
    int kid = 0;                      // course; kPeCourseId and above are the PE pseudo-courses
    int js = 0;                       // length in consecutive periods
    int w12 = 0;                      // weeks: 0 every week, 1 odd weeks, 2 even weeks
    int roomid = 0;                   // room the row holds; kept when a university lesson needs no room
    int qyid = 0;                     // area of the lesson (university): where freely chosen rooms must lie
    bool hasQyid = false;             // the area column holds a value
    int allren = 0;                   // students: the fewest seats a room must have (university)
    bool hasAllren = false;           // the student column holds a value; without it no room is sufficient
    mutable OccupancyNumbers numbers; // the occupancy's numbers of the lesson, once asked (weekPattern())
    std::shared_ptr<const LessonTexts> texts = noTexts();

    const QString &bans() const { return texts->bans; }
    const QList<int> &classes() const { return texts->classes; }
    const QString &banc() const { return texts->banc; }
    const QString &lesson() const { return texts->lesson; }
    const QString &rooms() const { return texts->rooms; }
    const QString &times() const { return texts->times; }
    const WeekBits &weeks() const { return texts->weeks; }

  private:
    static const std::shared_ptr<const LessonTexts> &noTexts();
};

} // namespace engine
// Lists of lessons grow by moving their bytes, not by copying every string.
Q_DECLARE_TYPEINFO(engine::SchedLesson, Q_RELOCATABLE_TYPE);
namespace engine
{

// One room a lesson may be placed in.
struct SchedRoom {
    int roomid = 0;
    QString name;
    int seat = 0;         // seats (university)
    int qyid = 0;         // area (university)
    bool hasQyid = false; // the area column holds a value
};

// The occupancy's number of the lesson's week pattern, worked out at its first question.
inline int weekPattern(const Occupancy &occ, const SchedLesson &l)
{
    return occ.weekPattern(l.numbers, l.w12, l.weeks());
}

// The occupancy's number of the lesson's type, course and class list, worked out at its first question.
inline int dayGroup(const Occupancy &occ, const SchedLesson &l)
{
    return occ.dayGroup(l.numbers, l.lx, l.kid, l.bans());
}

// One row of the lessons being read, and the lesson read from the row before: the lessons of one condition
// follow one another and repeat its texts, so a text the row repeats takes the previous lesson's value
// instead of a copy of its own.
class LessonRow
{
  public:
    explicit LessonRow(const platform::Statement &q) : q(q) {}
    const platform::Statement &q;
    const SchedLesson *previous = nullptr;
    // Whether the column holds the same text as in the row before (asked of every row, in the same
    // columns); false for the first row.
    bool repeats(int column);

  private:
    std::vector<std::string> m_last;
    std::vector<char> m_state; // per column: 0 not seen, 1 null, 2 a text
};

// The select list of a query that reads lessons: its text and the place of each column in it come from the
// one list of names, so that they cannot drift apart (at() of a name that is not listed does not compile).
template <std::size_t N> struct QueryColumns {
    std::array<std::string_view, N> names;

    consteval int at(std::string_view name) const
    {
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == name) return int(i);
        throw "not a column of the query";
    }
    // These columns followed by more.
    template <std::size_t M>
    consteval QueryColumns<N + M> then(const std::array<std::string_view, M> &more) const
    {
        QueryColumns<N + M> all{};
        for (std::size_t i = 0; i < N; ++i)
            all.names[i] = names[i];
        for (std::size_t i = 0; i < M; ++i)
            all.names[N + i] = more[i];
        return all;
    }
    // "a,b,c", for the query.
    QString text() const
    {
        QString s;
        for (const std::string_view n : names)
            s += (s.isEmpty() ? QString() : QStringLiteral(",")) +
                 QLatin1String(n.data(), qsizetype(n.size()));
        return s;
    }
};

// The columns every edition reads of a lesson, first in its query; readLessonColumns reads them from a row,
// with the teaching weeks from column weeksColumn when there is one (otherwise every week). banc, rooms and
// times are trimmed, the course name only when trimLesson.
inline constexpr QueryColumns<12> kLessonColumns{
    {"conbid", "conaid", "jsid", "lx", "bans", "banc", "lesson", "kid", "js", "w12", "rooms", "times"}};
void readLessonColumns(LessonRow &row, SchedLesson &l, bool trimLesson, int weeksColumn = -1);
// The lessons of table that meet where, read by read from the columns selected, in the order of the keys
// ("order by" terms, each ascending unless its bit in descending is set; the last one unique). SQLite's
// sorter would compare whole rows of every column read, most of the cost of the read; the keys alone,
// compared as "order by" compares them, give the same order. turn, when given, is called every few rows
// read and every few steps of the sort, for the caller to give the event loop a turn. A failed query
// returns its reason.
platform::DbResult readOrderedLessons(platform::Db &db, const QString &table, const QString &columns,
                                      const QString &where, const QStringList &keys, quint32 descending,
                                      const std::function<void(LessonRow &, SchedLesson &)> &read,
                                      QVector<SchedLesson> &out, const std::function<void()> &turn = {});

} // namespace engine
