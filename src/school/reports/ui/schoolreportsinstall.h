// Installs the school edition's timetable view, master timetables and period search into the main window's
// services.
#pragma once

class QWidget;

namespace shell
{
struct Services;
struct AppState;
class MDIForm1;
} // namespace shell

namespace reports
{
class frmReport1;
class findks;
} // namespace reports

namespace school
{

void installReports(shell::Services &services);

// The timetable view of the school: the university's window with the school's lists, timetables, prints
// and popup items.
reports::frmReport1 *newSchoolReport1(shell::AppState &st, shell::MDIForm1 *frame);

// The period search of the school: the university's dialog with the class and teacher groups as filter, no
// filter for rooms, one result column and the school's search.
reports::findks *newSchoolFindks(shell::AppState &st, QWidget *parent);

} // namespace school
