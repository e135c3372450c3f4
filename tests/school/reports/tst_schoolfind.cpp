// The school search: member lists to id lists, the query of each kind with pattern and group, the groups of
// the filter and the dialog's kinds, group choice, start and cancel.
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include "school/reports/schoolfind.h"
#include "school/reports/ui/schoolfindkcb.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/tempprogram.h"

using namespace school;

class tst_schoolfind : public QObject
{
    Q_OBJECT
  private slots:
    void inList_data();
    void inList();
    void query_data();
    void query();
    void dialog();
};

// memberInList turns a colon-separated member string into an SQL IN list. Empty text or colons
// alone give an empty string, meaning no filter. Pieces that are not numbers are dropped, and "()"
// results when nothing numeric is left, so the query matches nobody rather than everybody.
void tst_schoolfind::inList_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two") << ":12:15:"
                         << "(12,15)";
    QTest::newRow("one") << ":7:"
                         << "(7)";
    QTest::newRow("lone colon") << ":"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two colons") << "::"
                                << "";
    // The text between the colons is not a number, so it is dropped instead of copied into the
    // SQL, giving "()".
    QTest::newRow("not numbers never reach the query") << ":1) or (1=1:"
                                                       << "()";
    QTest::newRow("a damaged member is left out") << ":x:1:"
                                                  << "(1)";
    QTest::newRow("only damaged members find nobody") << ":x:"
                                                      << "()";
}

void tst_schoolfind::inList()
{
    QFETCH(QString, member);
    QFETCH(QString, expected);
    QCOMPARE(memberInList(member), expected);
}

// lb picks the kind: 0 classes, 1 teachers, 2 rooms. The typed text becomes a bound LIKE pattern:
// * turns to %, ? to _, and blank to %, while a typed % stays a wildcard. member narrows classes
// and teachers only.
void tst_schoolfind::query_data()
{
    QTest::addColumn<int>("lb");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("classes of a group") << 0 << "*"
                                        << ":12:15:"
                                        << "select banid as id,name from zdban where name like ? "
                                           "and banid "
                                           "in (12,15) order by name collate zh"
                                        << "%";
    QTest::newRow("teachers, blank pattern, no group")
        << 1 << "  "
        << ""
        << "select jsid as id,name from zdteacher where name like ? order by name collate zh"
        << "%";
    QTest::newRow("teachers of one")
        << 1 << "张?"
        << ":7:"
        << "select jsid as id,name from zdteacher where name like ? and jsid in (7) "
           "order by name collate zh"
        << "张_";
    QTest::newRow("rooms never filtered")
        << 2 << "*一*"
        << ":7:"
        << "select roomid as id,name from zdroom where name like ? order by "
           "name collate zh"
        << "%一%";
    QTest::newRow("percent typed is a wildcard")
        << 1 << "100%"
        << ""
        << "select jsid as id,name from zdteacher where name like ? order by name collate zh"
        << "100%";
}

void tst_schoolfind::query()
{
    QFETCH(int, lb);
    QFETCH(QString, typed);
    QFETCH(QString, member);
    QFETCH(QString, sql);
    QFETCH(QString, pattern);
    // Only the pattern is bound; the id list is part of the SQL text, so binds always hold exactly
    // one value.
    const reports::FindQuery q = schoolFindQuery(lb, typed, member);
    QCOMPARE(q.sql, sql);
    QCOMPARE(q.binds, QVariantList{pattern});
}

void tst_schoolfind::dialog()
{
    testing::TempProgram p(true, &school::odrixEdition());
    p.exec("insert into zdban (name,xbid) values ('一班',0)");
    p.exec("insert into zdban (name,xbid) values ('二班',0)");
    p.exec("insert into zdban (name,xbid) values ('三班',0)");
    // The classes inserted above get ids 1 to 3, so group "初一" holds two of them.
    p.exec("insert into zdpart (name,member) values ('初一',':1:3:')");
    p.exec("insert into zdpart (name,member) values ('空组',null)");
    p.exec("insert into zdkz (name,member) values ('语文组',':5:')");

    reports::findkcb d(p.st, 0, schoolFind());
    QCOMPARE(d.Combo1[0]->currentText(), QStringLiteral("*"));
    // "<全部班别组>" plus the two class groups; the teacher group "语文组" is not offered for classes.
    QCOMPARE(d.Combo1[1]->count(), 3);
    QCOMPARE(d.Combo1[1]->itemText(0), QStringLiteral("<全部班别组>"));
    d.Combo1[1]->setCurrentIndex(d.Combo1[1]->findText("初一"));
    QCOMPARE(d.filter().toString(), QStringLiteral(":1:3:"));
    d.cmd_Click(0);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(reports::runFind(p.st, d.strsql).value().size(), 2);

    // A group without members finds all.
    d.Combo1[1]->setCurrentIndex(d.Combo1[1]->findText("空组"));
    d.cmd_Click(0);
    // "空组" has a null member, which gives no IN list, so all three classes are found.
    QCOMPARE(reports::runFind(p.st, d.strsql).value().size(), 3);

    // Switching the kind resets the group; rooms hide the filter.
    d.Combo1[1]->setCurrentIndex(1);
    d.Option1[1]->setChecked(true);
    QCOMPARE(d.lb, 1);
    QVERIFY(d.filter().toString().isEmpty());
    QCOMPARE(d.Combo1[1]->itemText(0), QStringLiteral("<全部教师组>"));
    d.Option1[2]->setChecked(true);
    QVERIFY(d.Combo1[1]->isHidden() && d.Label1[1]->isHidden());
    d.cmd_Click(0);
    QVERIFY(!d.strsql.sql.contains(" in "));

    // Cancel empties strsql and rejects the dialog, so a caller finds no query to run.
    d.cmd_Click(1);
    QVERIFY(d.strsql.isEmpty());
    QCOMPARE(d.result(), int(QDialog::Rejected));

    // Opened with kind 1, the dialog starts on teachers and offers "all" plus the one teacher
    // group.
    reports::findkcb t(p.st, 1, schoolFind());
    QVERIFY(t.Option1[1]->isChecked());
    QCOMPARE(t.Combo1[1]->count(), 2);
}

QTEST_MAIN(tst_schoolfind)
#include "tst_schoolfind.moc"
