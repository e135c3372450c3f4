/*
 * Builds the school's print layout once and hands both the shown-timetable print and the
 * many-entry print to the shared reports printing with it. The layout's cell style is schoolKcb,
 * so printed cells follow the same font size option as the screen.
 */
#include "school/reports/schoolkcbprint.h"

#include "school/reports/schoolkcb.h"

namespace school
{

const reports::KcbPrintLayout &schoolKcbPrint()
{
    // An immediately invoked lambda fills the layout on the first call; later calls return the
    // same object.
    static const reports::KcbPrintLayout layout = [] {
        reports::KcbPrintLayout l;
        l.a4Portrait = false;
        l.title = {QStringLiteral("黑体"), 18, true};
        l.titleTop = 2.5;
        // For example, a title of 12 bytes is reckoned 12 × 2 / 3 = 8 units wide.
        l.titleNum = 2; // the title is reckoned at 2/3 unit a byte
        l.titleDen = 3;
        l.textSize = 10;
        l.dateLeft = 29;
        l.cells = schoolKcb();
        return l;
    }();
    return layout;
}

platform::ReportDocument schoolCurprint(const shell::AppState &st, platform::GridModel &fgrid,
                                        const QString &tag, int tab, const QDate &date)
{
    return reports::curprint(st, fgrid, tag, tab, date, schoolKcbPrint());
}

shell::Read<platform::ReportDocument> schoolPrintkcb(const shell::AppState &st, platform::GridModel &fgrid,
                                                     QString &tag, int tab, const QStringList &entries,
                                                     const QDate &date, shell::TermWork *work)
{
    return reports::printkcb(st, fgrid, tag, tab, entries, date, schoolKcbPrint(), work);
}

} // namespace school
