// The school master timetable: the rows of classes, teachers and special rooms with the school's cell text
// and font size, the found rows, and the window's items, indicator, kinds, find and export refusal.
#include <QAction>
#include <QtTest>

#include "platform/ui/gridwidget.h"
#include "reports/findquery.h"
#include "reports/zbgrid.h"
#include "reports/zbrows.h"
#include "school/reports/schoolkcb.h"
#include "school/reports/ui/schoolreport2.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/masterclicks.h"
#include "support/tempprogram.h"

namespace
{

struct School {
    testing::TempProgram p{true, &school::odrixEdition()};
    explicit School(int curzt = 2)
    {
        p.addTimetable(QStringLiteral("总表"), 4, 4, 0, 0, curzt);
        p.exec("insert into zdban (name,xbid) values ('乙班',0)");
        p.exec("insert into zdban (name,xbid) values ('甲班',0)");
        p.exec("insert into zdteacher (name,kzid) values ('王',0)");
        placed(":1:", "乙班", "物理", 1, "王", 0, "", 1, 2, 3, 2);
        placed(":1:", "乙班", "化学", 0, "", 0, "", 2, 2, 3, 1);
        placed(":2:", "甲班", "语文", 1, "王", 0, "", 0, 1, 1, 1);
    }
    void placed(const QString &bans, const QString &banc, const QString &lesson, int jsid,
                const QString &teacher, int roomid, const QString &room, int w12, int xq, int jieno, int js)
    {
        p.exec(QString("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,"
                       "flag,roomid,room,xq,jieno) values (1,1,?,?,1,?,?,?,?,?,'','','',1,?,?,?,?)")
                   .arg(p.st.conb()),
               {bans, banc, lesson, jsid, teacher, js, w12, roomid, room, xq, jieno});
    }
};

} // namespace

class tst_schoolmaster : public QObject
{
    Q_OBJECT
  private slots:
    void rows();
    void window();
    void printMasterIsTheFullPrint();
    void longNameEndsInEllipsis();
    void rightClicksAfterScrolling();
};

void tst_schoolmaster::rows()
{
    School s;
    s.p.settings->set("Option", "kbfontsize", "41");
    platform::GridModel g;
    reports::setkcbhead(g, s.p.st, 0);
    reports::viewzkb(g, s.p.st, 0, school::schoolKcb());
    QCOMPARE(g.rows(), 4);
    QCOMPARE(g.text(2, 0), QStringLiteral("甲班"));
    QCOMPARE(g.text(2, 1), QStringLiteral("语文\r\n王"));
    // Tuesday periods 3 and 4 of an eight-period day are columns 11 and 12; parities stack.
    QCOMPARE(g.text(3, 11), QStringLiteral("物理\r\n王(单)\r\n化学(双)"));
    QCOMPARE(g.text(3, 12), QStringLiteral("物理\r\n王(单)"));
    QCOMPARE(g.cellFont(3, 11).size, 40.0);
    QCOMPARE(g.cellFont(3, 0).size, 9.0);
    QCOMPARE(g.rowHeight(3), 400);

    s.p.settings->set("Option", "zkcbbanlesson", "0");
    s.p.settings->set("Option", "zkcbbanroom", "0");
    reports::viewzkb(g, s.p.st, 0, school::schoolKcb());
    QCOMPARE(g.text(2, 1), QStringLiteral("\r\n王"));

    // Found rows: the corner of the kind chosen; a query that cannot run leaves the table as it was.
    QVERIFY(
        reports::showFound(g, s.p.st, 1, "select jsid as id,name from zdteacher", {}, school::schoolKcb()));
    QCOMPARE(g.rows(), 3);
    QCOMPARE(g.text(0, 0), QStringLiteral("教师\\星期节次"));
    QCOMPARE(g.text(2, 11), QStringLiteral("物理\r\n乙班(单)"));
    QVERIFY(!reports::showFound(g, s.p.st, 0, "select nothing from nowhere", {}, school::schoolKcb()));
    QCOMPARE(g.rows(), 3);
    QCOMPARE(g.text(0, 0), QStringLiteral("教师\\星期节次"));
}

