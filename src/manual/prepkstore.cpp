#include "manual/prepkstore.h"

#include <QSqlQuery>
#include <QVariant>

#include "engine/writeguard.h"
#include "shell/appstate.h"

namespace manual
{

namespace
{
QList<IdName> idNames(const shell::AppState &st, const QString &sql, const QVariantList &binds = {})
{
    QList<IdName> out;
    if (!st.conn) return out;
    QSqlQuery q = st.conn->query(sql, binds);
    while (q.isActive() && q.next())
        out << IdName{q.value(0).toInt(), q.value(1).toString().trimmed()};
    return out;
}

int countOf(const shell::AppState &st, const QString &sql, const QVariantList &binds, bool &ok)
{
    const QVariant v = st.conn ? st.conn->scalar(sql, binds) : QVariant();
    ok = v.isValid();
    return v.toInt();
}
} // namespace

QList<IdName> prepkDepartments(const shell::AppState &st)
{
    return idNames(st, QStringLiteral("select xbid, name from zdpart order by name collate zh, xbid"));
}

QList<IdName> prepkClasses(const shell::AppState &st, int xbid)
{
    if (xbid == 0)
        return idNames(st, QStringLiteral("select banid, name from zdban order by name collate zh, banid"));
    return idNames(
        st, QStringLiteral("select banid, name from zdban where xbid=? order by name collate zh, banid"),
        {xbid});
}

QList<IdName> prepkCourses(const shell::AppState &st)
{
    return idNames(st,
                   QStringLiteral("select lessonid, name from zdlesson order by name collate zh, lessonid"));
}

QList<IdName> prepkTeachers(const shell::AppState &st)
{
    return idNames(st, QStringLiteral("select jsid, name from zdteacher order by name collate zh, jsid"));
}

QList<IdName> prepkRooms(const shell::AppState &st)
{
    return idNames(st, QStringLiteral("select roomid, name from zdroom order by name collate zh, roomid"));
}

QString prepkText(const QString &lesson, const QString &teacher)
{
    return teacher.trimmed().isEmpty() ? lesson : lesson + QStringLiteral("\r\n") + teacher;
}

QList<ClassLesson> classLessons(const shell::AppState &st, int banid)
{
    QList<ClassLesson> out;
    if (!st.conn) return out;
    QSqlQuery q = st.conn->query(QStringLiteral("select xq, jieno, js, lesson, teacher from ") + st.conb() +
                                     QStringLiteral(" where flag=1 and instr(bans, ?)>0 order by conbid"),
                                 {framedId(banid)});
    while (q.isActive() && q.next())
        out << ClassLesson{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                           prepkText(q.value(3).toString(), q.value(4).toString())};
    return out;
}

QString framedId(int id)
{
    return QStringLiteral(":") + QString::number(id) + QStringLiteral(":");
}

QString prepkTimes(int xq, int jieno)
{
    return QStringLiteral("A") + QChar(71 + xq) + QString::number(jieno);
}

// A check whose query fails counts as refused: nothing is written on a guess.
bool ChkRoom(const shell::AppState &st, int roomid, int xq, int jieno)
{
    bool ok;
    const int ff =
        countOf(st,
                QStringLiteral("select count(*) from ") + st.conb() +
                    QStringLiteral(" where roomid=? and flag=1 and xq=? and jieno<=? and jieno+js-1>=?"),
                {roomid, xq, jieno, jieno}, ok);
    return ok && ff == 0;
}

PrepkRules PrepkRules::university()
{
    return {QStringLiteral("conaid=0"), QStringLiteral("conaid>0"), 1,
            QStringLiteral("对不起，此教师在时间内还有别的课在上！"),
            QStringLiteral("节课的位置上原已排了课,您确定要冲掉原来排的课吗?")};
}

bool ChkJsPrePk(const shell::AppState &st, int jsid, int xq, int jieno, const QString &bans,
                const PrepkRules &rules)
{
    bool ok;
    const int ff =
        countOf(st,
                QStringLiteral("select count(*) from ") + st.conb() +
                    QStringLiteral(" where (instr(bans, ?)=0 or ") + rules.notOwnFixed +
                    QStringLiteral(") and flag=1 and jsid=? and xq=? and jieno<=? and jieno+js-1>=?"),
                {bans, jsid, xq, jieno, jieno}, ok);
    return ok && ff == 0;
}

bool ChkPrePk(const shell::AppState &st, const QString &bans, int xq, int jieno, const PrepkRules &rules)
{
    bool ok;
    const int ff =
        countOf(st,
                QStringLiteral("select count(*) from ") + st.conb() +
                    QStringLiteral(" where flag=1 and rtrim(bans)=rtrim(?) and xq=? and jieno=? and "
                                   "js=1 and ") +
                    rules.fixedKey,
                {bans, xq, jieno}, ok);
    return ok && ff > 0;
}

namespace
{
// The fixed-lesson row of class bans at the cell that a fixed lesson written there takes over: a placed one
// before one taken out (a lesson taken out keeps its cell, and another of the class may have been moved
// onto it since), the oldest first. No value when the class has none there.
QVariant fixedRowAt(const shell::AppState &st, const QString &bans, int xq, int jieno,
                    const PrepkRules &rules)
{
    return st.conn->scalar(QStringLiteral("select conbid from ") + st.conb() + QStringLiteral(" where ") +
                               rules.fixedKey +
                               QStringLiteral(" and rtrim(bans)=rtrim(?) and xq=? and jieno=? "
                                              "order by flag desc, conbid"),
                           {bans, xq, jieno});
}

// The placed lessons of class bans covering the cell, apart from the row a fixed lesson written there takes
// over (own, 0 none): a term and its values after "where".
QString coveringOthers()
{
    return QStringLiteral(
        "flag=1 and instr(bans, ?)>0 and xq=? and jieno<=? and jieno+js-1>=? and conbid<>?");
}
QVariantList coveringBinds(const QString &bans, int xq, int jieno, int own)
{
    return {bans, xq, jieno, jieno, own};
}
} // namespace

bool classFreeForFixed(const shell::AppState &st, const QString &bans, int xq, int jieno,
                       const PrepkRules &rules)
{
    if (!st.conn) return false;
    bool ok;
    const int own = fixedRowAt(st, bans, xq, jieno, rules).toInt();
    const int ff = countOf(st,
                           QStringLiteral("select count(*) from ") + st.conb() + QStringLiteral(" where ") +
                               coveringOthers(),
                           coveringBinds(bans, xq, jieno, own), ok);
    return ok && ff == 0;
}

platform::DbResult prepk(const shell::AppState &st, const QString &bans, const QString &banc, int kid,
                         const QString &lesson, int xq, int jieno, int jsid, const QString &teacher,
                         int roomid, const QString &room, const PrepkRules &rules,
                         engine::GuardedWrite *guard)
{
    if (!st.conn) return platform::DbResult::failure(QString());
    const QVariant found = fixedRowAt(st, bans, xq, jieno, rules);
    int conbid = found.toInt();
    if (found.isValid()) {
        if (guard) guard->touched(conbid);
    } else {
        if (const platform::DbResult added = st.conn->exec(
                QStringLiteral("insert into ") + st.conb() +
                    QStringLiteral(" (conaid, lx, bans, banc, js, w12, rooms, roomc, times, flag, xq, jieno) "
                                   "values (0, ?, ?, ?, 1, 0, 'A', ?, ?, 1, ?, ?)"),
                {rules.lx, bans, banc, QStringLiteral("<本班课室>"), prepkTimes(xq, jieno), xq, jieno});
            !added)
            return added;
        conbid = int(st.conn->lastInsertId());
        if (guard) guard->added(conbid);
    }
    // The row found may have been given more periods through the condition form: the checks of the click
    // looked at this one cell, so it becomes the one-period lesson the click asks for.
    return st.conn->exec(
        QStringLiteral("update ") + st.conb() +
            QStringLiteral(
                " set jsid=?, teacher=?, lesson=?, kid=?, roomid=?, room=?, js=1, flag=1 where conbid=?"),
        {jsid, teacher, lesson, kid, roomid, room, conbid});
}

PrepkOutcome prepkClick(const shell::AppState &st, const PrepkChoice &c, int xq, int jieno, QString &cellText,
                        const PrepkRules &rules)
{
    if (!c.courseChosen || c.classes.isEmpty() || !st.conn) return PrepkOutcome::Nothing;
    if (shell::refusedWhileRunning(st)) return PrepkOutcome::Refused;
    const QString old = cellText.trimmed();
    const bool after = st.curzt >= 2;
    const bool several = c.classes.size() >= 2;
    if (after && several) {
        st.warn(QStringLiteral("已排过课，不能再对多班进行预排！"));
        return PrepkOutcome::Refused;
    }
    if (several && c.teacherChosen) {
        st.warn(QStringLiteral("一个教师不能在同一时间内上几个班！"));
        return PrepkOutcome::Refused;
    }
    // One room cannot hold the fixed lessons of several classes at once.
    if (c.roomid > 0 && (several || !ChkRoom(st, c.roomid, xq, jieno))) {
        st.warn(QStringLiteral("此课室的此位置上已安排了课，不能在这里排！"));
        return PrepkOutcome::Refused;
    }
    const QString newText = prepkText(c.lesson, c.teacherChosen ? c.teacher : QString());
    // A replacement writes for the class of the list's current item, which need not be a selected one (a
    // ctrl-click takes the selection off the item and leaves the focus on it): every check of the click is
    // made for the classes it writes.
    const bool replacing = !old.isEmpty() && newText != old;
    const IdName current = c.current.id > 0 ? c.current : c.classes.first();
    const QList<IdName> written = replacing ? QList<IdName>{current} : c.classes;
    const QString firstBans = framedId(written.first().id);
    if (c.jsid > 0 && !ChkJsPrePk(st, c.jsid, xq, jieno, firstBans, rules)) {
        st.warn(rules.teacherBusy);
        return PrepkOutcome::Refused;
    }

    // A write the guard refused has said why; any other failure shows the database's reason.
    auto failed = [](const engine::GuardedWrite &guard) {
        guard.showFailure();
        return PrepkOutcome::WriteFailed;
    };
    static const QString taken = QStringLiteral("此位置上已有课，不允许再在此位置上预排！");
    auto someClassBusy = [&] {
        for (const IdName &k : written)
            if (!classFreeForFixed(st, framedId(k.id), xq, jieno, rules)) return true;
        return false;
    };
    if (rules.refuseTakenCell && someClassBusy()) {
        st.warn(taken);
        return PrepkOutcome::Refused;
    }

    if (old.isEmpty()) {
        // An empty cell is no proof that the classes are free there: with several classes selected the grid
        // shows none of their lessons.
        if (!rules.refuseTakenCell && someClassBusy()) {
            st.warn(taken);
            return PrepkOutcome::Refused;
        }
        engine::GuardedWrite guard(st);
        if (!guard.ok()) return failed(guard);
        for (const IdName &k : c.classes)
            if (!guard.step(prepk(st, framedId(k.id), k.name, c.kid, c.lesson, xq, jieno, c.jsid, c.teacher,
                                  c.roomid, c.room, rules, &guard)))
                return failed(guard);
        if (!guard.commit()) return failed(guard);
        cellText = newText;
        return PrepkOutcome::Fixed;
    }
    if (after && !ChkPrePk(st, firstBans, xq, jieno, rules)) {
        st.warn(taken);
        return PrepkOutcome::Refused;
    }
    if (newText == old) {
        engine::GuardedWrite guard(st);
        if (!guard.ok()) return failed(guard);
        for (const IdName &k : c.classes)
            if (!guard.step(st.conn->exec(
                    QStringLiteral("delete from ") + st.conb() + QStringLiteral(" where ") + rules.fixedKey +
                        QStringLiteral(" and rtrim(bans)=rtrim(?) and xq=? and jieno=?"),
                    {framedId(k.id), xq, jieno})))
                return failed(guard);
        if (!guard.commit()) return failed(guard);
        cellText.clear();
        return PrepkOutcome::Removed;
    }
    static const QString days = QStringLiteral("一二三四五六日");
    if (!st.ask(QStringLiteral("星期") + days.mid(xq - 1, 1) + QStringLiteral("第") + QString::number(jieno) +
                rules.replaceTail))
        return PrepkOutcome::Declined;
    {
        // The question promised to replace what the cell holds: the class's other lessons there go back to
        // unplaced, as taking them out by hand does, together with the new fixed lesson.
        engine::GuardedWrite guard(st);
        if (!guard.ok()) return failed(guard);
        const QString bans = framedId(current.id);
        const int own = fixedRowAt(st, bans, xq, jieno, rules).toInt();
        if (!rules.refuseTakenCell &&
            !guard.step(st.conn->exec(QStringLiteral("update ") + st.conb() +
                                          QStringLiteral(" set flag=0 where ") + coveringOthers(),
                                      coveringBinds(bans, xq, jieno, own))))
            return failed(guard);
        if (!guard.step(prepk(st, bans, current.name, c.kid, c.lesson, xq, jieno, c.jsid, c.teacher, c.roomid,
                              c.room, rules, &guard)))
            return failed(guard);
        if (!guard.commit()) return failed(guard);
    }
    cellText = newText;
    return PrepkOutcome::Replaced;
}

} // namespace manual
