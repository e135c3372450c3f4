// Long random runs of the school's operations by hand on generated timetables: choosing a class or special
// room, placing, marking, taking out and swapping lessons in the manual scheduling window (the pre-scheduling
// dialog or automatic scheduling run while a swap's pick-up waits), automatic scheduling, changing lessons
// through the condition form (teacher, classes, length, weeks; placed ones, fixed ones among them, and ones
// another window places while the form is open), deleting one, fixing and clearing lessons in the
// pre-scheduling dialog (the current class now and then not a selected one), two fixed lessons of a class
// moved onto one cell, fixed lessons made longer while taken out, and moves in the temporary adjustment.
// After every operation the clash audit finds no double booking in the lesson table and in the temporary
// table, and a grid the operation redrew shows what a fresh drawing of the table shows.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

#include "manual/ui/frmprepk.h"
#include "platform/ui/gridwidget.h"
#include "school/dictionary/ui/schoolfrmdjcon.h"
#include "school/engine/schoolautopk.h"
#include "school/engine/schoolsplit.h"
#include "school/manual/schoolmangrid.h"
#include "school/manual/schoolmanplace.h"
#include "school/manual/schoolprepk.h"
#include "school/manual/schooltemptable.h"
#include "school/manual/schooltemptk.h"
#include "school/manual/ui/cellglide.h"
#include "school/manual/ui/schoolfrmman.h"
#include "school/manual/ui/schoolprepkform.h"
#include "school/manual/ui/temptk.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"
#include "support/clashaudit.h"
#include "support/randomops.h"
#include "support/separaterows.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

class Run : public RandomOps
{
  public:
    explicit Run(quint32 seed) : RandomOps(seed, &school::odrixEdition())
    {
        p.prompter.answerBy(noToClashes);
        generate();
        openWindow();
    }

    void go(int steps)
    {
        audit(QStringLiteral("start"));
        if (p.st.curzt >= 2) temporary();
        for (int i = 0; i < steps && !QTest::currentTestFailed(); ++i) {
            const int r = rnd.bounded(100);
            if (r < 10)
                choose();
            else if (r < 28)
                place();
            else if (r < 33)
                markLesson();
            else if (r < 45)
                takeOut();
            else if (r < 59)
                swap();
            else if (r < 65)
                changeLesson();
            else if (r < 67)
                deleteListed();
            else if (r < 79)
                prepk();
            else if (r < 83)
                twoFixedOnOneCell();
            else if (r < 87)
                fixedMadeLonger();
            else if (r < 95)
                temporary();
            else
                schedule();
        }
    }

  private:
    int insert(const QString &sql, const QVariantList &binds)
    {
        p.exec(sql, binds);
        return int(p.db.lastInsertId());
    }

