// Long random runs of the school's operations by hand on generated timetables: choosing a class or special
// room, placing, marking, taking out and swapping lessons in the manual scheduling window, automatic
// scheduling, changing lessons through the condition form, deleting one, fixing and clearing lessons in the
// pre-scheduling dialog, and moves in the temporary adjustment. After every operation the clash audit finds
// no double booking in the lesson table and in the temporary table, and a grid the operation redrew shows
// what a fresh drawing of the table shows.
#include <QComboBox>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "cellglide.h"
#include "clashaudit.h"
#include "edition.h"
#include "frmprepk.h"
#include "gridwidget.h"
#include "kcbgrid.h"
#include "odrixedition.h"
#include "options.h"
#include "randomops.h"
#include "schoolautopk.h"
#include "schoolfrmdjcon.h"
#include "schoolfrmman.h"
#include "schoolmangrid.h"
#include "schoolmanplace.h"
#include "schoolprepkform.h"
#include "schoolsplit.h"
#include "schooltemptable.h"
#include "schooltemptk.h"
#include "separaterows.h"
#include "tempprogram.h"
#include "temptk.h"

using namespace testing;

namespace
{

class Run : public RandomOps
{
  public:
    explicit Run(quint32 seed) : RandomOps(seed), m_seed(seed)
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
            else if (r < 30)
                place();
            else if (r < 35)
                mark();
            else if (r < 48)
                takeOut();
            else if (r < 62)
                swap();
            else if (r < 67)
                change();
            else if (r < 69)
                remove();
            else if (r < 83)
                prepk();
            else if (r < 93)
                temporary();
            else
                schedule();
            p.prompter.keepLast(20);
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
        if (m_seed % 2 == 0) return (void)school::autopk(p.st, engine::AutopkContext{});
        // Not yet scheduled, a third of the lessons placed by hand on the grid of one of their classes.
        QSqlQuery q = p.db.query(QStringLiteral("select conbid, bans from ") + p.st.conb());
        QList<QPair<int, QString>> ids;
        while (q.next())
            ids << qMakePair(q.value(0).toInt(), q.value(1).toString());
        for (const auto &[id, bans] : ids) {
            if (rnd.bounded(3) != 0) continue;
            school::SchoolGridChoice ch;
            ch.curroom = bans.section(QLatin1Char(':'), 1, 1).toInt();
            ch.curnode = QStringLiteral("B班");
            school::manChkconb(p.st, ch, id, 1 + rnd.bounded(5), 1 + rnd.bounded(8));
        }
    }

    void openWindow()
    {
        w = std::make_unique<school::frmman>(nullptr, p.st);
        w->resize(1200, 700);
        w->pickOut = [this](const QList<manual::LessonItem> &items) {
            if (items.isEmpty() || rnd.bounded(6) == 0) return 0;
            return items.at(rnd.bounded(int(items.size()))).conbid();
        };
        w->openEntry = [this](int djmode, int djid) {
            school::frmdjcon f(p.st, djmode, djid, 0, w.get(), w.get());
            if (djmode == 3) f.cmd(0);
        };
        fresh = false;
        note(QStringLiteral("open the window"));
    }

    QString conc() const { return QStringLiteral("conc%1").arg(p.st.kbid); }

    void audit(const QString &op) override
    {
        note(op);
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

    void place()
    {
        if (w->choice().curroom == 0) return choose();
        dropLesson(w.get(), 4);
    }

    void mark() { markLesson(w.get()); }

    void takeOut()
    {
        if (w->choice().curroom == 0) return choose();
        takeOutCell(w.get());
    }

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
        w->fgrid_Click(r2, c2);
        w->glide->finish();
        w->EndDt(); // the grid loses the focus
        const QString op = QStringLiteral("swap %1,%2 to %3,%4").arg(row).arg(col).arg(r2).arg(c2);
        audit(op);
        compareGrid(op);
    }

