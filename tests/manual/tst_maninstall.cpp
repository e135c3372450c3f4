// Manual scheduling in the main window: the tools that open it, the indicator it writes, the print command
// routed to it, and the pre-scheduling tool.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include "frmman.h"
#include "manualinstall.h"
#include "mdiform1.h"
#include "services.h"
#include "tempprogram.h"

using namespace testing;

class tst_maninstall : public QObject
{
    Q_OBJECT
  private slots:
    void openPrintClose();
};

void tst_maninstall::openPrintClose()
{
    TempProgram p;
    shell::Services s;
    manual::install(s);
    QVERIFY(s.commands.contains(platform::ToolId::Prepk));
    shell::MDIForm1 f(p.st, s);
    f.show();

    f.toolClick(16);
    QCOMPARE(p.prompter.last(), QStringLiteral("您还没有打开课表，不能进行此项操作！"));
    QVERIFY(!f.isOpen(shell::Child::Manual));
    p.prompter.clear();
    f.toolClick(115);
    QCOMPARE(p.prompter.last(), QStringLiteral("您还没有打开课表，不能进行此项操作！"));

    p.addTimetable();
    p.prompter.clear();
    f.toolClick(108);
    auto *w = qobject_cast<manual::frmman *>(f.child(shell::Child::Manual));
    QVERIFY(w);
    QCOMPARE(f.indicator(), QStringLiteral("当前[目的课表]"));
    f.toolClick(30);
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("目前尚没有选定课室！")});
    f.toolClick(16); // already open: the same window
    QCOMPARE(f.child(shell::Child::Manual), w);
    f.closeChild(shell::Child::Manual);
    QVERIFY(!f.isOpen(shell::Child::Manual));
    QCOMPARE(f.indicator(), QStringLiteral("当前[无]"));
}

QTEST_MAIN(tst_maninstall)
#include "tst_maninstall.moc"
