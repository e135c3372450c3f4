/*
 * Fills the shared master-table layouts with the school's fonts, sizes, footer and page line, then
 * hands the printing to reports::printzbPages and reports::printjb. Both prints share the footer
 * position and page line set up by the helpers here.
 */
#include "school/reports/schoolzbprint.h"

#include "reports/zbprint.h"
#include "school/reports/schoolkcb.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/options.h"

namespace school
{

using platform::units;

namespace
{
QString optionText(const shell::AppState &st, const char *key, const QString &def)
{
    // Without settings the default is used.
    return st.settings ? shell::option(*st.settings, QLatin1String(key), def) : def;
}

// The footer ends at ((limit - w) + 4.4) units, w the text's width in full-width characters; a text wider
// than 49 starts at 4.4 units.
int ending(const QString &t, double limit)
{
    // The byte length halved is the width in full-width characters. For example, a 20-byte text
    // with limit 50 ends at 50 − 10 + 4.4 = 44.4 units.
    const double w = shell::ansilen(t) / 2.0;
    return w > 49 ? units(4.4) : units(limit - w + 4.4);
}

// The school's page lines: centred over 52 units from 4.4 on, at 38 units from the top.
void schoolPageLine(reports::ZbPageTexts &t)
{
    t.pageLeft = [](const QString &s) { return reports::centredLeft(4.4, 52, s, 49); };
    t.pageTop = units(38);
}
} // namespace

bool schoolPrintzb(const platform::GridModel &fgrid, platform::GridModel &fgrid1, const shell::AppState &st,
                   int zblx, const QDate &today, platform::ReportDocument &doc, shell::TermWork *work)
{
    // The check comes before anything is set on doc, so a table without data rows leaves doc
    // unchanged.
    if (!reports::hasZbRows(fgrid, st)) return false;
    doc.setOrientation(platform::ReportDocument::Landscape);
    reports::ZbzbLayout layout;
    layout.texts.title = {QStringLiteral("黑体"), 18, true};
    layout.texts.textSize = 12;
    layout.texts.titleLeft = [](const QString &s) { return reports::centredLeft(4.4, 47, s); };
    layout.texts.makerLeft = [](const QString &s) { return ending(s, 50); };
    layout.texts.dateLeft = 44.4;
    schoolPageLine(layout.texts);
    layout.leadFont = platform::ReportFont{QStringLiteral("楷体_GB2312"), 9, false};
    layout.width = 15500;
    // The number of entities per page comes from the "zkcbrecs" option, with 5 as its default.
    layout.recs = reports::zbRecs(optionText(st, "zkcbrecs", QStringLiteral("5")), 5);
    // The rows share 4000 height units; for example, 5 a page gives 800 each. A count of zero
    // keeps the layout's own row height.
    if (layout.recs > 0) layout.rowHeight = 4000.0 / layout.recs;
    // Only a value of exactly 1 merges; "0" or "2" do not.
    layout.merge = shell::Val(optionText(st, "zbmerge", QStringLiteral("1"))) == 1;
    // Printed cells use the same option-driven size as the screen grid.
    layout.cellSize = kbfontsize(st.settings);
    return reports::printzbPages(fgrid, fgrid1, st, zblx, layout, today, doc, work);
}

bool schoolPrintjb(const platform::GridModel &fgrid, platform::GridModel &fgrid1, shell::AppState &st,
                   int zblx, const QDate &today, platform::ReportDocument &doc, shell::TermWork *work)
{
    // The layout starts from the shared simplified-table texts, then takes the school's footer
    // ending and page line.
    reports::ZbjbLayout layout{reports::jbTexts(), false, false};
    layout.texts.makerLeft = [](const QString &s) { return ending(s, 52); };
    layout.texts.dateLeft = 43.4;
    schoolPageLine(layout.texts);
    return reports::printjb(fgrid, fgrid1, st, zblx, today, doc, layout, work);
}

} // namespace school
