// zbrows: the rows of the master timetable: one entity's row with its lessons in the master table's cell
// text (addzb), every entity of a kind (viewzkb) and the rows of a search, in an edition's style.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include "platform/gridmodel.h"
#include "reports/kcbtext.h"

namespace shell
{
struct AppState;
}

namespace reports
{

// The entities of a master table's rows from row 2 on, in order: id and name.
using ZbEntities = QList<QPair<int, QString>>;

// addzb: appends the row of entity id named sname to fgrid and writes its placed lessons into the row's
// period cells. The row stays also when the lessons cannot be read.
void addzb(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const QString &sname, int id,
           const KcbStyle &style = {});

// viewzkb: empties fgrid to its header rows and appends every class, teacher or room of kind zblx in name
// order; nothing happens without an open timetable or before it was decomposed. shown, when given,
// receives the rows' entities when the grid was filled.
void viewzkb(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const KcbStyle &style = {},
             ZbEntities *shown = nullptr);

// The rows of a search: empties fgrid to its header rows, writes the corner of kind zblx and appends one
// row per record (columns id and name) of the query, in the order it returns them. Returns false when the
// query could not be run. shown, when given, receives the rows' entities.
bool showFound(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const QString &sql,
               const QVariantList &binds, const KcbStyle &style = {}, ZbEntities *shown = nullptr);

// The rows of the given entities written anew, their lessons read again: fgrid is emptied to its header
// rows first.
void showRows(platform::GridModel &fgrid, const shell::AppState &st, int zblx, const ZbEntities &rows,
              const KcbStyle &style = {});

} // namespace reports
