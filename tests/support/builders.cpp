/*
 * Test helpers that add rows to a temporary program's database and hand back each new row's id.
 * Every add function builds an insert and passes it to insert, which runs it through p.exec and
 * reads the id the database gave. Condition and lesson rows go into the tables that p.st.cona()
 * and p.st.conb() name. teachUntil changes both the info table and p.st, so the two agree.
 */
#include "support/builders.h"

namespace testing
{

namespace
{
// Runs the statement with its binds, then returns the id of the row just added, narrowed to int.
int insert(TempProgram &p, const QString &sql, const QVariantList &binds)
{
    p.exec(sql, binds);
    return static_cast<int>(p.db.lastInsertId());
}
} // namespace

int addArea(TempProgram &p, const QString &name)
{
    return insert(p, QStringLiteral("insert into zdarea (name) values (?)"), {name});
}

int addPart(TempProgram &p, const QString &name, int qyid)
{
    return insert(p, QStringLiteral("insert into zdpart (qyid,name) values (?,?)"), {qyid, name});
}

int addClass(TempProgram &p, const QString &name, int man, int woman, int xbid)
{
    // allren is stored as man plus woman, so 20 and 15 give 35. bzr is stored as a single space.
    return insert(p,
                  QStringLiteral("insert into zdban (name,xbid,man,woman,allren,bzr) values (?,?,?,?,?,' ')"),
                  {name, xbid, man, woman, man + woman});
}

int addTeacher(TempProgram &p, const QString &name, int xbid)
{
    return insert(p, QStringLiteral("insert into zdteacher (name,xbid) values (?,?)"), {name, xbid});
}

int addCourse(TempProgram &p, const QString &name, int xbid)
{
    return insert(p, QStringLiteral("insert into zdlesson (name,xbid) values (?,?)"), {name, xbid});
}

int addRoomType(TempProgram &p, const QString &name)
{
    return insert(p, QStringLiteral("insert into zdroomlb (name) values (?)"), {name});
}

int addRoom(TempProgram &p, const QString &name, int seat, int qyid, int lbid)
{
    return insert(p, QStringLiteral("insert into zdroom (name,seat,lbid,qyid) values (?,?,?,?)"),
                  {name, seat, lbid, qyid});
}

int addCondition(TempProgram &p, const ConditionRow &r)
{
    // An empty weeks2 becomes one '1' for each of p.st.weeks weeks, so 18 weeks give eighteen
    // '1's.
    const QString weeks2 = r.weeks2.isEmpty() ? QString(p.st.weeks, QLatin1Char('1')) : r.weeks2;
    return insert(
        p,
        QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,qyid,area,man,woman,allren,"
                       "jspw,jspw1,jspw2,rooms,roomc,times,weeks1,weeks2) values "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
            .arg(p.st.cona()),
        {r.lx,    r.bans,          r.banc, r.kid,   r.lesson, r.jsid,  r.teacher, r.qyid,  r.area,   r.man,
         r.woman, r.man + r.woman, r.jspw, r.jspw1, r.jspw2,  r.rooms, r.roomc,   r.times, r.weeks1, weeks2});
}

int addLesson(TempProgram &p, const LessonRow &r)
{
    // Only a null weeks2 is filled with ones. An empty but non-null weeks2 is stored as it is,
    // unlike in addCondition.
    const QString weeks2 = r.weeks2.isNull() ? QString(p.st.weeks, QLatin1Char('1')) : r.weeks2;
    return insert(
        p,
        QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,qyid,area,man,woman,"
                       "allren,js,w12,rooms,roomc,times,weeks1,weeks2,flag,roomid,room,xq,jieno) values "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
            .arg(p.st.conb()),
        {r.conaid, r.lx,   r.bans,         r.banc,          r.kid,  r.lesson, r.jsid,  r.teacher, r.qyid,
         r.area,   r.man,  r.woman,        r.man + r.woman, r.js,   r.w12,    r.rooms, r.roomc,   r.times,
         r.weeks1, weeks2, r.flag ? 1 : 0, r.roomid,        r.room, r.xq,     r.jieno});
}

void teachUntil(TempProgram &p, int days)
{
    // Only days 6 through days are set to '110'. Days up to 5 keep their pattern, and a days value
    // below 6 changes nothing.
    for (int d = 6; d <= days; ++d) {
        p.exec(QStringLiteral("update info set day%1='110' where kbid=?").arg(d), {p.st.kbid});
        p.st.days[d] = QStringLiteral("110");
    }
    // ndays is computed again from the changed days so that it matches the new patterns.
    p.st.ndays = shell::computeNdays(p.st);
}

} // namespace testing
