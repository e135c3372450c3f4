#include "school/dictionary/schooldj.h"

#include "conditions/djcodes.h"
#include "conditions/djstore.h"
#include "engine/checks.h"
#include "engine/splitcona.h"
#include "engine/timecodes.h"
#include "manual/manualplace.h"
#include "platform/db.h"
#include "platform/prompter.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace school
{

namespace
{
int itemId(const QString &item)
{
    return conditions::nameidId(item);
}

QString courseName(const DjInput &in)
{
    return shell::nameText(in.courseItem.left(50));
}

QString teacherName(const DjInput &in)
{
    return shell::nameText(in.teacherItem.left(50));
}

int patternSum(const DjInput &in)
{
    int sum = 0;
    for (const QString &t : in.patternText)
        sum += shell::ValInt(conditions::patternDigits(t));
    return sum;
}
} // namespace

DjFocus checkenter(const DjInput &in, DjValues &out, platform::Prompter &prompter)
{
    if (in.combined && in.classItems.size() < 2) {
        prompter.warn(QStringLiteral("合班上课至少要选择两个班！"));
        return DjFocus::Classes;
    }
    if (in.courseIndex < 0) {
        prompter.warn(QStringLiteral("必须选择排课的课程名！"));
        return DjFocus::Course;
    }
    QString p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = in.patternText[i];
        p[i].remove(QLatin1Char('_'));
    }
    if (in.djmode == 3 && (p[0] + p[1] + p[2]).size() != 1) {
        prompter.warn(QStringLiteral("分解后的条件，课时分布只能录入一个字符！"));
        return DjFocus::Pattern1;
    }
    if ((p[0] + p[1] + p[2]).isEmpty()) {
        prompter.warn(QStringLiteral("课时分布一定要输入！"));
        return DjFocus::Pattern1;
    }
    for (int i = 0; i < 3; ++i)
        out.pattern[i] = p[i].isEmpty() ? QStringLiteral(" ") : p[i];

    QList<conditions::TickedNode> ticked;
    for (const QString &k : in.timeTicked)
        ticked.append({k, QString()});
    out.timesCode = conditions::buildTimesCode(in.timeMode, ticked);

    if (in.ownRoom) {
        out.roomsCode = QStringLiteral("A");
        out.roomText = QStringLiteral("<使用本班课室>");
    } else {
        if (in.roomItems.isEmpty()) {
            prompter.warn(QStringLiteral("请选定要限定的专用室!"));
            return DjFocus::Rooms;
        }
        QList<int> rooms;
        QStringList names;
        for (const QString &r : in.roomItems) {
            rooms << itemId(r);
            names << conditions::nameidName(r);
        }
        out.roomsCode = QLatin1Char('B') + shell::IdList::text(rooms);
        out.roomText = QStringLiteral("限定在：") + names.join(QStringLiteral("、"));
    }
    if (out.roomsCode.size() > 250) {
        prompter.warn(QStringLiteral("限定专用室数量太多！"));
        return DjFocus::Rooms;
    }

    if (out.timesCode.startsWith(QLatin1Char('A'))) {
        // Odd-week and even-week lessons need their periods in full, like every-week ones.
        QString digits = shell::Trim(out.pattern[0] + out.pattern[1] + out.pattern[2]);
        digits.remove(QLatin1Char(' '));
        int needed = 0;
        for (QChar c : digits)
            needed += shell::ValInt(QString(c));
        if (needed > (out.timesCode.size() - 1) / 2) {
            prompter.warn(QStringLiteral("您限定的上课节数不足以容纳所有的课时!"));
            return DjFocus::TimeTree;
        }
    }
    return DjFocus::None;
}

QList<DjEntry> djEntries(const DjInput &in)
{
    QList<DjEntry> entries;
    QList<int> ids;
    QStringList names;
    for (const QString &c : in.classItems) {
        const int id = itemId(c);
        ids << id;
        names << conditions::nameidName(c);
        if (!in.combined) entries.append({shell::IdList::text({id}), conditions::joinNames({names.last()})});
    }
    if (in.combined) entries.append({shell::IdList::text(ids), conditions::joinNames(names)});
    return entries;
}

