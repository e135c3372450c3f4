// createdata: making the data file ready, the per-timetable tables and the table test.
#pragma once

#include <QString>

#include "appstate.h"
#include "edition.h"

namespace shell
{

// The SQL statement that creates table def under the given name (column types mapped to SQLite's).
QString createStatement(const TableDef &def, const QString &name);

enum class CreateResult { Ready, TemplateMissing, Failed };

// Makes st.datafile ready: refuses when the template st.createfile is missing; creates a missing data file
// from the template with the edition's tables. A creation that fails removes the half-made file.
CreateResult createdb(const AppState &st, QString *error = nullptr);

// Creates the tables of timetable kid on st.conn; an existing table of that name is left as it is.
// Returns false when a statement failed for another reason.
bool createkcb(AppState &st, int kid);

// True when "select * from name" runs on db.
bool tableexists(platform::Db &db, const QString &name);

} // namespace shell
