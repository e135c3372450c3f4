#include "manual/prepkstore.h"

#include <QVariant>
#include <functional>

#include "engine/checks.h"
#include "engine/splitcona.h"
#include "engine/writeguard.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/idlist.h"
#include "shell/weekshape.h"

namespace manual
{

IdNames readIdNames(const shell::AppState &st, const QString &sql, const QVariantList &binds)
{
    if (!st.conn) return {};
    return shell::readRows(*st.conn, sql, binds, QList<IdName>(),
                           [](QList<IdName> &out, const platform::DbQuery &q) {
                               out << IdName{q.value(0).toInt(), q.value(1).toString().trimmed()};
                           });
}

IdNames prepkDepartments(const shell::AppState &st)
{
    return readIdNames(st, QStringLiteral("select xbid, name from zdpart order by name collate zh, xbid"));
}

ClassesRead prepkClasses(const shell::AppState &st, int xbid)
{
    const IdNames classes =
        xbid == 0
            ? readIdNames(st, QStringLiteral("select banid, name from zdban order by name collate zh, banid"))
            : readIdNames(st,
                          QStringLiteral(
                              "select banid, name from zdban where xbid=? order by name collate zh, banid"),
                          {xbid});
    return {classes.value(), classes.result()};
}

IdNames prepkCourses(const shell::AppState &st)
{
    return readIdNames(
        st, QStringLiteral("select lessonid, name from zdlesson order by name collate zh, lessonid"));
}

IdNames prepkTeachers(const shell::AppState &st)
{
    return readIdNames(st, QStringLiteral("select jsid, name from zdteacher order by name collate zh, jsid"));
}

IdNames prepkRooms(const shell::AppState &st)
{
    return readIdNames(st,
                       QStringLiteral("select roomid, name from zdroom order by name collate zh, roomid"));
}

QString prepkText(const QString &lesson, const QString &teacher)
{
    return teacher.trimmed().isEmpty() ? lesson : lesson + QStringLiteral("\r\n") + teacher;
}

platform::DbResult classLessons(const shell::AppState &st, int banid, QList<ClassLesson> &out)
{
    return readClassLessons(st,
                            QStringLiteral("select xq, jieno, js, lesson, teacher from ") + st.conb() +
                                QStringLiteral(" where flag=1 and instr(bans, ?)>0 order by conbid"),
                            {shell::IdList::framed(banid)}, out);
}

platform::DbResult readClassLessons(const shell::AppState &st, const QString &sql, const QVariantList &binds,
                                    QList<ClassLesson> &out)
{
    out.clear();
    if (!st.conn) return engine::noDataFile();
    platform::DbQuery q = st.conn->query(sql, binds);
    while (q.next())
        out << ClassLesson{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                           prepkText(q.value(3).toString(), q.value(4).toString())};
    if (!q.result()) out.clear();
    return q.result();
}

QString classLessonsFailedLead()
{
    return QStringLiteral("无法显示此班的课表：");
}

QString prepkFailedLead()
{
    return QStringLiteral("预排失败：");
}

QString prepkTimes(int xq, int jieno)
{
    return QStringLiteral("A") + QChar(71 + xq) + QString::number(jieno);
}

engine::Answer ChkRoom(const shell::AppState &st, int roomid, int xq, int jieno)
{
    return engine::noneCounted(
        st,
        QStringLiteral("select count(*) from ") + st.conb() +
            QStringLiteral(" where roomid=? and flag=1 and xq=? and jieno<=? and jieno+js-1>=?"),
        {roomid, xq, jieno, jieno});
}

PrepkRules PrepkRules::university()
{
    return {QStringLiteral("conaid=0"), QStringLiteral("conaid>0"), 1,
            QStringLiteral("对不起，此教师在时间内还有别的课在上！"),
            QStringLiteral("节课的位置上原已排了课,您确定要冲掉原来排的课吗?")};
}

engine::Answer ChkJsPrePk(const shell::AppState &st, int jsid, int xq, int jieno, const QString &bans,
                          const PrepkRules &rules)
{
    return engine::noneCounted(
        st,
        QStringLiteral("select count(*) from ") + st.conb() + QStringLiteral(" where (instr(bans, ?)=0 or ") +
            rules.notOwnFixed +
            QStringLiteral(") and flag=1 and jsid=? and xq=? and jieno<=? and jieno+js-1>=?"),
        {bans, jsid, xq, jieno, jieno});
}

engine::Answer ChkPrePk(const shell::AppState &st, const QString &bans, int xq, int jieno,
                        const PrepkRules &rules)
{
    const engine::Answer none = engine::noneCounted(
        st,
        QStringLiteral("select count(*) from ") + st.conb() +
            QStringLiteral(" where flag=1 and rtrim(bans)=rtrim(?) and xq=? and jieno=? and js=1 and ") +
            rules.fixedKey,
        {bans, xq, jieno});
    return none.asked() ? engine::Answer::of(none.no()) : none;
}

namespace
{
// The fixed-lesson row of class bans at the cell that a fixed lesson written there takes over: a placed one
// before one taken out (a lesson taken out keeps its cell, and another of the class may have been moved
// onto it since), the oldest first. No value when the class has none there, or when the read failed (its
// result says which).
platform::DbValue fixedRowAt(const shell::AppState &st, const QString &bans, int xq, int jieno,
                             const PrepkRules &rules)
{
    return st.conn->scalar(QStringLiteral("select conbid from ") + st.conb() + QStringLiteral(" where ") +
                               rules.fixedKey +
                               QStringLiteral(" and rtrim(bans)=rtrim(?) and xq=? and jieno=? "
                                              "order by flag desc, conbid"),
                           {bans, xq, jieno});
}

// The placed lessons of class bans covering the cell, apart from the row a fixed lesson written there takes
// over (own, 0 none). A lesson is the class's when either reading of its list holds the class (":01:" holds
// class 1), as for every clash question. A failed read hands back its reason.
platform::DbResult coveringOthers(const shell::AppState &st, const QString &bans, int xq, int jieno, int own,
                                  QList<int> &out)
{
    out.clear();
    const QList<int> classes = shell::IdList::eitherReading(bans);
    platform::DbQuery q = st.conn->query(
        QStringLiteral("select conbid, bans from ") + st.conb() +
            QStringLiteral(
                " where flag=1 and xq=? and jieno<=? and jieno+js-1>=? and conbid<>? order by conbid"),
        {xq, jieno, jieno, own});
    while (q.next())
        if (engine::holdsAnyOf(q.value(1).toString(), classes)) out << q.value(0).toInt();
    if (!q.result()) out.clear();
    return q.result();
}
} // namespace

engine::Answer classFreeForFixed(const shell::AppState &st, const QString &bans, int xq, int jieno,
                                 const PrepkRules &rules)
{
    if (!st.conn) return engine::Answer::failure(engine::noDataFile());
    const platform::DbValue ownRow = fixedRowAt(st, bans, xq, jieno, rules);
    if (!ownRow.result()) return engine::Answer::failure(ownRow.result());
    QList<int> others;
    const platform::DbResult read = coveringOthers(st, bans, xq, jieno, ownRow.toInt(), others);
    return read ? engine::Answer::of(others.isEmpty()) : engine::Answer::failure(read);
}

namespace
{

// prepk: writes the fixed lesson of the click (its course, teacher and room) for class cls at its cell,
// adding the row when the class has none there. Of the class's fixed-lesson rows at the cell it takes the
// placed one (else the oldest taken out, which is placed again), and writes it as a one-period lesson. Runs
// inside guard's transaction and tells it the row it writes; fails with the reason of a statement that
// failed.
platform::DbResult prepk(const shell::AppState &st, const IdName &cls, const PrepkClick &click,
                         const PrepkRules &rules, engine::GuardedWrite &guard)
{
    if (!st.conn) return platform::DbResult::failure(QString());
    const QString bans = shell::IdList::framed(cls.id);
    const platform::DbValue found = fixedRowAt(st, bans, click.xq, click.jieno, rules);
    if (!found.result()) return found.result();
    int conbid = found.toInt();
    if (found.isValid()) {
        guard.touched(conbid);
    } else {
        // A row whose id the program could not name is never added.
        if (const platform::DbResult left = engine::lessonIdsLeft(st, 1); !left) return left;
        if (const platform::DbResult added = st.conn->exec(
                QStringLiteral("insert into ") + st.conb() +
                    QStringLiteral(" (conaid, lx, bans, banc, js, w12, rooms, roomc, times, flag, xq, jieno) "
                                   "values (0, ?, ?, ?, 1, 0, 'A', ?, ?, 1, ?, ?)"),
                {rules.lx, bans, cls.name, QStringLiteral("<本班课室>"), prepkTimes(click.xq, click.jieno),
                 click.xq, click.jieno});
            !added)
            return added;
        conbid = int(st.conn->lastInsertId());
        guard.added(conbid);
    }
    // The row found may have been given more periods through the condition form: the checks of the click
    // looked at this one cell, so it becomes the one-period lesson the click asks for.
    const PrepkChoice &c = click.choice;
    return st.conn->exec(
        QStringLiteral("update ") + st.conb() +
            QStringLiteral(
                " set jsid=?, teacher=?, lesson=?, kid=?, roomid=?, room=?, js=1, flag=1 where conbid=?"),
        {c.jsid, c.teacher, c.lesson, c.kid, c.roomid, c.room, conbid});
}

// One click on a cell that passed the first tests (a course and a class chosen, no run in progress): what it
// would write, for which classes, its checks and its three writes.
class ClickRun
{
  public:
    ClickRun(const shell::AppState &st, const PrepkClick &click, const PrepkRules &rules, const QString &old)
        : st(st), click(click), c(click.choice), rules(rules), old(old),
          newText(prepkText(c.lesson, c.teacherChosen ? c.teacher : QString())),
          // A replacement writes for the class of the list's current item, which need not be a selected one
          // (a ctrl-click takes the selection off the item and leaves the focus on it): every check of the
          // click is made for the classes it writes.
          current(c.current.id > 0 ? c.current : c.classes.first()),
          written(!old.isEmpty() && newText != old ? QList<IdName>{current} : c.classes),
          firstBans(shell::IdList::framed(written.first().id))
    {
    }

