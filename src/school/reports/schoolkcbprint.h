// schoolkcbprint ("课程表" print of the school): the school edition's printed single timetables: the one
// shown (one landscape page, the university's layout) and those of the selected entries, two to a page with a
// larger title and no paper of its own, in the school's cell font size.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/gridmodel.h"
#include "platform/reportpage.h"
#include "reports/kcbprint.h"

namespace shell
{
struct AppState;
class TermWork;
} // namespace shell

namespace school
{

// The school's layout of printed timetables.
const reports::KcbPrintLayout &schoolKcbPrint();

// The page of the timetable shown in fgrid; tag is the entry (or name) shown, tab its kind.
platform::ReportDocument schoolCurprint(const shell::AppState &st, platform::GridModel &fgrid,
                                        const QString &tag, int tab, const QDate &date);

// The pages of the timetables of entries (entry texts, in list order) of kind tab, filled one after another
// into fgrid; tag receives the name of the last entry printed. No paper or orientation is set. As
// reports::printkcb, stopped with work.
shell::Read<platform::ReportDocument> schoolPrintkcb(const shell::AppState &st, platform::GridModel &fgrid,
                                                     QString &tag, int tab, const QStringList &entries,
                                                     const QDate &date, shell::TermWork *work = nullptr);

} // namespace school
