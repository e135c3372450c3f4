// schoolzb ("总表" of the school): the rows of the school master timetable: one entity's row with its lessons
// in the school's cell text and font size (schoolAddzb), every entity of a kind, and the rows of a search.
// The grid layout, corner labels and hiding of rows are the university's.
#pragma once

#include <QString>
#include <QVariantList>

#include "gridmodel.h"

namespace shell
{
struct AppState;
}

namespace school
{

// Appends the row of entity id named sname (kind zblx: 0 class, 1 teacher, other special room) and writes
// its placed lessons into the period cells. The row stays also when the lessons cannot be read.
void schoolAddzb(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const QString &sname,
                 int id);

// Empties fgrid to its header rows and appends every entity of kind zblx in name order; nothing happens
// without an open, decomposed timetable.
void schoolViewzkb(platform::GridModel &fgrid, const shell::AppState &st, int zblx);

// Empties fgrid to its header rows, writes the corner of kind zblx and appends one row per record (columns
// id and name) of the query, in its order. Returns false when the query could not be run.
bool schoolShowFound(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const QString &sql,
                     const QVariantList &binds);

} // namespace school
