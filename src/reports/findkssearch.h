// findkssearch: the period search (课时查询): the period text, the classes, teachers or rooms tested, the
// test of one of them against the placed lessons, the result columns and the text output of the list.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QVariantList>

#include "listprint.h"

namespace shell
{
struct AppState;
}

namespace reports
{

// The slots a period text asks for.
struct KsSlots {
    enum Form { None, Day, Period, Range };
    Form form = None;
    int d = 0;     // weekday (Day, Period)
    double p = 0;  // period (Period)
    QString codes; // slot codes (Range), ascending
    bool valid() const { return form != None; }
};

// Value of a text: the decimal number at its start (digits with at most one point), 0 otherwise.
double ksValue(const QString &s);
// True when every character of text is one of "0123456789.*-".
bool ksCharsValid(const QString &text);
// Parses a period text (blanks are dropped first); nper is the periods of a day. form None = refused.
KsSlots parseKsinput(const QString &text, int nper);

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

// Whether class, teacher or room id (kind kslx) has a placed lesson in the asked slots; a failed query finds
// nothing.
bool ksHasLesson(const shell::AppState &st, const KsSlots &ask, int kslx, int id);

// The entities of a query (columns id, then the item's fields) with (ksmode 0) or without (ksmode 1) a placed
// lesson in the asked slots, in the query's order; nothing when it cannot be run.
QList<KsItem> ksMatches(const shell::AppState &st, const KsSlots &ask, int kslx, int ksmode,
                        const QString &sql, const QVariantList &binds);

// searchks without the window: the entities of kind kslx (filter id > 0: that department or room type)
// with (ksmode 0) or without (ksmode 1) a placed lesson in the asked slots, in the database's order. A
// query that fails counts as no lesson found.
QList<KsItem> searchks(const shell::AppState &st, const KsSlots &ask, int kslx, int ksmode, int filterId);

// "共查询到" n "条记录".
QString ksStatus(int n);

// The lines of the text output of a list: columns with their widths in twips, rows in list order.
QStringList ksOutputLines(const QList<dictionary::PrintColumn> &columns, const QList<QStringList> &rows);

} // namespace reports
