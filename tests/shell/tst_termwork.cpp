// Work on the whole term: nothing shown for short work, the window after a while, turns at the run's pace
// (without the clerk's input before the window shows), and a stop that the work sees at once.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "shell/termwork.h"
#include "shell/ui/frmmsg.h"
#include "support/fakeclock.h"
#include "support/progressrecorder.h"

using testing::kMs;

class tst_termwork : public QObject
{
    Q_OBJECT
  private slots:
    void pace();
    void stop();
    void stoppedWorkStillWaiting();
    void committedWorkGoesToItsEnd_data();
    void committedWorkGoesToItsEnd();
    void noWindow();
    void windowStop();
    void pastTheLastStep();
};

namespace
{
// A recorder that tells the test when it closes, which happens as the work lets it go.
struct ClosingRecorder : testing::ProgressRecorder {
    explicit ClosingRecorder(int &closed) : m_closed(closed) {}
    void close() override
    {
        ProgressRecorder::close();
        ++m_closed;
    }
    int &m_closed;
};

// A work of steps each taking stepMs on the fake clock; returns the steps done before it stopped.
int work(shell::TermWork &w, testing::FakeClock &clock, int steps, qint64 stepMs)
{
    for (int i = 0; i < steps; ++i) {
        clock.now += stepMs * kMs;
        if (!w.step(i + 1, steps)) return i;
    }
    return steps;
}
// A maker of the window of a work the clerk stops at its turn at; rec is the window made.
shell::TermWork::MakeWindow stoppedAt(int at, testing::ProgressRecorder *&rec)
{
    return [at, &rec]() -> std::unique_ptr<shell::Progress> {
        auto p = std::make_unique<testing::ProgressRecorder>();
        p->stopAt = at;
        rec = p.get();
        return p;
    };
}
} // namespace

void tst_termwork::pace()
{
    testing::FakeClock clock;
    testing::ProgressRecorder *rec = nullptr;
    int closed = 0;
    auto make = [&rec, &closed]() -> std::unique_ptr<shell::Progress> {
        auto p = std::make_unique<ClosingRecorder>(closed);
        rec = p.get();
        return p;
    };
    {
        // 150 ms of work: no window; turns every 8 ms without the clerk's input.
        shell::TermWork w(make, QStringLiteral("正在打印课表，请稍候..."), clock);
        QCOMPARE(work(w, clock, 150, 1), 150);
        QCOMPARE(rec->shows, 0);
        QCOMPARE(rec->yields, rec->quietYields);
        QVERIFY2(rec->yields >= 150 / shell::TermWork::TurnMs - 1 &&
                     rec->yields <= 150 / shell::TermWork::TurnMs,
                 qPrintable(QString::number(rec->yields)));
        QVERIFY(!w.shown());
    }
    QCOMPARE(closed, 0); // never shown, never closed on screen
    {
        shell::TermWork w(make, QStringLiteral("正在打印课表，请稍候..."), clock);
        QCOMPARE(work(w, clock, 1000, 1), 1000);
        QVERIFY(w.shown());
        QCOMPARE(rec->shows, 1);
        QCOMPARE(rec->labels, QStringList{QStringLiteral("正在打印课表，请稍候...")});
        // Shown at the first turn past the delay; every turn after it lets the clerk's input through.
        const int shownAt = int(rec->log.indexOf(QStringLiteral("show")));
        QVERIFY(rec->log.mid(0, shownAt).count(QStringLiteral("yield")) == 0);
        QVERIFY(rec->log.mid(shownAt).count(QStringLiteral("quiet yield")) == 0);
        QCOMPARE(rec->quietYields, shell::TermWork::ShowAfterMs / shell::TermWork::TurnMs - 1);
        QCOMPARE(rec->bars.last(), 100);
        QCOMPARE(rec->log.first(), QStringLiteral("stop offered"));
    }
    QCOMPARE(closed, 1);
}

