// writeguard: the one check every write of placements by hand goes through (GuardedWrite). The windows
// check what they last read; the guard checks the rows the write changed against the table as it is inside
// the write's own transaction, so a window acting on a stale picture can never double-book a class, a
// teacher or a room.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "platform/db.h"

namespace shell
{
struct AppState;
}

namespace engine
{

enum class ClashOf { Class, Teacher, Room };

// Two placed rows that share a class, a teacher or a room in one period, and meet by the week rule
// (lessonsMeet of engine/weekmeet.h).
struct GuardClash {
    ClashOf kind = ClashOf::Class;
    int who = 0;   // the class, teacher or room id
    int row = 0;   // the row the operation wrote
    int other = 0; // the row it meets
    int xq = 0;    // weekday
    int jieno = 0; // the first period both hold
};

// GuardedWrite: a write of placements by hand, from its transaction to its commit.
//   GuardedWrite w(st);                 // opens the transaction
//   w.touched(conbid);                  // each row the write will change, before it is changed
//   w.step(st.conn->exec(...))          // each of the path's own statements (false: it failed)
//   w.added(conbid);                    // each row the write inserted
//   w.accept(ClashOf::Room, roomid);    // a clash the user accepted with Yes in this operation
//   if (!w.commit()) w.showFailure(QStringLiteral("调出失败："));
//                                       // refused (the message shown) or failed: nothing written
// commit() reads every touched and added row as it now stands and the placed rows on its weekday that it
// overlaps. A clash it did not have before the write, and that was not accepted, rolls everything back and
// is named in one message; so does a period the open timetable's week does not have, which the row did not
// hold before. A committed write raises the open timetable's change count.
class GuardedWrite
{
  public:
    enum class Table {
        Lessons,   // conb<kbid>: blocks of js periods, week parity, and in the university teaching weeks
        Temporary, // conc<kbid> of the school: one period a row, week parity
    };
    explicit GuardedWrite(const shell::AppState &st, Table table = Table::Lessons);
    ~GuardedWrite();
    GuardedWrite(const GuardedWrite &) = delete;
    GuardedWrite &operator=(const GuardedWrite &) = delete;

    // The transaction is open (false: failure() says why, and nothing may be written).
    bool ok() const { return m_open; }
    // Row id (conbid, or concid of the temporary table) is about to be written: the clashes it has now are
    // not the write's doing.
    void touched(int id);
    // Row id was inserted by the write.
    void added(int id);
    // Clashes of this kind and id stay allowed: the user answered Yes to a question naming it.
    void accept(ClashOf kind, int who);
    // One of the path's own statements ran inside the transaction: false when it failed, and then the write
    // is rolled back and failure() holds it.
    bool step(const platform::DbResult &done);
    // Checks, then commits or rolls back. False when the write was refused (refused() is true and the
    // message has been shown) or the check's reads or the commit failed (failure() says why; nothing
    // shown). Nothing is written either way.
    bool commit();
    bool refused() const { return m_refused; }
    const QString &message() const { return m_message; }
    // Why the guard gave up: the failed step, read or commit (its reason the database's), or the refusal
    // (its reason the refusal's message). Done while all is well.
    const platform::DbResult &failure() const { return m_failure; }
    // Shows why the write failed after lead, which says in the user's words what was not done ("调出失败："):
    // the database's reason never stands alone, and a damaged data file is told as that (shell::warnFailure).
    // Nothing for a refusal, which has been shown already.
    void showFailure(const QString &lead) const;

  private:
    struct Row;
    // The table written and its key.
    QString tableName() const;
    QString keyName() const;
    platform::DbResult readRow(int id, Row &r) const;
    platform::DbResult clashesOf(const Row &r, QList<GuardClash> &out) const;
    // The periods of placed row r that the open timetable's week does not have.
    QList<int> outsideWeek(const Row &r) const;
    // Rolls the write back and shows message, the refusal.
    void refuse(const QString &message);
    // The refusal message of clash c, naming its class, teacher or room.
    platform::DbResult describe(const GuardClash &c, QString &message) const;
    void rollback();

    const shell::AppState &m_st;
    Table m_table;
    bool m_withWeeks = false; // the rows carry teaching weeks (weeks2)
    bool m_open = false;
    bool m_refused = false;
    QString m_message;
    platform::DbResult m_failure;
    QList<int> m_rows;                // touched and added, in order
    QSet<QString> m_before;           // clashes the touched rows had before the write
    QSet<QPair<int, int>> m_accepted; // (kind, id)
};

// The text of a refusal: who would be in two lessons, on which weekday and period, and that nothing was
// saved.
QString guardMessage(ClashOf kind, const QString &name, int xq, int jieno, bool school);
// The text of a refusal of a placement in period jieno of weekday xq, which the week does not have.
QString guardOutsideMessage(int xq, int jieno);
// How the text of every refusal begins.
QString guardRefusalPrefix();

} // namespace engine