    void generate()
    {
        p.addTimetable(QStringLiteral("随机课表"), 4, 3, 1, 0, 0);
        for (int i = 0; i < 5; ++i) {
            classNames << QStringLiteral("%1班").arg(i + 1);
            classes << insert(QStringLiteral("insert into zdban (name) values (?)"), {classNames.last()});
        }
        insert(QStringLiteral("insert into zdpart (name, member) values ('初一', ?)"),
               {QStringLiteral(":%1:%2:%3:").arg(classes[0]).arg(classes[1]).arg(classes[2])});
        insert(QStringLiteral("insert into zdpart (name, member) values ('初二', ?)"),
               {QStringLiteral(":%1:%2:%3:").arg(classes[2]).arg(classes[3]).arg(classes[4])});
        for (int i = 0; i < 5; ++i)
            teachers << insert(QStringLiteral("insert into zdteacher (name) values (?)"),
                               {QStringLiteral("教师%1").arg(i + 1)});
        const QStringList courseNames = {QStringLiteral("语文"), QStringLiteral("数学"),
                                         QStringLiteral("英语"), QStringLiteral("物理"),
                                         QStringLiteral("音乐"), QStringLiteral("美术")};
        for (const QString &c : courseNames)
            courses << insert(QStringLiteral("insert into zdlesson (name) values (?)"), {c});
        for (int i = 0; i < 2; ++i)
            rooms << insert(QStringLiteral("insert into zdroom (name) values (?)"),
                            {QStringLiteral("专用室%1").arg(i + 1)});
        const QStringList patterns = {QStringLiteral("11"), QStringLiteral("2"), QStringLiteral("111"),
                                      QStringLiteral("21"), QStringLiteral("1")};
        for (int n = 0; n < 16; ++n) {
            const int first = rnd.bounded(5);
            QString bans = QStringLiteral(":%1:").arg(classes[first]), banc = classNames[first];
            if (rnd.bounded(10) < 3) {
                const int second = (first + 1 + rnd.bounded(4)) % 5;
                bans += QStringLiteral("%1:").arg(classes[second]);
                banc += QStringLiteral("、") + classNames[second];
            }
            const int k = rnd.bounded(int(courses.size()));
            const int t = rnd.bounded(8) == 0 ? -1 : rnd.bounded(5);
            QString rooms_ = QStringLiteral("A"), roomc = QStringLiteral("<本班课室>");
            if (rnd.bounded(4) == 0) {
                rooms_ = QStringLiteral("B:%1:").arg(rooms[rnd.bounded(2)]);
                roomc = QStringLiteral("专用室");
            }
            QString times = QStringLiteral("C");
            if (rnd.bounded(10) == 0) times = QStringLiteral("BH1I1J1K1L1");
            QString jspw = patterns.at(rnd.bounded(int(patterns.size())));
            QString jspw1 = QStringLiteral(" "), jspw2 = QStringLiteral(" ");
            if (rnd.bounded(4) == 0) (rnd.bounded(2) ? jspw1 : jspw2) = QStringLiteral("1");
            insert(
                QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,"
                               "roomc,times) values (1,?,?,?,?,?,?,?,?,?,?,?,?)")
                    .arg(p.st.cona()),
                {bans, banc, courses[k], courseNames[k], t < 0 ? 0 : teachers[t],
                 t < 0 ? QString() : QStringLiteral("教师%1").arg(t + 1), jspw, jspw1, jspw2, rooms_, roomc,
                 times});
        }
        QVERIFY(school::splitcona(p.st, 0));
        if (seed() % 2 == 0) return (void)school::autopk(p.st, engine::RunContext{});
        // Not yet scheduled, a third of the lessons placed by hand on the grid of one of their classes.
        for (int id : lessonIds(QStringLiteral("1")))
            if (rnd.bounded(3) == 0) placeByHand(id);
    }

    // On the grid of its first class.
    void placeByHand(int id) override
    {
        school::SchoolGridChoice ch;
        ch.curroom = nodeOf(id, true).mid(1).toInt();
        ch.curnode = QStringLiteral("B班");
        school::manChkconb(p.st, ch, id, 1 + rnd.bounded(5), 1 + rnd.bounded(8));
    }

    void openWindow()
    {
        w = std::make_unique<school::frmman>(nullptr, p.st);
        w->resize(1200, 700);
        w->pickOut = [this](const QList<manual::LessonItem> &items) { return pickOne(items); };
        w->openEntry = [this](int djmode, int djid) { editLesson(djmode, djid, 0); };
        fresh = false;
        note(QStringLiteral("open the window"));
    }

    QString conc() const { return QStringLiteral("conc%1").arg(p.st.kbid); }

    void audit(const QString &op) override
    {
        note(op);
        nothingLeftToTheGuard(op);
        QList<Clash> found = auditClashes(p.db, p.st.conb(), AuditTable::SchoolLessons);
        if (!found.isEmpty())
            return fail(QStringLiteral("double bookings: ") + clashTexts(found).join(QStringLiteral(", ")));
        found = auditClashes(p.db, conc(), AuditTable::TemporaryLessons);
        if (!found.isEmpty())
            fail(QStringLiteral("double bookings in the temporary table: ") +
                 clashTexts(found).join(QStringLiteral(", ")));
    }

    void compareGrid(const QString &op) override
    {
        if (!fresh || w->choice().curroom == 0 || QTest::currentTestFailed()) return;
        platform::GridModel drawn = w->fgrid->grid();
        school::manShowkcb(p.st, drawn, w->choice());
        if (cellTexts(drawn) != cellTexts(w->fgrid->grid()))
            fail(op + QStringLiteral(": the grid is not what the table holds"));
    }

    void choose()
    {
        QStringList keys;
        for (int id : classes)
            keys << QStringLiteral("B%1").arg(id);
        for (int id : rooms)
            keys << QStringLiteral("C%1").arg(id);
        const QString key = keys.at(rnd.bounded(int(keys.size())));
        w->EndDt();
        w->chooseNodeByKey(key);
        fresh = true;
        audit(QStringLiteral("choose ") + key);
        compareGrid(QStringLiteral("choose"));
    }

    manual::ManWindow &window() override { return *w; }

    QString nodeOf(int conbid, bool) override
    {
        const QString bans =
            p.db.scalar(QStringLiteral("select bans from %1 where conbid=?").arg(p.st.conb()), {conbid})
                .toString();
        return QStringLiteral("B") + bans.section(QLatin1Char(':'), 1, 1);
    }

    void prepareDialog(manual::frmprepk &d) override { school::schoolPrepkForm(d, p.st); }
    manual::PrepkRules prepkRules() const override { return school::schoolPrepkRules(); }

    void place()
    {
        if (w->choice().curroom == 0) return choose();
        dropLesson(4);
    }

    void takeOut()
    {
        if (w->choice().curroom == 0) return choose();
        takeOutCell();
    }

    // A pick-up, and a click on a target cell or any cell. Now and then the main window runs a modal command
    // while the pick-up waits (the pre-scheduling dialog, half the time fixing a lesson of the class on the
    // cell about to be clicked, or automatic scheduling, which opens the manual window again when it
    // scheduled anything); the window is told that it lost its turn one time in three, so the click tests the
    // table as it stands then.
    void swap()
    {
        if (!w->choice().isClass()) return choose();
        const auto [row, col] = randomCell(w->fgrid->grid(), true);
        if (row == 0) return;
        // Marks of a candidate marking may still stand when the pick-up starts.
        if (rnd.bounded(3) == 0 && selectLesson(w->lv)) w->lv_DblClick();
        w->setCurrentCell(row, col);
        w->MCON1_Click(2);
        if (!w->dtmode) return audit(QStringLiteral("pick up at %1,%2 refused").arg(row).arg(col));
        static const char *ani[] = {"0", "1", "3"};
        shell::setOption(*p.settings, QStringLiteral("ManAni"), QString::fromLatin1(ani[rnd.bounded(3)]));
        const auto [r2, c2] = greenOrAny(w->fgrid->grid(), 4);
        if (const int between = rnd.bounded(6); between < 2) {
            note(QStringLiteral("pick up at %1,%2").arg(row).arg(col));
            if (rnd.bounded(3) == 0) {
                QEvent deactivate(QEvent::WindowDeactivate);
                QCoreApplication::sendEvent(w.get(), &deactivate);
            }
            if (between == 0 && rnd.bounded(2)) {
                fixFor(w->choice().curroom, 0, true, 0, c2 - 1, r2); // on the cell about to be clicked
            } else if (between == 0) {
                prepk();
            } else if (scheduleRun()) {
                openWindow();
                return;
            }
        }
        w->fgrid_Click(r2, c2);
        w->glide->finish();
        w->EndDt(); // the grid loses the focus
        const QString op = QStringLiteral("swap %1,%2 to %3,%4").arg(row).arg(col).arg(r2).arg(c2);
        audit(op);
        compareGrid(op);
    }

    // The length and weeks the form's pattern fields show, and those written into them.
    static LessonPattern patternOf(const school::frmdjcon &f)
    {
        for (int i = 1; i <= 3; ++i) {
            const QString digits = f.Text1[i]->text().trimmed();
            if (!digits.isEmpty() && digits.at(0).isDigit()) return {i - 1, digits.at(0).digitValue()};
        }
        return {};
    }
    static void setPattern(school::frmdjcon &f, LessonPattern pattern)
    {
        for (int i = 1; i <= 3; ++i)
            f.Text1[i]->setText(i - 1 == pattern.field ? QString::number(pattern.js) : QString());
    }

    // One class ticked off and another on (taught alone), or one ticked on or off (taught together).
    void changeClasses(school::frmdjcon &f)
    {
        QListWidgetItem *item = f.List1->item(rnd.bounded(f.List1->count()));
        if (f.Combo2[0]->currentIndex() == 0)
            for (int i = 0; i < f.List1->count(); ++i)
                f.List1->item(i)->setCheckState(Qt::Unchecked);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    // The condition form on lesson djid, then OK. The change is the length asked for, or any of another
    // teacher, other classes, another length or other weeks; now and then another window places the lesson
    // while the form is open.
    void editLesson(int djmode, int djid, int djfrom) override
    {
        school::frmdjcon f(p.st, djmode, djid, djfrom, djfrom == 0 ? w.get() : nullptr, w.get());
        if (djmode != 3) return;
        if (pendingLength > 0) {
            // A fixed lesson may be taught at its one period only: the longer lesson is let free.
            setPattern(f, {patternOf(f).field, pendingLength});
            f.Combo2[1]->setCurrentIndex(0);
            f.chooseTimeMode(0);
            return f.cmd(0);
        }
        if (rnd.bounded(3) == 0) f.Combo1[2]->setCurrentIndex(rnd.bounded(f.Combo1[2]->count()));
        if (rnd.bounded(4) == 0 && f.List1->count() > 0) changeClasses(f);
        if (rnd.bounded(3) == 0) setPattern(f, changedPattern(patternOf(f)));
        placeMeanwhile(djid);
        f.cmd(0);
    }

    // Automatic scheduling as the main window runs it; true when the run got to its lessons (the main
    // window then opens the timetable windows again).
    bool scheduleRun()
    {
        bool ended = false;
        engine::RunContext ctx;
        ctx.showStatistics = [&ended](const platform::Read<QString> &) { ended = true; };
        const bool placed = school::autopk(p.st, ctx);
        audit(QStringLiteral("automatic scheduling"));
        return placed || ended;
    }

    void schedule()
    {
        if (scheduleRun()) openWindow();
    }

    void temporary()
    {
        if (!school::beginTempTable(p.st)) return note(QStringLiteral("no temporary adjustment yet"));
        school::TempTk t(p.st);
        t.Form_Load();
        t.Combo1->setCurrentIndex(rnd.bounded(t.Combo1->count()));
        for (int k = 0, n = 2 + rnd.bounded(6); k < n && !QTest::currentTestFailed(); ++k) {
            if (t.List1->count() == 0) return;
            if (t.curbanid == 0 || rnd.bounded(4) == 0) {
                selectItems(t.List1, rnd.bounded(8) == 0 ? 2 : 1);
                continue;
            }
            static const char *ani[] = {"0", "1", "2"};
            shell::setOption(*p.settings, QStringLiteral("TempAnimo"),
                             QString::fromLatin1(ani[rnd.bounded(3)]));
            QPair<int, int> from = rnd.bounded(4) ? randomCell(t.fgrid->grid(), true) : QPair<int, int>{0, 0};
            if (from.first == 0) from = randomCell(t.fgrid->grid(), false);
            t.fgrid_Click(from.first, from.second);
            if (!t.dtmode) continue;
            const auto [row, col] = greenOrAny(t.fgrid->grid(), 4);
            t.fgrid_Click(row, col);
            t.glide->finish();
            const QString op =
                QStringLiteral("move %1,%2 to %3,%4").arg(from.first).arg(from.second).arg(row).arg(col);
            audit(op);
            if (t.curbanid == 0 || QTest::currentTestFailed()) continue;
            platform::GridModel drawn = t.fgrid->grid();
            school::tempShowClass(p.st, drawn, t.curbanid);
            if (cellTexts(drawn) != cellTexts(t.fgrid->grid()))
                fail(op + QStringLiteral(": the temporary grid is not what the table holds"));
        }
    }

    QList<int> rooms, classes, teachers, courses;
    QStringList classNames;
    std::unique_ptr<school::frmman> w;
};

} // namespace

class tst_schoolmanualclash : public QObject
{
    Q_OBJECT
  private slots:
    void randomRuns_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {21u, 22u, 23u, 24u})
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

QTEST_MAIN(tst_schoolmanualclash)
#include "tst_schoolmanualclash.moc"
