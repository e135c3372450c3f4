// idlist: a list of record ids held in one text, each id followed by ":" after a leading ":" (":12:15:").
// The class list of a condition or a lesson (bans), the room ids after the letter of a room restriction
// (A:12:15:) and the members of a group are idlists.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <utility>

namespace shell
{

// An idlist read once. It holds id n exactly when the text contains ":n:" as QString::number writes n, which
// is what the SQL instr(list, ':n:') finds: ":01:" and ": 1:" hold no id, ":1:0:2:" holds 1, 0 and 2, and a
// text before the first colon or after the last is no id.
class IdList
{
  public:
    using Ids = QVarLengthArray<int, 8>;

    IdList() = default;
    explicit IdList(QStringView text);

    bool contains(int id) const { return m_ids.contains(id); }
    // Each id once, in the order written (a copy from a temporary list, so a loop over it stays valid).
    const Ids &ids() const & { return m_ids; }
    Ids ids() && { return std::move(m_ids); }
    bool isEmpty() const { return m_ids.isEmpty(); }

    // The ids as the list of an SQL "in" term, "(12,15)"; "" when the list holds none.
    QString inTerm() const;
    // The list written out: ":" and each id followed by ":", in order; "" when it holds none. Text that
    // named no id (":01:", ":x:") is not written.
    QString text() const;

    // Adds id after the others; false when the list holds it already.
    bool add(int id);
    // Takes id out, the others keeping their order; false when the list did not hold it.
    bool remove(int id);

    // ":n:", the text a query looks for with instr (bound as a parameter).
    static QString framed(int id);
    // The text of ids: ":" and each id followed by ":"; "" for none.
    static QString text(const QList<int> &ids);

    // The reading from left to right of the order the scheduler takes a lesson's classes in and of the
    // teaching-task book: from the first ":" on, the leading number of the text after the next ":" is the
    // next id, and the reading ends when the rest is ":" or empty or the number is 0. Unlike the list itself
    // it takes ":01:" and ": 1:" for 1 and ends at ":0:".
    static QList<int> readLeftToRight(QStringView text);
    // The ids either reading finds, each once: those read from left to right, in that order, then those the
    // list holds that that reading did not reach (":5:0:2:" gives 5, 0 and 2; ":01:" gives 1). The classes
    // every clash question asks about, by hand, in the guard and in the scheduler's runs, of the lesson it
    // places and of the placed lessons it meets alike: a class that either reading of either list gives is
    // never skipped, so a clash the other reading would see is refused.
    static QList<int> eitherReading(QStringView text);
    // The same without a list on the heap, for the scheduler's run, which reads every list it places.
    static Ids eitherReadingIds(QStringView text);

  private:
    Ids m_ids;
};

} // namespace shell
