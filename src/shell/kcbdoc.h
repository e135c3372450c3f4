// kcbdoc: the timetable documents of the data file (kcb = course timetable): listing, opening, deleting,
// and the check of a pick.
#pragma once

#include <QList>
#include <QString>

#include "shell/appstate.h"
#include "shell/dbread.h"

namespace shell
{

struct TimetableItem {
    int kbid = 0;
    QString title;
};

// Every timetable of the data file, in the order they were created, or why they could not be read.
Read<QList<TimetableItem>> listTimetables(AppState &st);

// Makes timetable id the open one: its info row is loaded into the state (a missing row loads nothing),
// the area flag is read from the options and the title panel is rewritten. A row that cannot be read, or a
// condition or lesson table holding an id beyond 32 bits (idsFit), changes nothing: the reason is handed
// back.
platform::DbResult openTimetable(AppState &st, int id);

enum class DeleteResult { Deleted, Refused, Cancelled, Failed };

// Deletes timetable id (its info row and its tables, together or not at all) after asking; the open
// timetable is refused. title is the text the question names.
DeleteResult deleteTimetable(AppState &st, int id, const QString &title);

// True when id may be picked as the source of an import into the open timetable; the open timetable
// itself is refused with a message.
bool pickAllowed(AppState &st, int id);

// Loads the open timetable's fields from an info row read with "select * from info".
void loadInfoRow(AppState &st, const platform::DbQuery &row);

} // namespace shell
