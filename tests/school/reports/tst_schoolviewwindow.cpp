// The school timetable view window: its lists, popup items, the timetable opened, the outputs of each tab
// and the printed selection, as the installed factory builds it.
#include <QAction>
#include <QListWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

#include "platform/ui/gridwidget.h"
#include "reports/dwitem.h"
#include "reports/ui/frmreport1.h"
#include "school/reports/ui/schoolreportsinstall.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/services.h"
#include "support/recordingviewer.h"
#include "support/tempprogram.h"

namespace
{

// Builds the school edition's timetable view window with school::newSchoolReport1 and drives it
// only through its public members. The lists List[0..2] are read per tab, preparePopup shows and
// enables the VIEW1 actions, VIEW1_Click opens, outputs and prints, and curprint prints what is
// shown. The fixture holds two classes, one teacher, one room and a single two-period lesson in
// odd weeks. A RecordingViewer captures the written room-use report, and a replaced showReport
// captures the printed pages. A last check confirms that installReports registers both report
// windows and the period-search command.
struct Fixture {
    testing::TempProgram p{true, &school::odrixEdition()};
    testing::RecordingViewer viewer;
    Fixture()
    {
        // Written text reports go to the recorder, so their titles and text can be compared.
        p.st.textviewer = &viewer;
        p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 0, 2);
        // 乙班 is inserted before 甲班, and the lesson's bans ':1:' names 乙班.
        p.exec("insert into zdban (name,xbid) values ('乙班',0)");
        p.exec("insert into zdban (name,xbid) values ('甲班',0)");
        p.exec("insert into zdteacher (name,kzid) values ('王',0)");
        p.exec("insert into zdroom (name) values ('实验室')");
        // The lesson is 语文 for 乙班, taught by 王, in 实验室, at xq 2 and jieno 1, with js 2 and w12 1.
        // The view shows it in column 3, rows 1 and 2, marked "(单)".
        p.exec(QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                       "flag,roomid,room,xq,jieno) values (1,1,':1:','乙班',1,'语文',1,'王',2,1,'','','',1,1,"
                       "'实验室',2,1)")
                   .arg(p.st.conb()));
    }
};

} // namespace

class tst_schoolviewwindow : public QObject
{
    Q_OBJECT
  private slots:
    // This points QStandardPaths at test locations, so settings the windows write stay out of the
    // user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void listsAndPopup();
    void openOutputPrint();
    void installed();
};

void tst_schoolviewwindow::listsAndPopup()
{
    Fixture f;
    std::unique_ptr<reports::frmReport1> w(school::newSchoolReport1(f.p.st, nullptr));
    QCOMPARE(w->List[0]->count(), 2);
    QCOMPARE(w->List[2]->count(), 1);
    // The room entry carries the id 1 and no seat count.
    QCOMPARE(w->List[2]->item(0)->text(), reports::dwitem("实验室", 1)); // no seats
    // Item 8 stays hidden in the school window from the start.
    QVERIFY(!w->VIEW1[8]->isVisible());

    w->List[0]->item(0)->setSelected(true);
    w->preparePopup(0);
    QVERIFY(!w->VIEW1[6]->isVisible());
    QVERIFY(!w->VIEW1[8]->isVisible());
    w->preparePopup(1);
    QVERIFY(!w->VIEW1[6]->isVisible());
    w->preparePopup(2);
    // The room-use output item is offered only on the room tab (index 2).
    QVERIFY(w->VIEW1[6]->isVisible());
    QCOMPARE(w->VIEW1[6]->text(), QStringLiteral("输出《课室利用率》"));

    w->List[1]->clear();
    w->preparePopup(1);
    // With the teacher list empty, the items that act on a listed entry (0, 7 and 2) are disabled,
    // while item 4 stays enabled.
    QVERIFY(!w->VIEW1[0]->isEnabled() && !w->VIEW1[7]->isEnabled() && !w->VIEW1[2]->isEnabled());
    QVERIFY(w->VIEW1[4]->isEnabled());
}

void tst_schoolviewwindow::openOutputPrint()
{
    Fixture f;
    // The printed lesson cells take this option as their font size, 12 here.
    f.p.settings->set("Option", "kbfontsize", "12");
    std::unique_ptr<reports::frmReport1> w(school::newSchoolReport1(f.p.st, nullptr));
    w->resize(900, 600);
    w->layoutGrid();
    w->tab1->setCurrentIndex(1);
    w->List[1]->setCurrentRow(0);
    // Item 0 opens the current entry of the front tab, which is the first teacher.
    w->VIEW1_Click(0);
    // js 2 fills rows 1 and 2 of column 3 with the same text.
    QCOMPARE(w->fgrid->grid().text(1, 3), QStringLiteral("语文\r\n乙班\r\n实验室(单)"));
    QCOMPARE(w->fgrid->grid().text(2, 3), QStringLiteral("语文\r\n乙班\r\n实验室(单)"));
    QCOMPARE(w->fgrid->grid().cellFont(1, 3).size, 12.0);
    // After opening, the tag holds the entry in dwitem form, name plus id.
    QCOMPARE(w->tag(), reports::dwitem("王", 1));

    // The output item writes nothing on the teacher tab.
    w->List[1]->selectAll();
    w->VIEW1_Click(6);
    QVERIFY(f.viewer.shown.isEmpty());
    // On the room tab it writes the room-use report of the selected rooms.
    w->tab1->setCurrentIndex(2);
    w->List[2]->selectAll();
    w->VIEW1_Click(6);
    QCOMPARE(f.viewer.shown.size(), 1);
    QCOMPARE(f.viewer.titles, QStringList{QStringLiteral("课室利用率统计表")});
    // Two periods in odd weeks are one a week of the 35 the day patterns offer.
    QVERIFY(f.viewer.shown.first().contains(QStringLiteral("\r\n 实验室        35") +
                                            QString(12, QLatin1Char(' ')) + QStringLiteral("1") +
                                            QString(12, QLatin1Char(' ')) + QStringLiteral("2.86%\r\n")));
    w->tab1->setCurrentIndex(1);

    QList<QStringList> pages;
    // Pages are collected instead of shown, so printing can be inspected.
    w->showReport = [&](const platform::ReportDocument &doc) {
        for (int i = 0; i < doc.pageCount(); ++i)
            pages << doc.page(i).dump();
    };
    // Item 7 prints the selected entries of the front tab, here the one teacher.
    w->VIEW1_Click(7);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains("font 黑体 18 bold"));
    QVERIFY(pages[0].contains("text 1140 1197 教师:王"));
    // After printing, the tag is the bare name, unlike the dwitem form set by opening.
    QCOMPARE(w->tag(), QStringLiteral("王"));

    // The shown timetable is a teacher's: its page says so, whichever tab is in front.
    pages.clear();
    w->tab1->setCurrentIndex(2);
    w->curprint();
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains("text 1140 1197 教师:王"));
}

void tst_schoolviewwindow::installed()
{
    shell::Services services;
    school::installReports(services);
    // Both report windows and the period search must be registered by the school install.
    QVERIFY(services.children[shell::Child::Report1]);
    QVERIFY(services.children[shell::Child::Report2]);
    QVERIFY(services.commands.contains(platform::ToolId::PeriodSearch));
}

QTEST_MAIN(tst_schoolviewwindow)
#include "tst_schoolviewwindow.moc"
