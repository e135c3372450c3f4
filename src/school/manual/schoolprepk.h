// schoolprepk: fixing lessons of classes in the school program: its rules for the shared pre-scheduling
// logic (fixed lessons are lx 3), the classes of a class group and the lessons a class's grid shows.
#pragma once

#include <QList>

#include "manual/prepkstore.h"

namespace shell
{
struct AppState;
}

namespace school
{

manual::PrepkRules schoolPrepkRules();
// The classes of group xbid by name (0 every class); no list when the group lists no class, so the dialog
// keeps what it showed.
manual::ClassesRead schoolPrepkClasses(const shell::AppState &st, int xbid);
// The lessons of exactly this one class with a place (placed or not) and the placed lessons it shares
// with other classes, as the dialog's grid shows them.
platform::DbResult schoolClassLessons(const shell::AppState &st, int banid, QList<manual::ClassLesson> &out);

} // namespace school
