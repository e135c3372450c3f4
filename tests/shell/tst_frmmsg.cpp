// The progress window: its clock, bars, fixed size and top-most placement.
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include "shell/ui/frmmsg.h"

class tst_frmmsg : public QObject
{
    Q_OBJECT
  private slots:
    void clock();
    void barsAndWindow();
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

QTEST_MAIN(tst_frmmsg)
#include "tst_frmmsg.moc"
