// Long random runs of the university's operations by hand on generated timetables: choosing a room,
// placing, marking and taking out lessons in the manual scheduling window, scheduling one lesson, changing
// lessons through the condition form (teacher, classes, length, weeks; placed ones and ones another window
// places while the form is open), deleting one, fixing and clearing lessons in the pre-scheduling dialog
// (the current class now and then not a selected one), two fixed lessons of a class moved onto one cell and
// fixed lessons made longer while taken out. After every operation the clash audit finds no double booking,
// and a grid the operation redrew shows what a fresh drawing of the table shows.
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

#include "conditions/ui/frmdjcon.h"
#include "engine/autopk.h"
#include "engine/splitcona.h"
#include "manual/manualplace.h"
#include "manual/roomgrid.h"
#include "manual/ui/frmman.h"
#include "platform/ui/gridwidget.h"
#include "shell/kcbgrid.h"
#include "support/builders.h"
#include "support/clashaudit.h"
#include "support/randomops.h"
#include "support/separaterows.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// A cell of the room grid with the whole-grid and the part-redraw text forms made one: every line trimmed,
// its marks put in one order ("(实操)" read as "(实)").
QString canonical(const QString &cell)
{
    static const QStringList marks = {QStringLiteral("(实操)"), QStringLiteral("(实)"),
                                      QStringLiteral("(单)"), QStringLiteral("(双)")};
    QStringList out;
    for (QString line : cell.split(QStringLiteral("\r\n"))) {
        QString week;
        bool practical = false;
        for (bool found = true; found;) {
            found = false;
            line = line.trimmed();
            for (const QString &m : marks)
                if (line.endsWith(m)) {
                    line.chop(m.size());
                    if (m.contains(QStringLiteral("实")))
                        practical = true;
                    else
                        week = m;
                    found = true;
                }
        }
        out << line.trimmed() + week + (practical ? QStringLiteral("(实)") : QString());
    }
    return out.join(QLatin1Char('\n'));
}

class Run : public RandomOps
{
  public:
    explicit Run(quint32 seed) : RandomOps(seed, nullptr)
    {
        p.prompter.answerBy(noToClashes);
        generate();
        openWindow();
    }

    void go(int steps)
    {
        audit(QStringLiteral("start"));
        for (int i = 0; i < steps && !QTest::currentTestFailed(); ++i) {
            const int r = rnd.bounded(100);
            if (r < 12)
                choose();
            else if (r < 34)
                place();
            else if (r < 42)
                markLesson();
            else if (r < 57)
                takeOut();
            else if (r < 63)
                scheduleOne();
            else if (r < 71)
                changeLesson();
            else if (r < 73)
                deleteListed();
            else if (r < 89)
                prepk();
            else if (r < 93)
                twoFixedOnOneCell();
            else if (r < 97)
                fixedMadeLonger();
            else
                openWindow();
        }
    }