void tst_termwork::stop()
{
    testing::FakeClock clock;
    testing::ProgressRecorder *rec = nullptr;
    const shell::TermWork::MakeWindow make = stoppedAt(30, rec);
    shell::TermWork w(make, QStringLiteral("x"), clock);
    const int done = work(w, clock, 10000, 1);
    QCOMPARE(rec->yields, 30);
    QCOMPARE(done, 30 * shell::TermWork::TurnMs - 1);
    QVERIFY(w.stopped());
    // Right after the turn that took the click, the window says the work is stopping.
    QCOMPARE(
        rec->log.mid(rec->log.size() - 2),
        (QStringList{QStringLiteral("yield"), QStringLiteral("label ") + shell::TermWork::stoppingLabel()}));
    QVERIFY(!w.step()); // stays stopped
    QVERIFY(!shell::termStep(&w));
    QCOMPARE(rec->yields, 30);
}

// A stopped work that still waits for what cannot be broken off (the disk taking a backup's copy) asks
// again and again while it waits: its window keeps its turns at the pace, so that the greyed 停止 and the
// clock are drawn, and every answer stays "stopped".
void tst_termwork::stoppedWorkStillWaiting()
{
    testing::FakeClock clock;
    testing::ProgressRecorder *rec = nullptr;
    const shell::TermWork::MakeWindow make = stoppedAt(30, rec);
    shell::TermWork w(make, QStringLiteral("正在备份数据，请稍候..."), clock);
    work(w, clock, 10000, 1);
    QVERIFY(w.stopped());
    QCOMPARE(rec->yields, 30);
    for (int i = 0; i < 100; ++i) {
        clock.now += kMs;
        QVERIFY(!w.step());
    }
    QCOMPARE(rec->yields, 30 + 100 / shell::TermWork::TurnMs);
    QCOMPARE(rec->quietYields, shell::TermWork::ShowAfterMs / shell::TermWork::TurnMs - 1);
    QVERIFY(w.stopped());
}

void tst_termwork::committedWorkGoesToItsEnd_data()
{
    QTest::addColumn<int>("stopAt");    // the turn the clerk clicks 停止 at (0: never)
    QTest::addColumn<bool>("honoured"); // the stop comes before the last step that can be undone
    QTest::newRow("never stopped") << 0 << false;
    QTest::newRow("stopped at an earlier turn") << 3 << true;
    QTest::newRow("stopped at the last turn before the step") << 5 << true;
    QTest::newRow("stopped after the step") << 6 << false;
    // The window took the click after the last turn of the work, before the step.
    QTest::newRow("clicked since the last turn") << -1 << true;
}

// The last step that can still be undone: a stop by then, the click of the last turn included, is honoured;
// from there 停止 is greyed, the line says the work is finishing, and the work gives its turns to its end
// whatever is clicked.
void tst_termwork::committedWorkGoesToItsEnd()
{
    QFETCH(int, stopAt);
    QFETCH(bool, honoured);
    testing::FakeClock clock;
    testing::ProgressRecorder *rec = nullptr;
    shell::TermWork w(stoppedAt(std::max(stopAt, 0), rec), QStringLiteral("正在备份数据，请稍候..."), clock);
    // Five turns of work, the window shown by then.
    clock.now += shell::TermWork::ShowAfterMs * kMs;
    for (int i = 0; i < 5 && !w.stopped(); ++i) {
        clock.now += shell::TermWork::TurnMs * kMs;
        w.step();
    }
    QCOMPARE(rec->yields, stopAt == 3 ? 3 : 5);
    if (stopAt < 0) rec->stopAt = 1;
    QCOMPARE(w.commit(), !honoured);
    QCOMPARE(w.stopped(), honoured);
    QCOMPARE(w.committed(), !honoured);
    if (honoured) {
        QVERIFY(!rec->log.contains(QStringLiteral("stop refused")));
        QVERIFY(!w.commit());
        return;
    }
    QCOMPARE(rec->log.mid(rec->log.size() - 2),
             (QStringList{QStringLiteral("stop refused"),
                          QStringLiteral("label ") + shell::TermWork::finishingLabel()}));
    for (int i = 0; i < 20; ++i) {
        clock.now += shell::TermWork::TurnMs * kMs;
        QVERIFY(w.step());
    }
    QCOMPARE(rec->yields, 25);
    QVERIFY(!w.stopped());
    QVERIFY(w.commit());
    QVERIFY(shell::termCommit(&w));
    QVERIFY(shell::termCommit(nullptr));
}

