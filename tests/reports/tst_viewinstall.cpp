// The timetable view, the statistics and the task book as the main window reaches them once installed.
#include <QListWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

#include "reports/ui/frmreport1.h"
#include "reports/ui/reportsinstall.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "support/builders.h"
#include "support/recordingviewer.h"
#include "support/tempprogram.h"

using platform::ToolId;

namespace
{
using testing::RecordingViewer;

} // namespace

// Checks that once the reports module is installed, the main window's tool commands reach the
// timetable view and the workload statistics.
class tst_viewinstall : public QObject
{
    Q_OBJECT
  private slots:
    // Test mode points QStandardPaths at test locations, so settings and files written here stay
    // out of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void toolsReachTheView();
};

void tst_viewinstall::toolsReachTheView()
{
    testing::TempProgram p;
    RecordingViewer viewer;
    // The recording viewer collects every text the program shows, so the workload report can be
    // checked as text rather than on screen.
    p.st.textviewer = &viewer;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    // A single teacher, so the teacher list holds exactly one entry and the workload text has a
    // name to contain.
    testing::addTeacher(p, QStringLiteral("王五"));
    shell::Services s;
    // The check below needs all three report commands and the Report1 child registered.
    reports::install(s);
    QVERIFY(s.commands.contains(platform::ToolId::TaskBook) &&
            s.commands.contains(platform::ToolId::Workload) &&
            s.commands.contains(platform::ToolId::RoomUse) && s.children.count(shell::Child::Report1));

    shell::MDIForm1 f(p.st, s);
    // Opening the teachers' view creates the Report1 child on tab 1, whose list holds the one
    // teacher added.
    f.toolClick(ToolId::ViewTeachers);
    auto *v = qobject_cast<reports::frmReport1 *>(f.child(shell::Child::Report1));
    QVERIFY(v);
    QCOMPARE(v->tab1->currentIndex(), 1);
    QCOMPARE(v->List[1]->count(), 1);
    QCOMPARE(f.indicator(), QStringLiteral("当前[单元课表]"));

    // Workload shows exactly one text through the viewer, and that text names the teacher.
    f.toolClick(ToolId::Workload);
    QCOMPARE(viewer.shown.size(), 1);
    QVERIFY(viewer.shown.first().contains(QStringLiteral(" 王五")));
}

QTEST_MAIN(tst_viewinstall)
#include "tst_viewinstall.moc"
