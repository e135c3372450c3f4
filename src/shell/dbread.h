// dbread: the reads behind the views, prints, exports, searches and lists: a read hands back what it read
// with how the read went, as a write hands back its result, and a command that could not read or write tells
// the user once with the database's reason and what it did not do.
#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <functional>
#include <utility>

#include "platform/db.h"

namespace shell
{

struct AppState;

// What a read gave and how it went (the connection's own reads hand it back too).
using platform::Read;

// Runs sql with binds on db and hands each row to take, in order; done when every row was read, otherwise
// the reason the query or a step to a later row failed.
platform::DbResult eachRow(platform::Db &db, const QString &sql, const QVariantList &binds,
                           const std::function<void(const platform::DbQuery &row)> &take);

// Runs sql with binds on db and adds each row, in order, to value (what it starts with) through
// add(value, row): the value when every row was read, otherwise the reason the query or a step to a later row
// failed, and no value.
template <class T, class Add>
Read<T> readRows(platform::Db &db, const QString &sql, const QVariantList &binds, T value, Add add)
{
    const platform::DbResult read =
        eachRow(db, sql, binds, [&value, &add](const platform::DbQuery &row) { add(value, row); });
    return {std::move(value), read};
}

// How the messages about ids name a table's rows: its noun and measure word ("一节课", "再加入3节").
struct RowsNamed {
    RowsNamed(const QString &noun = QStringLiteral("课"), const QString &measure = QStringLiteral("节"))
        : noun(noun), measure(measure)
    {
    }
    QString noun;
    QString measure;
};

// The ids of column of table are what the program names its rows by: column is the key SQLite numbers the
// rows by (its integer primary key: every id a whole number, one row each, and a new row given one), and
// every id fits the program's 32-bit ids. Done, or the reason naming the row that breaks it (or why the ids
// could not be read). The program writes no other table, but another program may have rebuilt the table or
// written a larger id: read into a 32-bit id such an id stands for another row or for none, and a write by
// it changes that row or nothing. Such a timetable is not opened, and what writes rows by id (a scheduling
// run, a guarded write) refuses to. Cheap on a table of any size when column is the key: one look at the
// schema and two lookups of a few pages; otherwise the table is read to name the row. rows names what the
// table holds (lessons when not given).
platform::DbResult idsFit(platform::Db &db, const QString &table, const QString &column,
                          const RowsNamed &rows = RowsNamed());

// There are ids left for count more rows of table, the next ids SQLite gives them in column (one past the
// highest the table holds or, counting its ids, ever held) within the program's 32-bit ids: done, or words
// saying that adding them would pass the program's highest id (rows names them: "课", "节"). Asked before
// rows are added, so that the program never writes an id that it would then refuse. Two lookups.
platform::DbResult idsLeft(platform::Db &db, const QString &table, const QString &column, qint64 count,
                           const RowsNamed &rows);

// table numbers the next row it is given one past the highest id it still holds (from 1 again when it holds
// none): a table that counts its ids would otherwise go on from the highest it ever held, and once that is
// the program's highest id (idsLeft) a table emptied of all but a few rows (the school's fixed lessons kept
// by 清除分解) could never be filled again. No id a row holds is given again; the ids of deleted rows above
// every id still held are. Asked by 清除分解 of the lesson table, and by every deletion of a condition of the
// condition table and the lesson table both: the next condition added then takes the id of a deleted one
// that was the highest, and its lessons the ids of that one's lessons.
platform::DbResult idsRestart(platform::Db &db, const QString &table);

// The conditions of a timetable (kbid), or of the open one, are named by 32-bit ids as its lessons are:
// idsFit and idsLeft on its condition table. A timetable whose conditions another program gave larger ids is
// not opened, what writes a condition by its id (a change, a deletion, the decomposition) refuses it, and
// what adds conditions (the condition form, an import) adds none past the highest id.
platform::DbResult conditionIdsFit(const AppState &st, int kbid);
platform::DbResult conditionIdsLeft(const AppState &st, qint64 count);

// The lessons of table (a lesson table) name their conditions (conaid, 0 for a fixed lesson) by the program's
// 32-bit ids: done, or the reason naming the first lesson whose condition id is no whole number or does not
// fit (or why the table could not be read). Another program may have written such an id: read into a 32-bit
// id it stands for another condition (2^32+5 for condition 5), whose lessons a run would spread by it. A
// missing id passes: such a lesson is an ordinary one whose condition is not known (what makes a lesson fixed
// is the edition's, Edition::fixedLesson, never a missing id). The column has no index: the table is read
// through once, turn given every 64 rows, so a run asks it (it reads every lesson anyway), opening a
// timetable does not (it reads no lesson).
platform::DbResult lessonConditionsFit(platform::Db &db, const QString &table,
                                       const std::function<void()> &turn = {});
// The same for one lesson row read whole (a placement by hand reads its lesson): done, or the refusal naming
// it.
platform::DbResult lessonConditionFits(const QSqlRecord &row);

// Tells the user once that a read or a write failed: lead says what could not be read or written and what
// was not done ("读取课表失败，没有显示课表：", "保存失败："), the reason follows. A read the clerk stopped
// is told nothing: a command that tells every read that is not ok() this way shows nothing for a stop, as it
// shows nothing read. A read or write that found the data file damaged refuses the file (refusedAsDamaged):
// the damage is told once, by whoever met it first, and the command, which ends as for any failed read or
// write, says nothing of its own; nor does anything after it (AppState::warn is quiet once the file is
// refused).
void warnFailure(const AppState &st, const QString &lead, const platform::DbResult &failed);

} // namespace shell
