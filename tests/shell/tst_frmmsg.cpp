// The progress window: its clock, bars, fixed size and top-most placement, a turn of the event loop at
// every yield, and a window that stays with its work.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <optional>

#include "platform/ui/messageboxprompter.h"
#include "shell/termwork.h"
#include "shell/ui/frmmsg.h"
#include "support/fakeclock.h"

namespace
{
// Runs seen on the modal dialog that opens next, once it is up, and closes it.
void onNextModal(const std::function<void(QWidget *)> &seen)
{
    QTimer::singleShot(0, qApp, [seen] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d) {
            onNextModal(seen);
            return;
        }
        seen(d);
        d->reject();
    });
}

// The window the next modal dialog stands on when it shows, opened by open.
QWindow *standsOn(const std::function<void()> &open)
{
    QWindow *on = nullptr;
    onNextModal([&on](QWidget *d) { on = d->windowHandle()->transientParent(); });
    open();
    return on;
}
} // namespace

class tst_frmmsg : public QObject
{
    Q_OBJECT
  private slots:
    void clock();
    void barsAndWindow();
    void everyYieldIsATurn();
    void longClassListGivesWay_data();
    void longClassListGivesWay();
    void boxesStandInFront();
    void theWorkKeepsItsWindow_data();
    void theWorkKeepsItsWindow();
};

void tst_frmmsg::clock()
{
    shell::frmmsg w;
    QCOMPARE(w.label2()->text(), QStringLiteral("0小时0分0秒"));
    for (int i = 0; i < 59; ++i)
        w.tick();
    QCOMPARE(w.clockText(), QStringLiteral("0小时0分59秒"));
    w.tick();
    QCOMPARE(w.label2()->text(), QStringLiteral("0小时1分0秒"));
    for (int i = 0; i < 59 * 60 - 1; ++i)
        w.tick();
    QCOMPARE(w.clockText(), QStringLiteral("0小时59分59秒"));
    w.tick();
    QCOMPARE(w.label2()->text(), QStringLiteral("1小时0分0秒"));
    // The clock's right edge stays level with the bars.
    QCOMPARE(w.label2()->geometry().right(), w.proBar()->geometry().right());

    shell::frmmsg again; // a new window starts from nothing
    QCOMPARE(again.clockText(), QStringLiteral("0小时0分0秒"));
}

void tst_frmmsg::barsAndWindow()
{
    shell::frmmsg w;
    shell::Progress &p = w;
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.size(), QSize(453, 93));
    // Shown before the operation gives its text (as the scheduler does), the line says nothing yet.
    QCOMPARE(w.label1()->text(), QString());
    QVERIFY(w.proBar2()->isHidden());
    QCOMPARE(w.proBar()->value(), 0);
    p.setLabel(QStringLiteral("正在分解条件，请稍候..."));
    p.show();
    QVERIFY(w.isVisible());
    QCOMPARE(w.label1()->text(), QStringLiteral("正在分解条件，请稍候..."));
    p.setBar(40);
    p.setBar2Visible(true);
    p.setBar2(150);
    QCOMPARE(w.proBar()->value(), 40);
    QCOMPARE(w.proBar2()->value(), 100);
    QVERIFY(!w.proBar2()->isHidden());
    w.resize(800, 400);
    QCOMPARE(w.size(), QSize(453, 93));
    p.yield();
    p.yield();
    p.close();
    QVERIFY(!w.isVisible());
}

// The operation paces its yields itself: each one runs the event loop, however soon after the one before.
void tst_frmmsg::everyYieldIsATurn()
{
    shell::frmmsg w;
    shell::Progress &p = w;
    p.show();
    int turns = 0;
    for (int i = 1; i <= 3; ++i) {
        QMetaObject::invokeMethod(
            &w, [&turns] { ++turns; }, Qt::QueuedConnection);
        p.yield();
        QCOMPARE(turns, i);
    }
    p.close();
}

void tst_frmmsg::longClassListGivesWay_data()
{
    QTest::addColumn<int>("widthTwips"); // the editions' windows
    QTest::addColumn<int>("classes");
    QTest::newRow("university, one class") << 6795 << 1;
    QTest::newRow("university, thirty classes") << 6795 << 30;
    QTest::newRow("school, thirty classes") << 6600 << 30;
}

void tst_frmmsg::longClassListGivesWay()
{
    // The scheduler's line: the lesson's classes, its course and the pass counter. A class list too long
    // for the window ends in "…"; the counter stays whole and short of the clock.
    QFETCH(int, widthTwips);
    QFETCH(int, classes);
    shell::frmmsg w(nullptr, widthTwips);
    QStringList names;
    for (int i = 1; i <= classes; ++i)
        names << QStringLiteral("计算机科学与技术%1班").arg(i);
    const QString list = names.join(QStringLiteral("、"));
    const QString kept = QStringLiteral("/高等数学/2节/全周  17/40");
    shell::Progress &p = w;
    p.setLabelKeeping(list, kept);
    p.show();
    const QString shown = w.label1()->text();
    QVERIFY2(shown.endsWith(kept), qPrintable(shown));
    QCOMPARE(shown.contains(u'…'), classes > 1);
    QVERIFY(shown.startsWith(names.first().left(3)));
    QVERIFY2(w.label1()->geometry().right() < w.label2()->geometry().left(),
             qPrintable(QStringLiteral("%1 %2").arg(w.label1()->geometry().right()).arg(w.label2()->x())));
    p.close();
}

