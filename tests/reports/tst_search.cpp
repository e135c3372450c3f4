// Search dialog: the pattern and the query it becomes, the filter lists, the rows found, and the dialog's
// kind switching, cancel and size limits.
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "reports/findquery.h"
#include "reports/ui/findkcb.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace reports;

// Checks the search path from typed text to found rows. findPattern turns the typed text into a
// LIKE pattern, and findkcbQuery wraps it in SQL for kind 0 (classes, zdban), 1 (teachers,
// zdteacher) or 2 (rooms, zdroom), with an optional filter id. runFind runs that query on a
// TempProgram's data, and findFilters lists the filter choices headed by an "all" entry of id 0.
// The findkcb dialog is then driven by hand through its combos, options and buttons, and its
// strsql and lb are read back. Each slot builds its own TempProgram, so no data passes between
// slots.
class tst_search : public QObject
{
    Q_OBJECT
  private slots:
    void pattern_data();
    void pattern();
    void query();
    void found_data();
    void found();
    void filters();
    void dialogKinds();
    void dialogGeometry();
};

void tst_search::pattern_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // The text is trimmed first, and if nothing is left it becomes "%", so an empty box matches
    // every name.
    QTest::newRow("empty") << ""
                           << "%";
    QTest::newRow("blanks") << "   "
                            << "%";
    QTest::newRow("star") << "计*"
                          << "计%";
    QTest::newRow("question") << " 王? "
                              << "王_";
    // Typed "%" and "_" are not escaped, so they keep their wildcard meaning; found() shows the
    // extra names they match.
    QTest::newRow("percent and underscore typed are wildcards too") << "a%b_"
                                                                    << "a%b_";
    QTest::newRow("backslash is a character") << "a\\*"
                                              << "a\\%";
    // The quote stays in the pattern because the pattern reaches the database as a bound value,
    // not inside the SQL text.
    QTest::newRow("quote kept") << "o'k"
                                << "o'k";
}

void tst_search::pattern()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(findPattern(typed), expected);
}

void tst_search::query()
{
    // A positive filter id adds "and xbid=?" and is bound after the pattern, so the binds are the
    // pattern, then the id.
    FindQuery q = findkcbQuery(0, QStringLiteral("计*"), 3);
    QCOMPARE(q.sql, QStringLiteral("select banid as id,name from zdban where name like ? and xbid=? "
                                   "order by name collate zh"));
    QCOMPARE(q.binds, QVariantList({QStringLiteral("计%"), 3}));
    // A filter id of -4 adds no xbid clause, and an empty text still gives the pattern "%".
    q = findkcbQuery(2, QString(), -4);
    QCOMPARE(q.sql, QStringLiteral(
                        "select roomid as id,name from zdroom where name like ? order by name collate zh"));
    QCOMPARE(
        findkcbQuery(1, "x", 2).sql,
        QStringLiteral(
            "select jsid as id,name from zdteacher where name like ? and xbid=? order by name collate zh"));
    QVERIFY(FindQuery().isEmpty());
}

void tst_search::found_data()
{
    QTest::addColumn<int>("lb");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter"); // 0 none, 1 the first department / room type, 2 the empty one
    QTest::addColumn<QStringList>("names");
    QTest::newRow("every class") << 0 << "" << 0 << QStringList({"计二", "计一", "王班"});
    QTest::newRow("no wildcard is an exact name") << 0 << "计一" << 0 << QStringList({"计一"});
    // "王?" becomes "王_", exactly two characters, so the three-character 王老五 is left out; the order
    // of the other two comes from the zh collation.
    QTest::newRow("two-character names of 王") << 1 << "王?" << 0 << QStringList({"王六", "王五"});
    QTest::newRow("teachers by their own department") << 1 << "*" << 1 << QStringList({"王五"});
    QTest::newRow("classes by department") << 0 << "计*" << 1 << QStringList({"计一"});
    QTest::newRow("department without classes") << 0 << "*" << 2 << QStringList();
    QTest::newRow("rooms by type") << 2 << "*" << 1 << QStringList({"机房"});
    QTest::newRow("a quote is only a character") << 0 << "x' or '1'='1" << 0 << QStringList();
    QTest::newRow("percent typed is a wildcard")
        << 0 << "100%合格" << 0 << QStringList({"100%合格", "100分合格"});
    QTest::newRow("underscore typed is a wildcard") << 0 << "a_1" << 0 << QStringList({"a_1", "ab1"});
}