void tst_termwork::noWindow()
{
    testing::FakeClock clock;
    shell::TermWork none({}, QStringLiteral("x"), clock);
    QCOMPARE(work(none, clock, 1000, 5), 1000);
    QVERIFY(!none.shown());
    shell::TermWork nothingMade([] { return std::unique_ptr<shell::Progress>(); }, QStringLiteral("x"),
                                clock);
    QCOMPARE(work(nothingMade, clock, 1000, 5), 1000);
    QVERIFY(shell::termStep(nullptr));
}

// The progress window of a work that may be stopped: 停止 and Esc stop it, and while it shows it takes the
// clerk's input to itself.
void tst_termwork::windowStop()
{
    for (const bool byKey : {false, true}) {
        shell::frmmsg w;
        shell::Progress &p = w;
        QVERIFY(!w.stopButton());
        p.offerStop();
        QVERIFY(w.stopButton());
        QCOMPARE(w.stopButton()->text(), QStringLiteral("停止"));
        QCOMPARE(w.windowModality(), Qt::ApplicationModal);
        p.show();
        QVERIFY(w.stopButton()->isVisible());
        // The button sits between the line and the bar, level with the bar's right edge.
        QCOMPARE(w.stopButton()->geometry().right(), w.proBar()->geometry().right());
        QVERIFY(w.stopButton()->geometry().bottom() < w.proBar()->geometry().top());
        QVERIFY(w.stopButton()->geometry().top() > w.label1()->geometry().top());
        QVERIFY(!p.stopAsked());
        if (byKey)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            QTest::mouseClick(w.stopButton(), Qt::LeftButton);
        QVERIFY(p.stopAsked());
        QVERIFY(!w.stopButton()->isEnabled());
        p.close();
    }
    // Past the last step that can be undone, 停止 is greyed and Esc stops nothing.
    {
        shell::frmmsg w;
        shell::Progress &p = w;
        p.offerStop();
        p.show();
        p.refuseStop();
        QVERIFY(!w.stopButton()->isEnabled());
        QTest::keyClick(&w, Qt::Key_Escape);
        QTest::mouseClick(w.stopButton(), Qt::LeftButton);
        QVERIFY(!p.stopAsked());
        p.close();
    }
    // A window whose work cannot be stopped ignores Esc.
    shell::frmmsg plain;
    QTest::keyClick(&plain, Qt::Key_Escape);
    QVERIFY(!static_cast<shell::Progress &>(plain).stopAsked());
}

// Past its last step that can be undone (the file being written), the work tells what it finishes and goes
// on to its end: a stop asked then does not stop it, and its turns go on at the pace.
void tst_termwork::pastTheLastStep()
{
    testing::FakeClock clock;
    testing::ProgressRecorder *rec = nullptr;
    const shell::TermWork::MakeWindow make = stoppedAt(40, rec);
    shell::TermWork w(make, QStringLiteral("正在打印，请稍候..."), clock);
    QCOMPARE(work(w, clock, 300, 1), 300);
    w.pastStop(QStringLiteral("正在写入文件，请稍候..."));
    QCOMPARE(rec->log.mid(rec->log.size() - 2),
             QStringList({QStringLiteral("stop refused"), QStringLiteral("label 正在写入文件，请稍候...")}));
    const int yields = rec->yields;
    QCOMPARE(work(w, clock, 100, 1), 100); // the clerk's stop at the 40th turn is not heard
    QVERIFY(!w.stopped());
    QVERIFY(rec->yields - yields >= 100 / shell::TermWork::TurnMs); // still turning at the pace
    QVERIFY(rec->yields - yields <= 100 / shell::TermWork::TurnMs + 1);
    // A work stopped before its last step stays stopped: nothing is withdrawn from it.
    shell::TermWork stopped(stoppedAt(30, rec), QStringLiteral("x"), clock);
    work(stopped, clock, 10000, 1);
    stopped.pastStop(QStringLiteral("y"));
    QVERIFY(stopped.stopped());
    QVERIFY(!rec->log.contains(QStringLiteral("stop refused")));
}

QTEST_MAIN(tst_termwork)
#include "tst_termwork.moc"