QTEST_MAIN(tst_frmmsg)
// A box or dialog shown while the window is up (a refusal or a question in a turn of the work) stands in
// front of it, not under this top-most window; once it is gone, each stands on its own window again.
void tst_frmmsg::boxesStandInFront()
{
    QWidget frame;
    frame.show();
    frame.activateWindow();
    shell::frmmsg w;
    w.show();
    platform::MessageBoxPrompter prompter(QStringLiteral("ulvix"));
    auto box = [&prompter] { prompter.warn(QStringLiteral("正在分解条件，请等分解完成后再进行此项操作！")); };
    auto question = [&prompter] { prompter.ask(QStringLiteral("您确定要退出系统吗？")); };
    auto offer = [&prompter] {
        prompter.offer(QStringLiteral("已保存"), platform::Prompter::Information, "打开");
    };
    QDialog dialog(&frame);
    dialog.setModal(true);
    auto own = [&dialog] { dialog.exec(); };
    QFileDialog chooser(&frame);
    auto folder = [&chooser] { chooser.exec(); };
    const std::function<void()> opens[] = {box, question, offer, own, folder};
    for (const auto &open : opens)
        QCOMPARE(standsOn(open), w.windowHandle());

    w.close();
    QCOMPARE(standsOn(own), frame.windowHandle());
    QCOMPARE(standsOn(folder), frame.windowHandle());
}

void tst_frmmsg::theWorkKeepsItsWindow_data()
{
    QTest::addColumn<int>("stage");
    QTest::newRow("停止 live: the close stops the work") << 0;
    QTest::newRow("past the last undoable step: refused") << 1;
    QTest::newRow("the start's wait, which nothing stops: refused") << 2;
    QTest::newRow("a run's window, stopped from the main window: refused") << 3;
}

// The window manager's close of the progress window (Alt+F4) while the work gives its turns, and then a
// click, a shortcut and a key of the clerk's to the main window below: the work keeps its window, the close
// is the clerk's 停止 where the work may be stopped, and nothing reaches the main window while a work that
// may be stopped runs (a run's window leaves the main window to its own refusals and 停止排课).
void tst_frmmsg::theWorkKeepsItsWindow()
{
    QFETCH(int, stage);
    QWidget frame;
    frame.resize(400, 300);
    auto *button = new QPushButton(QStringLiteral("报表"), &frame);
    button->setGeometry(10, 10, 100, 30);
    auto *edit = new QLineEdit(&frame);
    edit->setGeometry(10, 60, 100, 30);
    auto *menu = new QAction(QStringLiteral("课程报表"), &frame);
    menu->setShortcut(QKeySequence(Qt::ALT | Qt::Key_R));
    frame.addAction(menu);
    int reached = 0;
    connect(button, &QPushButton::clicked, [&reached] { ++reached; });
    connect(menu, &QAction::triggered, [&reached] { ++reached; });
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    const testing::FakeClock clock(testing::kMs);
    QPointer<shell::frmmsg> window;
    auto make = [&window]() -> std::unique_ptr<shell::Progress> {
        auto w = std::make_unique<shell::frmmsg>();
        window = w.get();
        return w;
    };
    std::optional<shell::TermWork> work;
    std::unique_ptr<shell::Progress> run;
    if (stage < 3) {
        work.emplace(make, QStringLiteral("正在备份数据，请稍候..."), clock);
        if (stage == 1) QVERIFY(work->commit());
        if (stage == 2) work->pastStop(QStringLiteral("正在准备数据文件，请稍候..."));
    } else {
        // Shown again after the run's reading closed it, as a window of the run may be.
        run = make();
        run->show();
        run->close();
        run->show();
    }
    auto turn = [&] { return work ? work->step() : (run->yield(), true); };
    for (int i = 0; i < 1000 && !window->isVisible(); ++i)
        turn();
    QVERIFY(window->isVisible());

    // In a turn of the work: the close, and the clerk's input to the main window as the window system
    // brings it (the main window may keep the keyboard: a frameless window need not be made active).
    bool came = false;
    QTimer::singleShot(0, &frame, [&] {
        came = true;
        QVERIFY(!window->windowHandle()->close());
        frame.activateWindow();
        QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        edit->setFocus();
        QTest::keyClick(frame.windowHandle(), Qt::Key_R, Qt::AltModifier);
        QTest::keyClick(frame.windowHandle(), Qt::Key_A);
    });
    for (int i = 0; i < 1000 && !came; ++i)
        turn();
    QVERIFY(came);
    const bool goesOn = turn();

    QVERIFY(window->isVisible());
    QCOMPARE(goesOn, stage != 0);
    const QString labels[] = {shell::TermWork::stoppingLabel(), shell::TermWork::finishingLabel(),
                              QStringLiteral("正在准备数据文件，请稍候..."), QString()};
    QCOMPARE(window->label1()->text(), labels[stage]);
    if (stage < 3) {
        QCOMPARE(reached, 0);
        QCOMPARE(edit->text(), QString());
    }
    if (work) work->finish();
    if (run) run->close();
    QVERIFY(!window || !window->isVisible());
}

#include "tst_frmmsg.moc"
