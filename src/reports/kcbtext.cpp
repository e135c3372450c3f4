#include "kcbtext.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "appstate.h"
#include "kcbcomm.h"
#include "settings.h"

namespace reports
{

namespace
{

bool switchOn(const platform::Settings *settings, const QString &key, const QString &def)
{
    const QString v = settings ? settings->get(QStringLiteral("Option"), key, def) : def;
    return shell::Val(v) == 1;
}

KcbSwitches readSwitches(const platform::Settings *settings, const QString &prefix, int lb)
{
    static const char *const items[3][3] = {{"banlesson", "banjs", "banroom"},
                                            {"jslesson", "jsban", "jsroom"},
                                            {"roomlesson", "roomban", "roomjs"}};
    const int k = lb == 0 ? 0 : lb == 1 ? 1 : 2;
    const QString one = QStringLiteral("1");
    KcbSwitches sw;
    sw.lesson = switchOn(settings, prefix + QLatin1String(items[k][0]), one);
    sw.second = switchOn(settings, prefix + QLatin1String(items[k][1]), one);
    sw.third = switchOn(settings, prefix + QLatin1String(items[k][2]), one);
    sw.weeks = switchOn(settings, QStringLiteral("kcbweek"), QStringLiteral("0"));
    return sw;
}

QString field(const QSqlQuery &q, const QSqlRecord &rec, const char *name)
{
    const int i = rec.indexOf(QLatin1String(name));
    return i < 0 ? QString() : q.value(i).toString();
}

int intField(const QSqlQuery &q, const QSqlRecord &rec, const char *name)
{
    const int i = rec.indexOf(QLatin1String(name));
    return i < 0 ? 0 : q.value(i).toInt();
}

} // namespace

KcbSwitches kcbSwitches(const platform::Settings *settings, int lb)
{
    return readSwitches(settings, QStringLiteral("kcb"), lb);
}

KcbSwitches zkcbSwitches(const platform::Settings *settings, int lb)
{
    return readSwitches(settings, QStringLiteral("zkcb"), lb);
}

QString lessonCellText(int lb, const KcbSwitches &sw, const LessonFields &l)
{
    const QString br = cellBreak();
    QString t;
    if (sw.lesson) t = l.lesson;
    if (lb == 0) {
        if (sw.second && !l.teacher.isEmpty()) t += br + l.teacher;
        if (sw.third && !l.room.isEmpty()) t += br + l.room;
        if (l.banc.contains(QStringLiteral("、"))) t += QStringLiteral("(合)");
    } else if (lb == 1) {
        if (sw.second && !l.banc.isEmpty()) t += br + l.banc;
        if (sw.third && !l.room.isEmpty()) t += br + l.room;
    } else {
        if (sw.second) t += br + l.banc;
        if (sw.third && !l.teacher.isEmpty()) t += br + l.teacher;
    }
    if (l.lx == 2) t += QStringLiteral("(实操)");
    if (l.w12 == 1) t += QStringLiteral("(单)");
    if (l.w12 == 2) t += QStringLiteral("(双)");
    if (sw.weeks) t += QStringLiteral("(") + l.weeks1 + QStringLiteral(")");
    return t;
}

LessonFields lessonFields(const QSqlQuery &q)
{
    const QSqlRecord rec = q.record();
    LessonFields l;
    l.lesson = shell::Trim(field(q, rec, "lesson"));
    l.banc = shell::Trim(field(q, rec, "banc"));
    l.teacher = field(q, rec, "teacher");
    l.room = field(q, rec, "room");
    l.lx = intField(q, rec, "lx");
    l.w12 = intField(q, rec, "w12");
    l.weeks1 = field(q, rec, "weeks1");
    return l;
}

void stackCellText(platform::GridModel &grid, int row, int col, const QString &text)
{
    if (!grid.contains(row, col)) return;
    const QString old = shell::Trim(grid.text(row, col));
    grid.setText(row, col, old.isEmpty() ? text : old + cellBreak() + text);
}

void viewkcb(const shell::AppState &st, platform::GridModel &fgrid, int lb, int id)
{
    for (int r = 1; r < fgrid.rows(); ++r)
        for (int c = 2; c < fgrid.cols(); ++c)
            fgrid.setText(r, c, QString());
    if (!st.conn || st.kbid < 1) return;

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

    const KcbSwitches sw = kcbSwitches(st.settings, lb);
    const QSqlRecord rec = q.record();
    while (q.next()) {
        const QString t = lessonCellText(lb, sw, lessonFields(q));
        const int c = intField(q, rec, "xq") + 1;
        const int jieno = intField(q, rec, "jieno");
        const int js = intField(q, rec, "js");
        if (c < 2) continue;
        for (int k = 0; k < js; ++k) {
            const int r = jieno + k;
            if (r >= 1) stackCellText(fgrid, r, c, t);
        }
    }
}

} // namespace reports
