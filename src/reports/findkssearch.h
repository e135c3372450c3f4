// findkssearch: the period search (课时查询): the period text, the classes, teachers or rooms tested, the
// test of one of them against the placed lessons, the result columns and the text output of the list.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QVariantList>

#include "dictionary/listprint.h"
#include "platform/db.h"

namespace shell
{
struct AppState;
struct WeekShape;
} // namespace shell

namespace reports
{

// The slots a period text asks for.
struct KsSlots {
    enum Form { None, Day, Period, Range };
    Form form = None;
    int d = 0;    // weekday (Day, Period)
    double p = 0; // period (Period)
    // Slot codes (Range), ascending. Only slots a lesson can take are listed: a weekday after Sunday or a
    // period after the day's last matches nothing, so a range reaching there asks its slots within the
    // week and the day (it may then ask none and find nobody busy).
    QString codes;
    bool valid() const { return form != None; }
};

// Value of a text: the decimal number at its start (digits with at most one point), 0 otherwise. A number
// too large for a double reads as the largest one.
double ksValue(const QString &s);
// True when every character of text is one of "0123456789.*-".
bool ksCharsValid(const QString &text);
// Parses a period text (blanks are dropped first); nper is the periods of a day. form None = refused. Any
// text, however long and whatever numbers it holds, is parsed at once into a list of at most a week's slots.
KsSlots parseKsinput(const QString &text, int nper);

// Whether the week has one of the periods asked: a weekday it teaches on, the period of a weekday (both
// periods around a period typed with a fraction), or one slot of a range. A search of periods the week does
// not have would call every class, teacher and room free there: it is refused with ksOutsideWeekMessage.
bool ksInWeek(const KsSlots &ask, const shell::WeekShape &week);
// "课时“<text>”不在本课表的一周之内！", text being what was typed.
QString ksOutsideWeekMessage(const QString &text);

// One column of the result list: header and width as a fraction of the list's width.
struct KsColumn {
    QString header;
    double fraction;
};
QList<KsColumn> ksColumns(int kslx);

// One listed class, teacher or room: its id and the fields of its columns.
struct KsItem {
    int id = 0;
    QStringList fields;
};

// What a search found: the entities listed, or why it stopped. A read that fails stops the search, since
// counting the entity as free (or busy) would answer wrongly without a word.
struct KsResult {
    QList<KsItem> items;
    platform::DbResult read;  // done when the search ran to its end, otherwise the read that failed
    bool outsideWeek = false; // no period asked is one the week has (ksInWeek): nothing was searched
    bool ok() const { return read.ok(); }
};

// The entities of a query (columns id, then the item's fields) with (ksmode 0) or without (ksmode 1) a placed
// lesson in the asked slots, in the query's order. Without an open timetable, or when a read fails, the
// result holds the reason and no entity; when the open timetable's week has none of the asked periods, it
// says so and holds no entity.
KsResult ksMatches(const shell::AppState &st, const KsSlots &ask, int kslx, int ksmode, const QString &sql,
                   const QVariantList &binds);

// searchks without the window: the entities of kind kslx (filter id > 0: that department or room type)
// with (ksmode 0) or without (ksmode 1) a placed lesson in the asked slots, in the database's order.
KsResult searchks(const shell::AppState &st, const KsSlots &ask, int kslx, int ksmode, int filterId);

// "共查询到" n "条记录".
QString ksStatus(int n);

// The lines of the text output of a list: first what was searched, then the columns (their widths in twips,
// each widened so that none of its names is cut) and the rows in list order.
QStringList ksOutputLines(const QString &searched, const QList<dictionary::PrintColumn> &columns,
                          const QList<QStringList> &rows);

} // namespace reports