    // Tells the warning that refuses the click before anything is written, and true then; false when it may
    // go on.
    bool refused() const;
    // The same course and teacher as the cell shows: the click removes, and writes no lesson.
    bool removes() const { return !old.isEmpty() && newText == old; }
    // Fixes the lesson on an empty cell, for every selected class.
    PrepkOutcome fix() const;
    // The same course and teacher on the cell: the selected classes' fixed lessons there are deleted.
    PrepkOutcome remove() const;
    // Another course or teacher on a cell that shows a lesson: asks, then replaces for the current class.
    PrepkOutcome replace() const;

    const shell::AppState &st;
    const PrepkClick &click;
    const PrepkChoice &c;
    const PrepkRules &rules;
    const QString old; // the cell's text before the click
    const QString newText;
    const IdName current;
    const QList<IdName> written; // the classes the click writes for
    const QString firstBans;

  private:
    // Whether every class the click writes for is free at the cell.
    engine::Answer classesFree() const
    {
        for (const IdName &k : written) {
            const engine::Answer free =
                classFreeForFixed(st, shell::IdList::framed(k.id), click.xq, click.jieno, rules);
            if (!free.yes()) return free;
        }
        return engine::Answer::of(true);
    }
    // The warning that refuses the click; empty when it may go on. yes reads each check's answer.
    QString checks(const std::function<bool(const engine::Answer &)> &yes) const;
    // A write the guard refused has said why; any other failure shows the database's reason.
    static PrepkOutcome failed(const engine::GuardedWrite &guard)
    {
        guard.showFailure(prepkFailedLead());
        return PrepkOutcome::WriteFailed;
    }
};

bool ClickRun::refused() const
{
    // A check that could not ask refuses with its reason: nothing is written on a guess, and no clash is
    // named. Every check that does not say yes ends the checks with a warning, the failed one's replaced.
    platform::DbResult failed;
    const QString warning = checks([&failed](const engine::Answer &a) {
        if (!a.asked()) failed = a.result();
        return a.yes();
    });
    if (!failed)
        shell::warnFailure(st, prepkFailedLead(), failed);
    else if (!warning.isEmpty())
        st.warn(warning);
    return !failed || !warning.isEmpty();
}

QString ClickRun::checks(const std::function<bool(const engine::Answer &)> &yes) const
{
    const bool after = st.curzt >= 2;
    const bool several = c.classes.size() >= 2;
    // A cell painted closed is a period the week does not have: no lesson can be held there, and the week's
    // next change would delete a fixed lesson put there. Removing the fixed lesson a cell shows puts nothing
    // there: a lesson left in a period the week has lost since can still be taken away.
    if (!removes() && !shell::WeekShape::of(st).hasPeriod(click.xq, click.jieno))
        return QStringLiteral("此时间位置不存在！");
    if (after && several) return QStringLiteral("已排过课，不能再对多班进行预排！");
    if (several && c.teacherChosen) return QStringLiteral("一个教师不能在同一时间内上几个班！");
    // One room cannot hold the fixed lessons of several classes at once.
    if (c.roomid > 0 && (several || !yes(ChkRoom(st, c.roomid, click.xq, click.jieno))))
        return QStringLiteral("此课室的此位置上已安排了课，不能在这里排！");
    if (c.jsid > 0 && !yes(ChkJsPrePk(st, c.jsid, click.xq, click.jieno, firstBans, rules)))
        return rules.teacherBusy;
    static const QString taken = QStringLiteral("此位置上已有课，不允许再在此位置上预排！");
    if (rules.refuseTakenCell && !yes(classesFree())) return taken;
    // An empty cell is no proof that the classes are free there: with several classes selected the grid shows
    // none of their lessons.
    if (old.isEmpty()) return !rules.refuseTakenCell && !yes(classesFree()) ? taken : QString();
    if (after && !yes(ChkPrePk(st, firstBans, click.xq, click.jieno, rules))) return taken;
    return QString();
}

PrepkOutcome ClickRun::fix() const
{
    engine::GuardedWrite guard(st);
    if (!guard.ok()) return failed(guard);
    for (const IdName &k : c.classes)
        if (!guard.step(prepk(st, k, click, rules, guard))) return failed(guard);
    if (!guard.commit()) return failed(guard);
    return PrepkOutcome::Fixed;
}

PrepkOutcome ClickRun::remove() const
{
    engine::GuardedWrite guard(st);
    if (!guard.ok()) return failed(guard);
    for (const IdName &k : c.classes)
        if (!guard.step(st.conn->exec(QStringLiteral("delete from ") + st.conb() + QStringLiteral(" where ") +
                                          rules.fixedKey +
                                          QStringLiteral(" and rtrim(bans)=rtrim(?) and xq=? and jieno=?"),
                                      {shell::IdList::framed(k.id), click.xq, click.jieno})))
            return failed(guard);
    if (!guard.commit()) return failed(guard);
    return PrepkOutcome::Removed;
}

PrepkOutcome ClickRun::replace() const
{
    static const QString days = QStringLiteral("一二三四五六日");
    if (!st.ask(QStringLiteral("星期") + days.mid(click.xq - 1, 1) + QStringLiteral("第") +
                QString::number(click.jieno) + rules.replaceTail))
        return PrepkOutcome::Declined;
    // The question promised to replace what the cell holds: the class's other lessons there go back to
    // unplaced, as taking them out by hand does, together with the new fixed lesson.
    engine::GuardedWrite guard(st);
    if (!guard.ok()) return failed(guard);
    const QString bans = shell::IdList::framed(current.id);
    const platform::DbValue ownRow = fixedRowAt(st, bans, click.xq, click.jieno, rules);
    if (!guard.step(ownRow.result())) return failed(guard);
    if (!rules.refuseTakenCell) {
        QList<int> others;
        if (!guard.step(coveringOthers(st, bans, click.xq, click.jieno, ownRow.toInt(), others)))
            return failed(guard);
        for (const int conbid : std::as_const(others))
            if (!guard.step(st.conn->exec(QStringLiteral("update ") + st.conb() +
                                              QStringLiteral(" set flag=0 where conbid=?"),
                                          {conbid})))
                return failed(guard);
    }
    if (!guard.step(prepk(st, current, click, rules, guard))) return failed(guard);
    if (!guard.commit()) return failed(guard);
    return PrepkOutcome::Replaced;
}

} // namespace

PrepkOutcome prepkClick(const shell::AppState &st, const PrepkChoice &c, int xq, int jieno, QString &cellText,
                        const PrepkRules &rules)
{
    if (!c.courseChosen || c.classes.isEmpty() || !st.conn) return PrepkOutcome::Nothing;
    if (shell::refusedWhileRunning(st)) return PrepkOutcome::Refused;
    const PrepkClick click{c, xq, jieno};
    const ClickRun run(st, click, rules, cellText.trimmed());
    if (run.refused()) return PrepkOutcome::Refused;
    const PrepkOutcome outcome = run.old.isEmpty() ? run.fix() : run.removes() ? run.remove() : run.replace();
    if (outcome == PrepkOutcome::Fixed || outcome == PrepkOutcome::Replaced) cellText = run.newText;
    if (outcome == PrepkOutcome::Removed) cellText.clear();
    return outcome;
}

} // namespace manual