    void change()
    {
        if (rnd.bounded(2)) {
            if (!selectLesson(w->lv)) return;
            const QString key = manual::ManWindow::keyOf(w->lv->currentItem());
            w->MCON_Click(2);
            return audit(QStringLiteral("change ") + key);
        }
        QSqlQuery q = p.db.query(QStringLiteral("select conbid from ") + p.st.conb() +
                                 QStringLiteral(" where flag=1 order by conbid"));
        QList<int> placed;
        while (q.next())
            placed << q.value(0).toInt();
        if (placed.isEmpty()) return;
        const int id = placed.at(rnd.bounded(int(placed.size())));
        school::frmdjcon f(p.st, 3, id, 1, nullptr);
        f.cmd(0);
        audit(QStringLiteral("save placed %1 again").arg(id));
    }

    void remove()
    {
        if (!selectLesson(w->lv)) return;
        const QString key = manual::ManWindow::keyOf(w->lv->currentItem());
        w->MCON_Click(3);
        audit(QStringLiteral("delete ") + key);
    }

    void selectClasses(QListWidget *list, int n)
    {
        QList<QListWidgetItem *> items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i);
        list->clearSelection();
        for (int k = 0; k < n && !items.isEmpty(); ++k) {
            QListWidgetItem *it = items.takeAt(rnd.bounded(int(items.size())));
            if (k == 0)
                list->setCurrentItem(it);
            else
                it->setSelected(true);
        }
    }

    void prepk()
    {
        manual::frmprepk d(p.st);
        school::schoolPrepkForm(d, p.st);
        d.Form_Load();
        d.Timer1->stop();
        d.Combo1->setCurrentIndex(rnd.bounded(d.Combo1->count()));
        if (d.List1->count() == 0) return;
        const bool several = p.st.curzt >= 2 ? rnd.bounded(8) == 0 : rnd.bounded(3) == 0;
        selectClasses(d.List1, several ? 2 + rnd.bounded(2) : 1);
        d.List1_MouseUp();
        const QList<QListWidgetItem *> chosen = d.List1->selectedItems();
        d.Combo2->setCurrentIndex(rnd.bounded(d.Combo2->count()));
        if (rnd.bounded(5) < 2) d.Combo3->setCurrentIndex(rnd.bounded(d.Combo3->count()));
        fresh = false;
        for (int k = 0, n = 1 + rnd.bounded(4); k < n && !QTest::currentTestFailed(); ++k) {
            platform::GridModel &g = d.fgrid->grid();
            QPair<int, int> cell = rnd.bounded(2) ? randomCell(g, true) : QPair<int, int>{0, 0};
            if (cell.first == 0) cell = randomCell(g, false);
            const QStringList lines = g.text(cell.first, cell.second).split(QStringLiteral("\r\n"));
            if (!lines.first().isEmpty() && rnd.bounded(2)) {
                d.Combo2->setCurrentIndex(d.Combo2->findText(lines.first()));
                d.Combo3->setCurrentIndex(lines.size() > 1 ? qMax(0, d.Combo3->findText(lines.at(1))) : 0);
            }
            d.fgrid_Click(cell.first, cell.second);
            const QString op = QStringLiteral("fix %1 for %2 classes at %3,%4")
                                   .arg(d.Combo2->currentText())
                                   .arg(chosen.size())
                                   .arg(cell.first)
                                   .arg(cell.second);
            audit(op);
            if (chosen.size() == 1 && !QTest::currentTestFailed()) {
                const QStringList shown = cellTexts(g);
                d.showClass(chosen.first()->data(Qt::UserRole).toInt());
                if (cellTexts(g) != shown)
                    fail(op + QStringLiteral(": the dialog's grid is not what the table holds"));
            }
        }
    }

    void schedule()
    {
        school::autopk(p.st, engine::AutopkContext{});
        audit(QStringLiteral("automatic scheduling"));
        openWindow(); // the main window opens the manual scheduling window again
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
                selectClasses(t.List1, rnd.bounded(8) == 0 ? 2 : 1);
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

    quint32 m_seed;
    TempProgram p{true, &school::odrixEdition()};
    QList<int> rooms, classes, teachers, courses;
    QStringList classNames;
    std::unique_ptr<school::frmman> w;
    bool fresh = false;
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
