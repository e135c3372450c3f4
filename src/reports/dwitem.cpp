/*
 * Builds and reads the entries of the timetable view's lists and fills them from the class,
 * teacher or room dictionary. An entry packs a display name, 160 blanks and an id, so dwitemName
 * reads back the first 100 characters and dwitemId the last 20.
 */
#include "reports/dwitem.h"

#include "shell/appstate.h"
#include "shell/kcbcomm.h"

namespace reports
{

QString dwitem(const QString &name, int id)
{
    // The 160 blanks hold the id apart from the name. For dwitem("1班", 7) the last 20 characters
    // are 19 blanks and "7", and the first 100 are the name and blanks.
    return name + QString(160, QLatin1Char(' ')) + QString::number(id);
}

int dwitemId(const QString &text)
{
    return shell::ValInt(text.right(20));
}

QString dwitemName(const QString &text)
{
    return shell::Trim(text.left(100));
}

QString entitiesQuery(int lb)
{
    if (lb == 0) return QStringLiteral("select banid as id,name from zdban order by name collate zh,banid");
    if (lb == 1) return QStringLiteral("select jsid as id,name from zdteacher order by name collate zh,jsid");
    return QStringLiteral("select roomid as id,name from zdroom order by name collate zh,roomid");
}

shell::Read<QStringList> refreshdw(const shell::AppState &st, int lb, bool seats)
{
    if (!st.conn) return {};
    // Only rooms have seats to show (and only the university keeps them).
    seats = seats && lb == 2;
    return shell::readRows(
        *st.conn,
        seats ? QStringLiteral("select roomid as id,name,seat from zdroom order by name collate zh,roomid")
              : entitiesQuery(lb),
        {}, QStringList(), [seats](QStringList &items, const platform::DbQuery &q) {
            QString name = q.value(1).toString();
            if (seats) name += QStringLiteral("[") + q.value(2).toString() + QStringLiteral("座]");
            // Seat counts go into the name before the blanks, so dwitemName returns "101[60座]",
            // not "101".
            items << dwitem(name, q.value(0).toInt());
        });
}

QString kindLabel(int lb)
{
    // Two characters per kind: lb 1 gives mid(2, 2) = "教师".
    return QStringLiteral("班别教师课室").mid(lb * 2, 2);
}

} // namespace reports
