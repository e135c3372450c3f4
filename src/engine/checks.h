// checks: the clash, spacing and ordering tests on the placed lessons of the open timetable, each one
// query on conb<kbid>, callable on their own (manual scheduling uses them before a placement by hand).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantList>
#include <optional>

#include "platform/db.h"

namespace shell
{
struct AppState;
}

namespace engine
{

// The answer of a check that asks the database: yes, no, or that it could not ask, with the database's
// reason. It has no truth value of its own, so that "could not ask" never reads as "busy" or "free": a caller
// tells the three apart and stops with the reason when the check could not ask.
class Answer
{
  public:
    static Answer of(bool yes)
    {
        Answer a;
        a.m_yes = yes;
        return a;
    }
    static Answer failure(const platform::DbResult &why)
    {
        Answer a;
        a.m_result = why.ok() ? platform::DbResult::failure(QString()) : why;
        return a;
    }
    bool asked() const { return m_result.ok(); }
    bool yes() const { return asked() && m_yes; }
    bool no() const { return asked() && !m_yes; }
    // Done when the check asked; otherwise why it could not.
    const platform::DbResult &result() const { return m_result; }

  private:
    bool m_yes = false;
    platform::DbResult m_result;
};

// The reason a read gives when there is no open data file.
platform::DbResult noDataFile();

// The count a query returns, with how the read went: invalid, with the reason in result(), when it could not
// be read (or without a connection).
platform::DbValue countOf(const shell::AppState &st, const QString &sql, const QVariantList &binds);
// Whether the count query counts none, or that it could not ask.
Answer noneCounted(const shell::AppState &st, const QString &sql, const QVariantList &binds);

// Whether class list bans holds one of classes by either reading (shell::IdList::eitherReading): the
// question every clash check asks of a placed lesson's list, as of the list of the lesson it places.
bool holdsAnyOf(QStringView bans, const QList<int> &classes);
// Whether no row that sql selects holds one of classes (holdsAnyOf); the query's first column is the class
// list. A failed read answers that it could not ask.
Answer noneHoldClasses(const shell::AppState &st, const QString &sql, const QVariantList &binds,
                       const QList<int> &classes);

// Count checks. w12 (0 every week, 1 odd, 2 even) filters the placed lessons counted by parity alone
// (paritiesMeet of weekmeet.h): an odd-week lesson does not count an even-week one, nor the other way round.
// The teaching weeks are not looked at. A query that fails answers that it could not ask. except (0 none) is
// the lesson being placed: a lesson that is placed already, when it is placed again, does not stand in its
// own way.

// No placed lesson of teacher jsid on weekday xq overlaps periods jieno..jieno+js-1.
Answer IsTeacherFree(const shell::AppState &st, int jsid, int xq, int jieno, int js, int w12, int except = 0);
// The same for room roomid.
Answer IsRoomFree(const shell::AppState &st, int roomid, int xq, int jieno, int js, int w12, int except = 0);
// The same with several lessons that do not count (the two lessons of a swap, which change places).
Answer IsRoomFree(const shell::AppState &st, int roomid, int xq, int jieno, int js, int w12,
                  const QList<int> &except);
// The same for class banid: placed lessons whose class list holds it by either reading
// (shell::IdList::eitherReading), so a list edited outside the program (":01:") holds class 1 for the other
// lessons' checks as it does for its own.
Answer IsBanFree(const shell::AppState &st, int banid, int xq, int jieno, int js, int w12, int except = 0);
// The placed lessons that keep a lesson's teacher or classes busy, read in one query: for any weekday and
// block it answers what IsTeacherFree of the teacher and IsBanFree of each class would, without asking the
// database again. A marking asks it of every cell of the week.
class PeopleBusy
{
  public:
    // Reads the placed lessons, apart from except (0 none), of teacher jsid (none when 0 or below) or whose
    // class list holds one of classes (holdsAnyOf), that meet a lesson of parity w12 (as the count checks:
    // by parity alone). A failed read hands back its reason and nothing read.
    static platform::Read<PeopleBusy> read(const shell::AppState &st, int jsid, const QList<int> &classes,
                                           int w12, int except = 0);
    // No lesson read lies on weekday xq overlapping periods jieno..jieno+js-1.
    bool freeAt(int xq, int jieno, int js) const;

  private:
    // A placed lesson's first and last period as the table gives them: none where it holds no number.
    struct Periods {
        std::optional<double> first, last;
    };
    QHash<int, QList<Periods>> m_byDay;
};

// No placed lesson of the same type, course and exactly the same class list lies on weekday xq. Class lists
// are compared without trailing blanks: a lesson changed through the condition form keeps one.
Answer ChkLessonDay(const shell::AppState &st, int lx, int kid, const QString &bans, int w12, int xq,
                    int except = 0);
// A placed lecture (lx 1) of course kid starts earlier in the week than (xq, jieno).
Answer ChkJskBefore(const shell::AppState &st, int kid, int xq, int jieno);
// Fewer than tyknum placed lessons of course kid start exactly at (xq, jieno).
Answer ChkTykNum(const shell::AppState &st, int tyknum, int kid, int xq, int jieno);
// Spacing of the lessons of condition conaid: a condition of two or three lessons gets no two on one day
// nor on neighbouring days up to Wednesday; with two or more lessons none starts at the period of the
// lesson on the latest weekday used.
Answer ChkSpread(const shell::AppState &st, int conaid, int xq, int jieno);

// Whose busy periods a candidate list gives up: a teacher's, a class's or a room's.
enum class BusyOf { Teacher, Class, Room };

} // namespace engine