QStringList djConditionColumns(const DjInput &in, const DjValues &v)
{
    QStringList c;
    c << courseName(in) << teacherName(in);
    for (const QString &t : in.patternText)
        c << QString(t).remove(QLatin1Char('_'));
    c << v.roomText << engine::timesdesc(v.timesCode);
    return c;
}

QStringList djLessonColumns(const DjInput &in, const DjValues &v)
{
    QString parity = QStringLiteral("  ");
    if (!conditions::patternDigits(in.patternText[1]).isEmpty())
        parity = QStringLiteral("单周");
    else if (!conditions::patternDigits(in.patternText[2]).isEmpty())
        parity = QStringLiteral("双周");
    return {courseName(in), teacherName(in), QString::number(patternSum(in)),
            parity,         v.roomText,      engine::timesdesc(v.timesCode)};
}

namespace
{
// The teacher's id and stored name: none for "<无>".
int teacherId(const DjInput &in)
{
    return itemId(in.teacherItem);
}
QString teacherStored(const DjInput &in)
{
    return teacherId(in) == 0 ? QString() : teacherName(in);
}

void failed(const shell::AppState &st, const platform::DbResult &why)
{
    shell::warnFailure(st, QStringLiteral("保存失败："), why);
}

// A lesson that is placed keeps its place through a change: its new teacher, classes, length and parity are
// tested there as a placement by hand tests them (a new length where its block starts, as a drop there
// would be; the special room's space with its question, the teacher and the classes with their stops), the
// lesson itself left out. True when the change may be written; sharedRoom is then the special room the user
// let it share with Yes (0 none).
bool placedChangeOk(shell::AppState &st, int conbid, const QString &bans, int jsid, int js, int w12,
                    int &sharedRoom)
{
    sharedRoom = 0;
    platform::DbQuery q = st.conn->query(
        QStringLiteral("select flag, xq, jieno, roomid, js from %1 where conbid=?").arg(st.conb()), {conbid});
    if (!q.isActive()) {
        failed(st, q.result());
        return false;
    }
    if (!q.next()) {
        // A row that is gone is said later; one that could not be read is no unplaced lesson.
        if (!q.result()) failed(st, q.result());
        return q.result().ok();
    }
    if (q.value(0).toInt() == 0) return true; // not placed
    const int xq = q.value(1).toInt(), jieno = q.value(2).toInt();
    if (js != q.value(4).toInt() && !manual::positionPass(st, js, xq, jieno)) return false;
    manual::HandLesson l;
    l.conbid = conbid;
    l.jsid = jsid;
    l.bans = bans;
    l.js = js;
    l.w12 = w12;
    bool shared = false;
    const engine::Answer stops =
        manual::placeStopsPass(st, l, q.value(3).toInt(), xq, jieno, QStringLiteral("此专用课室"), shared);
    if (!stops.asked()) failed(st, stops.result());
    if (!stops.yes()) return false;
    if (shared) sharedRoom = q.value(3).toInt();
    return true;
}
} // namespace

bool djAdd(shell::AppState &st, const DjInput &in, const DjValues &v, const DjAppend &append,
           const DjSplit &split)
{
    const QList<DjEntry> entries = djEntries(in);
    if (entries.isEmpty()) {
        // Nothing to register: saying it was added would report a write that did not happen.
        st.warn(QStringLiteral("请选择上课的班别！"));
        return false;
    }
    // Nor is a condition added that the program could not name by its id.
    if (const platform::DbResult left = shell::conditionIdsLeft(st, entries.size()); !left) {
        failed(st, left);
        return false;
    }
    // A timetable already decomposed gets the lessons of the conditions at once: when they could not all
    // have ids, nothing is added.
    if (st.curzt > 0 && split)
        if (const platform::DbResult left = engine::lessonIdsLeft(
                st, entries.size() * engine::lessonsOf(v.pattern[0], v.pattern[1], v.pattern[2]));
            !left) {
            failed(st, left);
            return false;
        }
    const int kid = itemId(in.courseItem);
    for (const DjEntry &e : entries) {
        const platform::DbValue dup = st.conn->scalar(
            QStringLiteral("select count(*) from %1 where bans=? and kid=?").arg(st.cona()), {e.bans, kid});
        if (!dup.isValid()) {
            failed(st, dup.result());
            return false;
        }
        if (dup.toInt() > 0) {
            st.warn(QStringLiteral("此班别的该门课程条件已经登记过，不能重新登记！"));
            return false;
        }
        if (const platform::DbResult added = st.conn->exec(
                QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,"
                               "roomc,times) values (1,?,?,?,?,?,?,?,?,?,?,?,?)")
                    .arg(st.cona()),
                {e.bans, e.banc, kid, courseName(in), teacherId(in), teacherStored(in), v.pattern[0],
                 v.pattern[1], v.pattern[2], v.roomsCode, v.roomText, v.timesCode});
            !added) {
            failed(st, added);
            return false;
        }
        const int conaid = int(st.conn->lastInsertId());
        if (st.curzt > 0 && split && !conditions::splitAdded(st, {conaid}, split)) return false;
        if (append) append(conaid, e.banc, djConditionColumns(in, v));
    }
    st.inform(QStringLiteral("增加条件成功！"));
    return true;
}