  private:
    void generate()
    {
        p.addTimetable(QStringLiteral("随机课表"), 4, 4, 2, 16, 0);
        const int areas[2] = {addArea(p, QStringLiteral("东区")), addArea(p, QStringLiteral("西区"))};
        const int types[2] = {addRoomType(p, QStringLiteral("课室")),
                              addRoomType(p, QStringLiteral("实验室"))};
        for (int i = 0; i < 4; ++i)
            rooms << addRoom(p, QStringLiteral("室%1").arg(i + 1), 30 + 20 * rnd.bounded(4), areas[i % 2],
                             types[i % 2]);
        const int depts[2] = {addPart(p, QStringLiteral("甲系"), areas[0]),
                              addPart(p, QStringLiteral("乙系"))};
        for (int i = 0; i < 5; ++i) {
            classNames << QStringLiteral("%1班").arg(i + 1);
            classes << addClass(p, classNames.last(), 10 + rnd.bounded(10), 10 + rnd.bounded(10),
                                depts[i % 2]);
        }
        for (int i = 0; i < 5; ++i)
            teachers << addTeacher(p, QStringLiteral("教师%1").arg(i + 1));
        const QStringList courseNames = {QStringLiteral("数学"), QStringLiteral("语文"),
                                         QStringLiteral("英语"), QStringLiteral("物理"),
                                         QStringLiteral("化学"), QStringLiteral("历史")};
        for (const QString &c : courseNames)
            courses << addCourse(p, c);
        const QStringList patterns = {QStringLiteral("2"), QStringLiteral("11"), QStringLiteral("21"),
                                      QStringLiteral("1"), QStringLiteral("3")};
        for (int n = 0; n < 13; ++n) {
            ConditionRow r;
            const int first = rnd.bounded(5);
            r.bans = QStringLiteral(":%1:").arg(classes[first]);
            r.banc = classNames[first];
            if (rnd.bounded(10) < 3) {
                const int second = (first + 1 + rnd.bounded(4)) % 5;
                r.bans += QStringLiteral("%1:").arg(classes[second]);
                r.banc += QStringLiteral("、") + classNames[second];
            }
            r.lx = rnd.bounded(5) == 0 ? 2 : 1;
            const int k = rnd.bounded(int(courses.size()));
            r.kid = courses[k];
            r.lesson = courseNames[k];
            const int t = rnd.bounded(10) == 0 ? -1 : rnd.bounded(5);
            r.jsid = t < 0 ? 0 : teachers[t];
            r.teacher = t < 0 ? QString() : QStringLiteral("教师%1").arg(t + 1);
            r.qyid = areas[rnd.bounded(2)];
            r.man = 10;
            r.woman = 10;
            r.jspw = patterns.at(rnd.bounded(int(patterns.size())));
            if (rnd.bounded(4) == 0) {
                (rnd.bounded(2) ? r.jspw1 : r.jspw2) = QStringLiteral("1");
                if (rnd.bounded(2)) r.jspw = QStringLiteral(" ");
            }
            const int rr = rnd.bounded(20);
            if (rr < 3) {
                r.rooms = QStringLiteral("D");
            } else if (rr < 6) {
                r.rooms = QStringLiteral(":%1:%2:").arg(rooms[0]).arg(rooms[2]).prepend(QLatin1Char('A'));
            } else if (rr < 8) {
                r.rooms = QStringLiteral("B:%1:").arg(rooms[1]);
            }
            const int tr = rnd.bounded(10);
            if (tr == 0) r.times = QStringLiteral("AH1H2I3I4J5J6K1K2L7L8");
            if (tr == 1) r.times = QStringLiteral("BH1I1J1K1L1");
            const int wk = rnd.bounded(10);
            r.weeks1 = wk < 6   ? QStringLiteral("1-16")
                       : wk < 8 ? QStringLiteral("1-8")
                                : QStringLiteral("9-16");
            r.weeks2 = wk < 6   ? QString(16, QLatin1Char('1'))
                       : wk < 8 ? QString(8, QLatin1Char('1')) + QString(8, QLatin1Char('0'))
                                : QString(8, QLatin1Char('0')) + QString(8, QLatin1Char('1'));
            addCondition(p, r);
        }
        QVERIFY(engine::splitcona(p.st, 0));
        if (seed() % 2 == 0) return (void)engine::autopk(p.st, 0);
        // Not yet scheduled, a third of the lessons placed by hand in a room or without one.
        for (int id : lessonIds(QStringLiteral("1")))
            if (rnd.bounded(3) == 0) placeByHand(id);
    }

    // In a random room, or without one when the lesson needs none.
    void placeByHand(int id) override
    {
        const QString rooms_ =
            p.db.scalar(QStringLiteral("select rooms from %1 where conbid=?").arg(p.st.conb()), {id})
                .toString();
        manual::ManState ms;
        ms.curroom = rooms_.startsWith(QLatin1Char('D')) ? -1 : rooms.at(rnd.bounded(int(rooms.size())));
        ms.curnode = QStringLiteral("室[60座][东区]");
        ms.curseat = 60;
        manual::chkconb(p.st, ms, id, 1 + rnd.bounded(5), 1 + rnd.bounded(10));
    }

    void openWindow()
    {
        w = std::make_unique<manual::frmman>(nullptr, p.st);
        w->resize(1200, 700);
        w->pickOut = [this](const QList<manual::LessonItem> &items) { return pickOne(items); };
        w->openEntry = [this](int djmode, int djid) { editLesson(djmode, djid, 0); };
        fresh = false;
        note(QStringLiteral("open the window"));
    }

    void audit(const QString &op) override
    {
        note(op);
        nothingLeftToTheGuard(op);
        const QList<Clash> found = auditClashes(p.db, p.st.conb(), AuditTable::UniversityLessons, p.st.weeks);
        if (!found.isEmpty())
            fail(QStringLiteral("double bookings: ") + clashTexts(found).join(QStringLiteral(", ")));
    }

    // The window's grid against a whole fresh drawing of the chosen room, while the grid is known to
    // follow the table (it was drawn whole since the last change made elsewhere).
    void compareGrid(const QString &op) override
    {
        if (!fresh || w->state().curroom == 0 || QTest::currentTestFailed()) return;
        platform::GridModel drawn = w->fgrid->grid();
        manual::showkcb(p.st, drawn, w->state());
        const platform::GridModel &g = w->fgrid->grid();
        for (int r = 1; r < g.rows(); ++r)
            for (int c = 2; c < g.cols(); ++c)
                if (canonical(g.text(r, c)) != canonical(drawn.text(r, c)))
                    return fail(QStringLiteral("%1: cell %2,%3 shows \"%4\", the table \"%5\"")
                                    .arg(op)
                                    .arg(r)
                                    .arg(c)
                                    .arg(g.text(r, c), drawn.text(r, c)));
    }

