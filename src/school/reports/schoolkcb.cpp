#include "schoolkcb.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "appstate.h"
#include "dwitem.h"
#include "kcbcomm.h"
#include "settings.h"

namespace school
{

double kbfontsize(const platform::Settings *settings)
{
    const QString v =
        settings ? settings->get(QStringLiteral("Option"), QStringLiteral("kbfontsize"), QStringLiteral("9"))
                 : QStringLiteral("9");
    const double size = shell::Val(v);
    if (size < 8) return 9;
    if (size > 40) return 40;
    return size;
}

QString schoolCellText(int lb, const reports::KcbSwitches &sw, const reports::LessonFields &l)
{
    const QString br = reports::cellBreak();
    QString t;
    if (sw.lesson) t = l.lesson;
    if (lb == 0) {
        if (sw.second && !l.teacher.isEmpty()) t += br + l.teacher;
        if (sw.third && !l.room.isEmpty()) t += br + l.room;
    } else if (lb == 1) {
        if (sw.second && !l.banc.isEmpty()) t += br + l.banc;
        if (sw.third && !l.room.isEmpty()) t += br + l.room;
    } else {
        if (sw.second) t += br + l.banc;
        if (sw.third && !l.teacher.isEmpty()) t += br + l.teacher;
    }
    if (l.w12 == 1) t += QStringLiteral("(单)");
    if (l.w12 == 2) t += QStringLiteral("(双)");
    return t;
}

QStringList schoolRefreshdw(const shell::AppState &st, int lb)
{
    QStringList items;
    if (!st.conn) return items;
    const QString sql =
        lb == 0   ? QStringLiteral("select banid as id,name from zdban order by name collate zh, banid")
        : lb == 1 ? QStringLiteral("select jsid as id,name from zdteacher order by name collate zh, jsid")
                  : QStringLiteral("select roomid as id,name from zdroom order by name collate zh, roomid");
    QSqlQuery q = st.conn->query(sql);
    if (!q.isActive()) return items;
    while (q.next())
        items << reports::dwitem(q.value(1).toString(), q.value(0).toInt());
    return items;
}

void schoolViewkcb(const shell::AppState &st, platform::GridModel &fgrid, int lb, int id)
{
    for (int r = 1; r < fgrid.rows(); ++r)
        for (int c = 2; c < fgrid.cols(); ++c)
            fgrid.setText(r, c, QString());
    if (!st.conn || st.kbid < 1) return;
    const double size = kbfontsize(st.settings);

    QString where;
    QVariant key;
    if (lb == 0) {
        where = QStringLiteral("instr(bans,?)>0");
        key = QStringLiteral(":%1:").arg(id);
    } else {
        where = lb == 1 ? QStringLiteral("jsid=?") : QStringLiteral("roomid=?");
        key = id;
    }
    QSqlQuery q = st.conn->query(
        QStringLiteral("select * from %1 where %2 and flag=1 order by conbid").arg(st.conb(), where), {key});
    if (!q.isActive()) return;

    const reports::KcbSwitches sw = reports::kcbSwitches(st.settings, lb);
    const QSqlRecord rec = q.record();
    const int xq = rec.indexOf(QStringLiteral("xq")), jieno = rec.indexOf(QStringLiteral("jieno")),
              js = rec.indexOf(QStringLiteral("js"));
    while (q.next()) {
        reports::LessonFields l = reports::lessonFields(q);
        l.teacher = shell::Trim(l.teacher);
        l.room = shell::Trim(l.room);
        const QString t = schoolCellText(lb, sw, l);
        const int c = q.value(xq).toInt() + 1;
        const int first = q.value(jieno).toInt();
        const int n = q.value(js).toInt();
        if (c < 2) continue;
        for (int k = 0; k < n; ++k) {
            const int r = first + k;
            if (r < 1 || !fgrid.contains(r, c)) continue;
            fgrid.setCellFontSize(r, c, size);
            reports::stackCellText(fgrid, r, c, t);
        }
    }
}

} // namespace school