bool djChange(shell::AppState &st, int djid, const DjInput &in, const DjValues &v)
{
    QList<int> ids;
    QStringList names;
    for (const QString &c : in.classItems) {
        ids << itemId(c);
        names << conditions::nameidName(c);
    }
    QVariantList binds{shell::IdList::text(ids),
                       conditions::joinNames(names),
                       itemId(in.courseItem),
                       courseName(in),
                       teacherId(in),
                       teacherStored(in),
                       v.roomsCode,
                       v.roomText,
                       v.timesCode};
    QString sql;
    int sharedRoom = 0; // a special room the user let a placed lesson share with Yes
    if (in.djmode == 2) {
        sql = QStringLiteral(
                  "update %1 set bans=?,banc=?,kid=?,lesson=?,jsid=?,teacher=?,rooms=?,roomc=?,times=?,"
                  "jspw=?,jspw1=?,jspw2=? where conaid=?")
                  .arg(st.cona());
        binds << v.pattern[0] << v.pattern[1] << v.pattern[2];
    } else {
        int w12 = 0;
        while (w12 < 2 && shell::Trim(v.pattern[w12]).isEmpty())
            ++w12;
        if (!placedChangeOk(st, djid, shell::IdList::text(ids), teacherId(in), shell::ValInt(v.pattern[w12]),
                            w12, sharedRoom))
            return false;
        sql = QStringLiteral(
                  "update %1 set bans=?,banc=?,kid=?,lesson=?,jsid=?,teacher=?,rooms=?,roomc=?,times=?,"
                  "js=?,w12=? where conbid=?")
                  .arg(st.conb());
        binds << shell::ValInt(v.pattern[w12]) << w12;
    }
    binds << djid;
    // A changed lesson may be placed, fixed lessons are: its new teacher, classes, length or parity go
    // through the guard. A condition's row holds no placement.
    return conditions::updateRow(st, sql, binds, in.djmode != 2, djid,
                                 QStringLiteral("要修改的记录已不存在。"), QStringLiteral("保存失败："),
                                 sharedRoom);
}

shell::Read<DjStored> djLoad(shell::AppState &st, int djmode, int djid)
{
    if (!st.conn) return {};
    const conditions::DjStoredRead stored = conditions::loadStored(st, djmode, djid);
    if (!stored.ok()) return shell::Read<DjStored>::failed(stored.result());
    DjStored r;
    if (!stored.value()) return {r, {}};
    const conditions::DjStoredRow &row = *stored.value();
    r.found = true;
    r.bans = row.bans.toString();
    r.rooms = row.rooms.toString();
    r.times = row.times.toString();
    r.kid = row.kid.toInt();
    r.jsid = row.jsid.toInt();
    if (djmode == 2) {
        r.pattern[0] = shell::Trim(row.jspw.toString());
        r.pattern[1] = shell::Trim(row.jspw1.toString());
        r.pattern[2] = shell::Trim(row.jspw2.toString());
    } else {
        r.js = row.js.toInt();
        r.w12 = row.w12.toInt();
    }
    return {r, {}};
}

} // namespace school