    void choose()
    {
        QStringList keys{QStringLiteral("D")};
        for (int id : rooms)
            keys << QStringLiteral("B%1").arg(id);
        const QString key = keys.at(rnd.bounded(int(keys.size())));
        w->chooseNodeByKey(key);
        fresh = true;
        audit(QStringLiteral("choose ") + key);
        compareGrid(QStringLiteral("choose"));
    }

    manual::ManWindow &window() override { return *w; }
    manual::PrepkRules prepkRules() const override { return manual::PrepkRules::university(); }

    // A fixed lesson without a room is shown under "[不安排课室]" but placed by hand only in a room.
    QString nodeOf(int conbid, bool toDrop) override
    {
        int roomid =
            p.db.scalar(QStringLiteral("select roomid from %1 where conbid=?").arg(p.st.conb()), {conbid})
                .toInt();
        if (toDrop && roomid == 0) roomid = rooms.at(rnd.bounded(int(rooms.size())));
        return roomid > 0 ? QStringLiteral("B%1").arg(roomid) : QStringLiteral("D");
    }

    void place()
    {
        if (w->state().curroom == 0) return choose();
        dropLesson(3);
    }

    void takeOut()
    {
        if (w->state().curroom == 0) return choose();
        takeOutCell();
    }

    void scheduleOne()
    {
        if (!selectLesson(w->lv)) return;
        const QString key = w->lv->currentKey();
        w->mcon_Click(10);
        fresh = false; // the grid shows it from its next drawing
        audit(QStringLiteral("schedule ") + key);
    }

    // The length and weeks the form's pattern fields show, and those written into them.
    static LessonPattern patternOf(const conditions::frmdjcon &f)
    {
        for (int i = 1; i <= 3; ++i)
            if (f.maskText(i).at(0).isDigit()) return {i - 1, f.maskText(i).at(0).digitValue()};
        return {};
    }
    static void setPattern(conditions::frmdjcon &f, LessonPattern pattern)
    {
        for (int i = 1; i <= 3; ++i)
            f.setMaskText(i,
                          i - 1 == pattern.field ? QString::number(pattern.js) : QStringLiteral("_______"));
    }

    // One class of the form's list taken off now and then, and another one added.
    void changeClasses(conditions::frmdjcon &f)
    {
        if (f.List1->count() > 0 && rnd.bounded(2)) {
            f.setList1Index(rnd.bounded(f.List1->count()));
            f.cmdban_Click(1);
        }
        const int banid = classes.at(rnd.bounded(int(classes.size())));
        f.tw_NodeClick(conditions::frmdjcon::nodeByKey(f.tw, QStringLiteral("B%1").arg(banid)));
        f.cmdban_Click(0);
    }

    // The condition form on lesson djid, then OK. The change is the length asked for, or any of another
    // course (from manual scheduling), another teacher, other classes, another length or other weeks; now
    // and then another window places the lesson while the form is open.
    void editLesson(int djmode, int djid, int djfrom) override
    {
        conditions::frmdjcon f(p.st, w.get());
        f.djmode = djmode;
        f.djid = djid;
        f.djfrom = djfrom;
        f.lessonSink = djfrom == 0 ? w.get() : nullptr;
        f.Form_Load();
        if (djmode != 3) return;
        // A fixed lesson has no area yet; the form asks for one.
        if (f.Combo1[3]->currentText().isEmpty()) {
            f.setCombo1Text(3, rnd.bounded(2) ? QStringLiteral("东区") : QStringLiteral("西区"));
            f.Combo1_LostFocus(3);
        }
        if (pendingLength > 0) {
            // A fixed lesson may be taught at its one period only: the longer lesson is let free.
            setPattern(f, {patternOf(f).field, pendingLength});
            f.setCombo2Index(1, 0);
            return f.cmd_Click(0);
        }
        if (djfrom == 0 && rnd.bounded(2)) {
            static const QStringList names = {QStringLiteral("数学"), QStringLiteral("英语")};
            f.setCombo1Text(1, names.at(rnd.bounded(2)));
            f.Combo1_LostFocus(1);
        }
        if (rnd.bounded(3) == 0) {
            const int t = rnd.bounded(6);
            f.setCombo1Text(2, t == 5 ? QString() : QStringLiteral("教师%1").arg(t + 1));
            f.Combo1_LostFocus(2);
        }
        if (rnd.bounded(4) == 0) changeClasses(f);
        if (rnd.bounded(3) == 0) setPattern(f, changedPattern(patternOf(f)));
        placeMeanwhile(djid);
        f.cmd_Click(0);
    }

    QList<int> rooms, classes, teachers, courses;
    QStringList classNames;
    std::unique_ptr<manual::frmman> w;
};

} // namespace

class tst_manualclash : public QObject
{
    Q_OBJECT
  private slots:
    void randomRuns_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 12u, 13u, 14u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomRuns()
    {
        QFETCH(quint32, seed);
        if (rowRunsSeparately()) QSKIP("runs as a CTest entry of its own");
        Run run(seed);
        run.go(250);
    }
};

QTEST_MAIN(tst_manualclash)
#include "tst_manualclash.moc"