void tst_search::found()
{
    QFETCH(int, lb);
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QStringList, names);
    testing::TempProgram p;
    const int d1 = testing::addPart(p, QStringLiteral("计算机系"));
    const int d2 = testing::addPart(p, QStringLiteral("空系"));
    testing::addClass(p, QStringLiteral("计一"), 20, 20, d1);
    testing::addClass(p, QStringLiteral("计二"), 20, 20, 0);
    testing::addClass(p, QStringLiteral("王班"), 20, 20, 0);
    if (typed.contains(u'%') || typed.contains(u'_')) {
        // Names that only a wildcard reading of the typed "%" or "_" finds as well.
        for (const char *name : {"100%合格", "100分合格", "a_1", "ab1"})
            testing::addClass(p, QString::fromUtf8(name), 20, 20, 0);
    }
    testing::addTeacher(p, QStringLiteral("王五"), d1);
    testing::addTeacher(p, QStringLiteral("王六"), 0);
    testing::addTeacher(p, QStringLiteral("王老五"), 0);
    const int lb1 = testing::addRoomType(p, QStringLiteral("机房类"));
    testing::addRoom(p, QStringLiteral("机房"), 50, 0, lb1);
    testing::addRoom(p, QStringLiteral("教室"), 50, 0, 0);
    // Kind 2 filters by room type and the other kinds by department: lb 2 with filter 1 gives lb1,
    // lb 0 with filter 2 gives d2, and filter 0 gives 0, which means no filter.
    const int id = filter == 0 ? 0 : lb == 2 ? lb1 : filter == 1 ? d1 : d2;
    QStringList got;
    for (const auto &row : runFind(p.st, findkcbQuery(lb, typed, id)).value())
        got << row.second;
    QCOMPARE(got, names);
}

void tst_search::filters()
{
    testing::TempProgram p;
    testing::addPart(p, QStringLiteral("张系"));
    testing::addPart(p, QStringLiteral("安系"));
    testing::addRoomType(p, QStringLiteral("机房"));
    // Kind 1 lists departments: the "all" entry first with id 0, then the two departments, with 安系
    // before 张系 in the collation's order.
    QList<FindFilter> f = findFilters(p.st, 1).value();
    QCOMPARE(f.size(), 3);
    QCOMPARE(f.at(0).name, QStringLiteral("<全部系别>"));
    QCOMPARE(f.at(0).id, 0);
    QCOMPARE(f.at(1).name, QStringLiteral("安系"));
    f = findFilters(p.st, 2).value();
    QCOMPARE(f.size(), 2);
    QCOMPARE(f.at(0).name, QStringLiteral("<全部课室类别>"));
    // Without a data file the "all" node remains.
    shell::AppState none;
    QCOMPARE(findFilters(none, 0).value().size(), 1);
}

void tst_search::dialogKinds()
{
    testing::TempProgram p;
    const int d = testing::addPart(p, QStringLiteral("计算机系"));
    testing::addClass(p, QStringLiteral("计一"), 20, 20, d);
    // A new dialog for kind 0 starts with "*" typed, the first option checked and the department
    // list at its "all" entry.
    findkcb dlg(p.st, 0);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("查询报表"));
    QCOMPARE(dlg.Combo1[0]->currentText(), QStringLiteral("*"));
    QVERIFY(dlg.Option1[0]->isChecked());
    QCOMPARE(dlg.Combo1[1]->currentText(), QStringLiteral("<全部系别>"));
    dlg.Combo1[1]->setCurrentIndex(1);
    QCOMPARE(dlg.filterId(), d);
    // Switching to teachers resets the filter.
    dlg.Option1[1]->setChecked(true);
    QCOMPARE(dlg.lb, 1);
    QCOMPARE(dlg.filterId(), 0);
    QCOMPARE(dlg.Combo1[1]->currentText(), QStringLiteral("<全部系别>"));
    dlg.Option1[2]->setChecked(true);
    QCOMPARE(dlg.Combo1[1]->currentText(), QStringLiteral("<全部课室类别>"));
    // Cancel keeps the new kind and hands back no query.
    dlg.cmd_Click(1);
    QVERIFY(dlg.strsql.isEmpty());
    QCOMPARE(dlg.lb, 2);

    findkcb dlg2(p.st, 0);
    dlg2.Combo1[1]->setCurrentIndex(1);
    dlg2.Combo1[0]->setEditText(QStringLiteral("计*"));
    // OK turns "计*" into "计%", binds the chosen department after it and accepts the dialog.
    dlg2.cmd_Click(0);
    QCOMPARE(dlg2.strsql.binds, QVariantList({QStringLiteral("计%"), d}));
    QCOMPARE(dlg2.result(), int(QDialog::Accepted));
}

void tst_search::dialogGeometry()
{
    testing::TempProgram p;
    findkcb dlg(p.st, 1);
    dlg.show();
    // A 200 by 500 request comes out 454 by 260 (6810/15 and 3900/15), so the width is held at a
    // minimum and the height kept at 260.
    dlg.resize(200, 500);
    QCOMPARE(dlg.width(), 6810 / 15);
    QCOMPARE(dlg.height(), 3900 / 15);
    dlg.resize(700, 260);
    // At 700 wide the tab area takes all but 100 pixels, and both buttons stand in one column to
    // its right.
    QCOMPARE(dlg.SSTab1->width(), 700 - 100);
    QVERIFY(dlg.cmd[0]->x() > dlg.SSTab1->x() + dlg.SSTab1->width());
    QCOMPARE(dlg.cmd[1]->x(), dlg.cmd[0]->x());
}

QTEST_MAIN(tst_search)
#include "tst_search.moc"
