// zbrows: the rows of the master timetable: one entity's row with its lessons in the master table's cell
// text (addzb), every entity of a kind (viewzkb) and the rows of a search, in an edition's style.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include "platform/gridmodel.h"
#include "reports/kcbtext.h"
#include "shell/dbread.h"

namespace shell
{
struct AppState;
}

namespace reports
{

// The entities of a master table's rows from row 2 on, in order: id and name.
using ZbEntities = QList<QPair<int, QString>>;

// Each of these reads everything it writes before it changes fgrid: when a read fails, fgrid stays as it
// was and the reason is handed back.

// addzb: appends the row of entity id named sname to fgrid and writes its placed lessons into the row's
// period cells.
platform::DbResult addzb(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
                         const QString &sname, int id, const KcbStyle &style = {});

// viewzkb: empties fgrid to its header rows and appends every class, teacher or room of kind zblx in name
// order; nothing happens without an open timetable or before it was decomposed. shown, when given,
// receives the rows' entities when the grid was filled.
platform::DbResult viewzkb(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
                           const KcbStyle &style = {}, ZbEntities *shown = nullptr);

// The rows of a search: empties fgrid to its header rows, writes the corner of kind zblx and appends one
// row per record (columns id and name) of the query, in the order it returns them. shown, when given,
// receives the rows' entities when the grid was filled.
platform::DbResult showFound(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
                             const QString &sql, const QVariantList &binds, const KcbStyle &style = {},
                             ZbEntities *shown = nullptr);

// The rows of the given entities written anew, their lessons read again: fgrid is emptied to its header
// rows first.
platform::DbResult showRows(platform::GridModel &fgrid, const shell::AppState &st, int zblx,
                            const ZbEntities &rows, const KcbStyle &style = {});

// The lead of the message of a master table that could not be read.
inline QString masterReadFailed()
{
    return QStringLiteral("读取课程总表失败，没有显示课程总表：");
}

} // namespace reports
