/*
 * Supplies the school edition's timetable style and passes list and single-timetable requests to
 * the shared reports code with that style. The style holds kbfontsize as a function rather than a
 * fixed size.
 */
#include "school/reports/schoolkcb.h"

#include "platform/settings.h"
#include "reports/dwitem.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"

namespace school
{

double kbfontsize(const platform::Settings *settings)
{
    const QString v =
        settings ? settings->get(QStringLiteral("Option"), QStringLiteral("kbfontsize"), QStringLiteral("9"))
                 : QStringLiteral("9");
    // For example, "7.5" gives 9, "12.5" stays 12.5 and "50" gives 40; without settings the
    // default "9" is used.
    const double size = shell::Val(v);
    if (size < 8) return 9;
    if (size > 40) return 40;
    return size;
}

const reports::KcbStyle &schoolKcb()
{
    // This is a function-local static, built on the first call and shared by every later caller.
    static const reports::KcbStyle style{false, true, &kbfontsize};
    return style;
}

shell::Read<QStringList> schoolRefreshdw(const shell::AppState &st, int lb)
{
    return reports::refreshdw(st, lb, false);
}

platform::DbResult schoolViewkcb(const shell::AppState &st, platform::GridModel &fgrid, int lb, int id)
{
    return reports::viewkcb(st, fgrid, lb, id, schoolKcb());
}

} // namespace school
