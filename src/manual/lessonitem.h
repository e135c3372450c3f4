// LessonItem: one row of the lesson lists of manual scheduling (the unplaced-lesson list and the pick
// list): its key, small picture and column texts, built from a lesson row of conb<kbid>.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "platform/db.h"
#include "platform/statement.h"
#include "shell/lessonkey.h"

namespace shell
{
struct AppState;
}

namespace manual
{

struct LessonItem {
    QString key;       // "T<conbid>" placed, "F<conbid>" unplaced (shell::lessonKey)
    int icon = 2;      // 2 not yet scheduled, 3 placed, 4 unplaced (after scheduling)
    QStringList texts; // position 0 the first column, then the sub-items

    // The lesson the item stands for.
    int conbid() const { return shell::lessonKeyId(key); }
};

// How a list lays out the item of a lesson row: the columns it reads, conbid and flag first, and what each of
// its columns shows of them, by their place in that list (a column found by its name for every value would
// cost a long list's read a look-up per value).
enum class Shows : quint8 {
    Text,      // the text as stored
    Number,    // the number in decimal
    TypeName,  // the lesson type's name (shell::lxname)
    WeekName,  // the week parity's text (shell::w12name)
    TimesText, // the time restriction's description (timesdesc)
};
struct ShownColumn {
    int column; // place in columns
    Shows shows;
};
constexpr int LessonTexts = 10; // columns a list of lessons shows at most
struct ItemOf {
    const char *columns;
    int count;
    ShownColumn texts[LessonTexts];

    // The item of the row q stands on.
    LessonItem operator()(const platform::DbQuery &q, int curzt) const;
};
// What a column showing a number as how shows for it.
QString shownNumber(Shows how, int value);
// timesdesc of a time code, worked out once for each code the lists meet (most lessons share a few).
QString timesText(const QString &times);
// The picture of a lesson row: 2 before scheduling, then 3 placed and 4 unplaced.
inline int lessonIcon(int curzt, bool placed)
{
    return curzt < 2 ? 2 : (placed ? 3 : 4);
}

// The university's two lists: their last column is the area in the lesson list, the teaching weeks as
// typed in the pick list.
extern const ItemOf lessonListItem;
extern const ItemOf pickListItem;

// The rows of a list of lessons kept small: a list of a whole term holds a hundred thousand of them. Each
// row keeps its lesson and picture and, for each column, the number of its text among the texts the rows
// share (a class, a course or a teacher stands in many rows, its text once).
class LessonRows
{
  public:
    static constexpr int MaxTexts = LessonTexts;
    struct Row {
        int conbid = 0;
        bool placed = false;
        qint8 icon = 2;
        std::array<quint32, MaxTexts> text{}; // 0 the empty text
    };

    qsizetype size() const { return m_rows.size(); }
    const Row &at(qsizetype i) const { return m_rows.at(i); }
    QList<Row> &rows() { return m_rows; }
    const QList<Row> &rows() const { return m_rows; }
    const QString &text(const Row &r, int column) const { return m_texts.at(r.text.at(column)); }
    const QString &text(qsizetype i, int column) const { return text(m_rows.at(i), column); }
    const QString &textAt(quint32 n) const { return m_texts.at(n); }
    qsizetype textCount() const { return m_texts.size(); }
    static QString key(const Row &r) { return shell::lessonKey(r.conbid, r.placed); }
    QString key(qsizetype i) const { return key(m_rows.at(i)); }
    // The item of row i, its texts up to the last one that is not empty.
    LessonItem item(qsizetype i) const;

    // The row of it, its texts among the shared ones (beyond MaxTexts they are dropped).
    Row rowOf(const LessonItem &it);
    void append(const LessonItem &it) { m_rows.append(rowOf(it)); }
    // Adds the row q stands on, laid out by itemOf: a text the rows share already is found by the bytes the
    // file holds, without being made again.
    void append(const platform::Statement &q, int curzt, const ItemOf &itemOf);
    // Empty rows that share this one's texts: a row of both with the same text has the same number.
    LessonRows emptyLike() const;

  private:
    // What a column of the list showed in the row read last.
    struct Last {
        QByteArray bytes; // as stored
        int value = 0;    // a number
        quint32 number = 0;
        Shows shows = Shows::Text;
        bool valid = false;
    };
    quint32 number(const QString &text);
    quint32 number(const platform::Statement &q, int column, Shows shows, Last &last);

    QList<Row> m_rows;
    QList<QString> m_texts{QString()};
    QHash<QString, quint32> m_numbers{{QString(), 0}};
    // The numbers of the texts read: by the bytes of a text as stored (and of a time code), by a number.
    QHash<QByteArray, quint32> m_stored, m_times;
    QHash<quint64, quint32> m_shownNumbers;
    std::array<Last, MaxTexts> m_last;
};

// refreshconb: the rows of the lesson list, their texts shared with those out has. showAll lists placed
// lessons too; lx 0 every type, 1..3 one type. Rows in the order they were added. A failed read hands back
// its reason (out then holds no row).
platform::DbResult refreshconb(const shell::AppState &st, bool showAll, int lx, LessonRows &out,
                               ItemOf itemOf = lessonListItem);
// The same as items.
platform::DbResult refreshconb(const shell::AppState &st, bool showAll, int lx, QList<LessonItem> &out,
                               ItemOf itemOf = lessonListItem);
// What a window says before the reason when its lesson list could not be read.
QString listFailedLead();

// Column headers of the lesson list and of the pick list.
QStringList lessonHeaders();
QStringList pickHeaders();

// Whether lesson conbid (an item of a list of unplaced lessons) is no longer unplaced: placed or deleted
// since the list was filled. False when the table cannot be read.
bool noLongerUnplaced(const shell::AppState &st, int conbid);

// The list menu's "删除": asks "您确定要删除此条记录吗？" and deletes lesson conbid. Refused while a
// scheduling run is in progress. False when nothing was deleted (refused, No, or a failed write with its
// warning).
bool deleteLesson(const shell::AppState &st, int conbid);

} // namespace manual
