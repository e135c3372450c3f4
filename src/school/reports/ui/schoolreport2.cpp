/*
 * Builds the school's master-timetable window by giving the university form a variant of school
 * rows, search and two prints, without paper setup.
 */
#include "school/reports/ui/schoolreport2.h"

#include "school/reports/schoolkcb.h"
#include "school/reports/schoolzbprint.h"
#include "school/reports/ui/schoolfindkcb.h"

namespace school
{

namespace
{
reports::frmReport2::Variant masterVariant()
{
    reports::frmReport2::Variant v;
    v.paperSetup = false;
    v.printCaption = QStringLiteral("打印总表");
    v.cells = schoolKcb();
    v.find = schoolFind();
    v.printFull = schoolPrintzb;
    v.printSimple = schoolPrintjb;
    return v;
}
} // namespace

// A fresh variant is built for each window before the base constructor runs.
schoolReport2::schoolReport2(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent)
    : reports::frmReport2(frame, st, masterVariant(), parent)
{
}

} // namespace school
