// Long random runs of the university's operations by hand on generated timetables: choosing a room,
// placing, marking and taking out lessons in the manual scheduling window, scheduling one lesson, changing
// lessons through the condition form, deleting one, and fixing and clearing lessons in the pre-scheduling
// dialog. After every operation the clash audit finds no double booking, and a grid the operation redrew
// shows what a fresh drawing of the table shows.
#include <QComboBox>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "autopk.h"
#include "builders.h"
#include "clashaudit.h"
#include "frmdjcon.h"
#include "frmman.h"
#include "frmprepk.h"
#include "gridwidget.h"
#include "kcbgrid.h"
#include "manualplace.h"
#include "randomops.h"
#include "roomgrid.h"
#include "separaterows.h"
#include "splitcona.h"
#include "tempprogram.h"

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
    explicit Run(quint32 seed) : RandomOps(seed), m_seed(seed)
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
            else if (r < 37)
                place();
            else if (r < 45)
                mark();
            else if (r < 62)
                takeOut();
            else if (r < 68)
                scheduleOne();
            else if (r < 76)
                change();
            else if (r < 78)
                remove();
            else if (r < 96)
                prepk();
            else
                openWindow();
            p.prompter.keepLast(20);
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
        if (m_seed % 2 == 0) return (void)engine::autopk(p.st, 0);
        // Not yet scheduled, a third of the lessons placed by hand in a room or without one.
        QSqlQuery q = p.db.query(QStringLiteral("select conbid, rooms from ") + p.st.conb());
        QList<QPair<int, bool>> ids;
        while (q.next())
            ids << qMakePair(q.value(0).toInt(), q.value(1).toString().startsWith(QLatin1Char('D')));
        for (const auto &[id, noRoom] : ids) {
            if (rnd.bounded(3) != 0) continue;
            manual::ManState ms;
            ms.curroom = noRoom ? -1 : rooms.at(rnd.bounded(int(rooms.size())));
            ms.curnode = QStringLiteral("室[60座][东区]");
            ms.curseat = 60;
            manual::chkconb(p.st, ms, id, 1 + rnd.bounded(5), 1 + rnd.bounded(10));
        }
    }

    void openWindow()
    {
        w = std::make_unique<manual::frmman>(nullptr, p.st);
        w->resize(1200, 700);
        w->pickOut = [this](const QList<manual::LessonItem> &items) {
            if (items.isEmpty() || rnd.bounded(6) == 0) return 0;
            return items.at(rnd.bounded(int(items.size()))).conbid();
        };
        w->openEntry = [this](int djmode, int djid) { editLesson(djmode, djid, 0); };
        fresh = false;
        note(QStringLiteral("open the window"));
    }

    void audit(const QString &op) override
    {
        note(op);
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

    void place()
    {
        if (w->state().curroom == 0) return choose();
        dropLesson(w.get(), 3);
    }

    void mark() { markLesson(w.get()); }

    void takeOut()
    {
        if (w->state().curroom == 0) return choose();
        takeOutCell(w.get());
    }

    void scheduleOne()
    {
        if (!selectLesson(w->lv)) return;
        const QString key = manual::ManWindow::keyOf(w->lv->currentItem());
        w->mcon_Click(10);
        fresh = false; // the grid shows it from its next drawing
        audit(QStringLiteral("schedule ") + key);
    }

    // The condition form on lesson djid: another course now and then, then OK.
    void editLesson(int djmode, int djid, int djfrom)
    {
        conditions::frmdjcon f(p.st, w.get());
        f.djmode = djmode;
        f.djid = djid;
        f.djfrom = djfrom;
        f.lessonSink = djfrom == 0 ? w.get() : nullptr;
        f.Form_Load();
        if (djmode != 3) return;
        if (djfrom == 0 && rnd.bounded(2)) {
            static const QStringList names = {QStringLiteral("数学"), QStringLiteral("英语")};
            f.setCombo1Text(1, names.at(rnd.bounded(2)));
            f.Combo1_LostFocus(1);
        }
        f.cmd_Click(0);
    }

    void change()
    {
        if (rnd.bounded(2)) {
            if (!selectLesson(w->lv)) return;
            const QString key = manual::ManWindow::keyOf(w->lv->currentItem());
            w->mcon_Click(2);
            return audit(QStringLiteral("change ") + key);
        }
        // A placed lesson saved again from the condition list: its class list gains the trailing blank.
        QSqlQuery q = p.db.query(QStringLiteral("select conbid from ") + p.st.conb() +
                                 QStringLiteral(" where flag=1 order by conbid"));
        QList<int> placed;
        while (q.next())
            placed << q.value(0).toInt();
        if (placed.isEmpty()) return;
        const int id = placed.at(rnd.bounded(int(placed.size())));
        editLesson(3, id, 1);
        audit(QStringLiteral("save placed %1 again").arg(id));
    }

    void remove()
    {
        if (!selectLesson(w->lv)) return;
        const QString key = manual::ManWindow::keyOf(w->lv->currentItem());
        w->mcon_Click(3);
        audit(QStringLiteral("delete ") + key);
    }

    void selectClasses(manual::frmprepk &d, int n)
    {
        QList<QListWidgetItem *> items;
        for (int i = 0; i < d.List1->count(); ++i)
            items << d.List1->item(i);
        d.List1->clearSelection();
        for (int k = 0; k < n && !items.isEmpty(); ++k) {
            QListWidgetItem *it = items.takeAt(rnd.bounded(int(items.size())));
            if (k == 0)
                d.List1->setCurrentItem(it);
            else
                it->setSelected(true);
        }
        d.List1_MouseUp();
    }

    void prepk()
    {
        manual::frmprepk d(p.st);
        d.Form_Load();
        d.Timer1->stop();
        d.Combo1->setCurrentIndex(rnd.bounded(d.Combo1->count()));
        if (d.List1->count() == 0) return;
        const int several = p.st.curzt >= 2 ? rnd.bounded(8) == 0 : rnd.bounded(3) == 0;
        selectClasses(d, several ? 2 + rnd.bounded(2) : 1);
        const QList<QListWidgetItem *> chosen = d.List1->selectedItems();
        d.Combo2->setCurrentIndex(rnd.bounded(d.Combo2->count()));
        if (rnd.bounded(5) < 2) d.Combo3->setCurrentIndex(rnd.bounded(d.Combo3->count()));
        if (rnd.bounded(4) == 0) d.Combo4->setCurrentIndex(rnd.bounded(d.Combo4->count()));
        fresh = false;
        for (int k = 0, n = 1 + rnd.bounded(4); k < n && !QTest::currentTestFailed(); ++k) {
            platform::GridModel &g = d.fgrid->grid();
            QPair<int, int> cell = rnd.bounded(2) ? randomCell(g, true) : QPair<int, int>{0, 0};
            if (cell.first == 0) cell = randomCell(g, false);
            // Now and then the course and teacher the cell shows: the click that clears a fixed lesson.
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

    quint32 m_seed;
    TempProgram p;
    QList<int> rooms, classes, teachers, courses;
    QStringList classNames;
    std::unique_ptr<manual::frmman> w;
    bool fresh = false;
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