void tst_schoolmaster::window()
{
    School s(0);
    school::schoolReport2 w(nullptr, s.p.st);
    QCOMPARE(w.indicatorCaption(), QStringLiteral("当前[总课简表]"));
    QCOMPARE(w.MENUZB.size(), 9);
    QCOMPARE(w.MENUZB[6]->text(), QStringLiteral("打印总表"));
    QCOMPARE(w.MENUZB[7]->text(), QStringLiteral("打印简表"));
    QCOMPARE(w.MENUZB[8]->text(), QStringLiteral("输出总表至Excel"));
    QVERIFY(w.MENUZB[3]->isSeparator() && w.MENUZB[5]->isSeparator());

    // Not decomposed: the corner and the kind change, the rows do not.
    w.MENUZB_Click(2);
    QCOMPARE(w.zblx, 2);
    QCOMPARE(w.fgrid->grid().text(0, 0), QStringLiteral("课室\\星期节次"));
    QCOMPARE(w.fgrid->grid().rows(), 2);
    s.p.st.curzt = 2;
    w.MENUZB_Click(0);
    QCOMPARE(w.fgrid->grid().rows(), 4);

    // Find cancelled keeps rows and kind; a find for teachers replaces the rows.
    w.findDialog = [](int &lb) {
        lb = 1;
        return reports::FindQuery();
    };
    w.popupCommand(shell::PopupCommand::Find);
    QCOMPARE(w.zblx, 0);
    QCOMPARE(w.fgrid->grid().rows(), 4);
    w.findDialog = [](int &lb) {
        lb = 1;
        reports::FindQuery q;
        q.sql = "select jsid as id,name from zdteacher where name=?";
        q.binds = {QStringLiteral("王")};
        return q;
    };
    w.popupCommand(shell::PopupCommand::Find);
    QCOMPARE(w.zblx, 1);
    QCOMPARE(w.fgrid->grid().rows(), 3);
    QCOMPARE(w.fgrid->grid().text(2, 0), QStringLiteral("王"));

    // Export without data rows refuses.
    w.fgrid->grid().setRows(2);
    w.MENUZB_Click(8);
    QCOMPARE(s.p.prompter.last(), QStringLiteral("没有需要输出的总表数据！"));
}

// The main window's print of the master table runs the school menu's "打印总表", not its simple print.
void tst_schoolmaster::printMasterIsTheFullPrint()
{
    School s;
    school::schoolReport2 w(nullptr, s.p.st);
    QList<QStringList> printed; // each report's pages, drawn as operations
    w.showReport = [&printed](const platform::ReportDocument &d) {
        QStringList ops;
        for (const platform::ReportPage &page : d.pages())
            ops << page.dump();
        printed << ops;
    };
    w.MENUZB_Click(0);
    w.popupCommand(shell::PopupCommand::PrintMaster);
    w.MENUZB_Click(6); // 打印总表
    w.MENUZB_Click(7); // 打印简表
    QCOMPARE(printed.size(), 3);
    QCOMPARE(printed[0], printed[1]);
    QVERIFY(printed[0] != printed[2]);
}

void tst_schoolmaster::longNameEndsInEllipsis()
{
    // "ATEMATICA" for "MATEMATICA" no more: a course wider than its period column shows its start and ends
    // in "…".
    School s;
    s.placed(":2:", "甲班", "MATEMATICAGENERALE", 1, "王", 0, "", 0, 3, 1, 1);
    school::schoolReport2 w(nullptr, s.p.st);
    w.resize(800, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.MENUZB_Click(0);
    const int col = 2 * 8 + 1; // Wednesday 1
    QCOMPARE(w.fgrid->grid().text(2, 0), QStringLiteral("甲班"));
    QCOMPARE(w.fgrid->grid().text(2, col), QStringLiteral("MATEMATICAGENERALE\r\n王"));
    const QStringList shown = w.fgrid->shownText(2, col).split(u'\n');
    QVERIFY2(shown[0].startsWith(QStringLiteral("MAT")) && shown[0].endsWith(u'…'), qPrintable(shown[0]));
    if (shown.size() > 1) QCOMPARE(shown[1].left(1), QStringLiteral("王")); // where the row holds it
}

void tst_schoolmaster::rightClicksAfterScrolling()
{
    School s;
    for (int i = 1; i <= 30; ++i)
        s.p.exec("insert into zdban (name,xbid) values (?,0)",
                 {QStringLiteral("班%1").arg(i, 2, 10, QLatin1Char('0'))});
    school::schoolReport2 w(nullptr, s.p.st);
    w.resize(800, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.MENUZB_Click(0);
    testing::rightClicksAfterScrolling(w);
}

QTEST_MAIN(tst_schoolmaster)
#include "tst_schoolmaster.moc"
