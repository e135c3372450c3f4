// zdkind ("字典" kind): the kinds of dictionary rows the dictionary window keeps, as one table of data.
// Everything that differs between areas, departments, teachers, classes, courses, room types and rooms
// lives here; the window and the store are written once and read the kind's row.
#pragma once

#include <QList>
#include <QString>

namespace dictionary
{

// How an entry field is written into its column.
enum class ZdStore {
    Text,   // the field's text as typed
    Lookup, // the id of the parent row named in the field (found or created by name)
    Number  // the leading number of the text, 0 when there is none
};

// How the conditions of a timetable name a row of the kind.
enum class ZdUse {
    None,    // they do not
    Classes, // the class id list bans holds its id
    Teacher, // jsid
    Course,  // kid
    Rooms    // the room restriction rooms lists its id
};

// One column of the kind's list and the entry field under it (entry field i belongs to list column i+1).
struct ZdField {
    QString header; // list header; the field's label is the header followed by ":"
    int widthNum;   // list width as a fraction of the list's width when the kind is chosen
    int widthDen;
    QString column; // column of the kind's table the field writes
    ZdStore store;

    QString label() const { return header + QLatin1Char(':'); }
    double width() const { return double(widthNum) / double(widthDen); }
};

// One kind of dictionary row.
struct ZdKind {
    QString caption; // as the kind list shows it
    QString table;   // table that holds the rows
    QString key;     // its counter column
    QString listSql; // fills the list: "id" and the shown values "f1", "f2" ... in column order
    QString editSql; // the row as the entry frame writes it: "id" and "f1", "f2" ... in field order
    QList<ZdField> fields;
    QString deleteSql;       // takes the row's id as its one parameter
    ZdUse use = ZdUse::None; // how conditions name a row, which a delete would leave pointing at nothing

    int columnCount() const { return int(fields.size()); }
};

// The question asked before a row is deleted: uses is the number of conditions and lessons, in all
// timetables, that name the row.
QString zdDeleteQuestion(const ZdKind &kind, int uses);

// A parent table that an entry field offers names of (by the field's label).
struct ZdLookup {
    QString label; // "区域:", "系别:", "类别:", "班主任:"
    QString table;
    QString comboSql;   // names offered, "id" and "f1"
    QString resolveSql; // finds a row by its exact name (one parameter); empty: the name is kept as text
    bool creates;       // a missing parent is added with its name only
};

// The seven kinds, in the order of the kind list.
const QList<ZdKind> &zdkinds();
// The kind with that caption, or nullptr.
const ZdKind *zdkind(const QString &caption);

// Labels whose fields offer parent names; only the first three resolve their text to an id.
const QList<ZdLookup> &zdlookups();
// The lookup of a field label (surrounding blanks ignored), or nullptr.
const ZdLookup *zdlookup(const QString &label);
// True when a field with that label stores the id of its parent row.
bool isLookupLabel(const QString &label);

} // namespace dictionary
