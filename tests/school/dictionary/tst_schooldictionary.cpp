// The school dictionary window driven as a user would: its six kinds in name order, names added, changed and
// deleted, the group-member and print commands of its popup, and its installation in the main window.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QtTest>

#include "dictionary/ui/frmcondition.h"
#include "school/dictionary/schoolkinds.h"
#include "school/dictionary/ui/frmzdschool.h"
#include "school/dictionary/ui/schooldictionaryinstall.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/services.h"
#include "shell/ui/mdiform1.h"
#include "support/recordingviewer.h"
#include "support/tempprogram.h"

using testing::TempProgram;

namespace
{
// Each test builds its own Fixture, so every test starts from a fresh temporary program under the
// school edition.
struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    // The recording viewer becomes the program's text viewer, so print() can read back what the
    // window prints through viewer.shown.
    testing::RecordingViewer viewer;
    // p is declared before viewer, so both exist when the constructor body runs, and the pointer
    // stays good while the Fixture lives.
    Fixture() { p.st.textviewer = &viewer; }
};

// Column-0 texts of the list's top-level items in displayed order; used to check the sort and to
// find a row's index by its name.
QStringList rows(const school::frmzd &w)
{
    QStringList out;
    for (int i = 0; i < w.lv->topLevelItemCount(); ++i)
        out << w.lv->topLevelItem(i)->text(0);
    return out;
}

// Finds the popup action whose data equals the command index, skipping separators; it returns
// nullptr when no action carries that index, so callers that dereference the result need an index
// the popup has, such as 5 or 6.
QAction *item(const school::frmzd &w, int index)
{
    for (QAction *a : w.mzd->actions())
        if (!a->isSeparator() && a->data().toInt() == index) return a;
    return nullptr;
}

// First value of a query as an int, used here with count(*).
int scalarInt(TempProgram &p, const QString &sql)
{
    return p.db.scalar(sql).toInt();
}
} // namespace

class tst_schooldictionary : public QObject
{
    Q_OBJECT
  private slots:
    // Test mode points the standard paths at test locations, keeping the runs away from the user's
    // own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void kindsListedByName_data();
    void kindsListedByName();
    void addChangeDeleteWriteNamesOnly();
    void deleteNamesConditionsThatUseRow_data();
    void deleteNamesConditionsThatUseRow();
    void deleteCountsPlacedLessons_data();
    void deleteCountsPlacedLessons();
    void popupItemsByKind();
    void groupMembersCommand();
    void print();
    void installed();
};

// One row per kind: its place in the kind list, the table behind it and the single column header
// shown for it.
void tst_schooldictionary::kindsListedByName_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("header");
    QTest::newRow("class groups") << 0 << "zdpart"
                                  << "班组名";
    QTest::newRow("classes") << 1 << "zdban"
                             << "班名";
    QTest::newRow("teachers") << 2 << "zdteacher"
                              << "姓名";
    QTest::newRow("teacher groups") << 3 << "zdkz"
                                    << "教师组名";
    QTest::newRow("courses") << 4 << "zdlesson"
                             << "课程名";
    QTest::newRow("special rooms") << 5 << "zdroom"
                                   << "名称";
}

void tst_schooldictionary::kindsListedByName()
{
    QFETCH(int, position);
    QFETCH(QString, table);
    QFETCH(QString, header);
    Fixture f;
    // Four names go into the kind's table, one of them twice; on the empty table they get ids 1 to
    // 4, so the duplicates are ids 2 and 4.
    for (const char *n : {"张三", "安娜", "李四", "安娜"})
        f.p.exec(QStringLiteral("insert into %1 (name) values (?)").arg(table), {QString::fromUtf8(n)});
    // The window is built after the rows exist and reads them when a kind is chosen.
    school::frmzd w(f.p.st);
    QCOMPARE(w.List1->count(), 6);
    // The six labels and their order do not depend on which table was filled.
    const QStringList kinds = {"班组", "班别", "教师", "教师组", "课程", "专用室"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w.List1->item(i)->text(), kinds.at(i));
    // The position indexes the six kinds in the order checked above.
    w.chooseKind(position);
    QCOMPARE(w.lv->columnCount(), 1);
    QCOMPARE(w.lv->headerItem()->text(0), header);
    QCOMPARE(rows(w), (QStringList{"安娜", "安娜", "李四", "张三"}));
    // Equal names stand in the order they were added.
    QCOMPARE(w.lv->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("K2"));
    QCOMPARE(w.lv->topLevelItem(1)->data(0, Qt::UserRole).toString(), QStringLiteral("K4"));
}

void tst_schooldictionary::addChangeDeleteWriteNamesOnly()
{
    Fixture f;
    // The first class group, id 1, starts with the member list ':1:2:', which the later change
    // must leave as it is.
    f.p.exec(QStringLiteral("insert into zdpart (name,member) values ('一年级',':1:2:')"));
    school::frmzd w(f.p.st);
    w.chooseKind(0);

    // A name is stored with its blanks; the group's members are not touched by the window.
    w.menuzd(0);
    w.Combo1[0]->setEditText(QStringLiteral(" 二年级 "));
    w.cmd(0);
    QVERIFY(w.frameShown());
    QCOMPARE(f.p.db.scalar(QStringLiteral("select name from zdpart where xbid=2")).toString(),
             QStringLiteral(" 二年级 "));
    // The new row's member column is left NULL rather than given an empty list.
    QVERIFY(f.p.db.scalar(QStringLiteral("select member from zdpart where xbid=2")).isNull());

    // 25 Chinese characters pass, 26 are refused.
    w.Combo1[0]->setEditText(QString(25, QChar(0x73ED)));
    w.cmd(0);
    QCOMPARE(scalarInt(f.p, QStringLiteral("select count(*) from zdpart")), 3);
    w.Combo1[0]->setEditText(QString(26, QChar(0x73ED)));
    // One character more: the warning names the limit and the count stays at 3.
    w.cmd(0);
    QCOMPARE(f.p.prompter.last(), QStringLiteral("字符串内容超长，最多为25个汉字！"));
    QCOMPARE(scalarInt(f.p, QStringLiteral("select count(*) from zdpart")), 3);
    w.cmd(1);

    // A change writes the name only.
    w.lv->setCurrentItem(w.lv->topLevelItem(rows(w).indexOf(QStringLiteral("一年级"))));
    // Command 2 changes the current row; after the confirm the frame is closed, unlike after an
    // add.
    w.menuzd(2);
    w.Combo1[0]->setEditText(QStringLiteral("初一"));
    w.cmd(0);
    QVERIFY(!w.frameShown());
    QCOMPARE(f.p.db.scalar(QStringLiteral("select name from zdpart where xbid=1")).toString(),
             QStringLiteral("初一"));
    QCOMPARE(f.p.db.scalar(QStringLiteral("select member from zdpart where xbid=1")).toString(),
             QStringLiteral(":1:2:"));

    // A delete of the special rooms' kind removes that row after one question.
    f.p.exec(QStringLiteral("insert into zdroom (name) values ('实验室')"));
    w.chooseKind(5);
    w.lv->setCurrentItem(w.lv->topLevelItem(0));
    // The answer is set before the delete command, which asks its single question.
    f.p.prompter.answerYes();
    w.menuzd(3);
    QCOMPARE(scalarInt(f.p, QStringLiteral("select count(*) from zdroom")), 0);
    QCOMPARE(w.lv->topLevelItemCount(), 0);
}

void tst_schooldictionary::deleteNamesConditionsThatUseRow_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("question"); // for the row of id 1
    // The two group kinds get this plain question: no use count is made for them.
    const QString generic = QStringLiteral("您确定要删除此条记录吗？");
    QTest::newRow("class") << 1 << "zdban"
                           << "有2个条件和课用到此班别，删除后这些条件和课将无法正确显示，您确定要删除吗？";
    QTest::newRow("teacher") << 2 << "zdteacher"
                             << "有1个条件和课用到此教师，删除后这些条件和课将无法正确显示，您确定要删除吗？";
    QTest::newRow("course") << 4 << "zdlesson"
                            << "有2个条件和课用到此课程，删除后这些条件和课将无法正确显示，您确定要删除吗？";
    QTest::newRow("special room")
        << 5 << "zdroom"
        << "有1个条件和课用到此专用室，删除后这些条件和课将无法正确显示，您确定要删除吗？";
    QTest::newRow("class group") << 0 << "zdpart" << generic;
    QTest::newRow("teacher group") << 3 << "zdkz" << generic;
}

void tst_schooldictionary::deleteNamesConditionsThatUseRow()
{
    QFETCH(int, position);
    QFETCH(QString, table);
    QFETCH(QString, question);
    Fixture f;
    // The one row of the kind's table, id 1.
    f.p.exec(QStringLiteral("insert into %1 (name) values ('甲')").arg(table));
    // addTimetable comes first, so cona() names the condition table of that timetable.
    f.p.addTimetable();
    // Counted for id 1: classes ':1:2:' and course 1 appear in both conditions, teacher 1 and
    // rooms 'B:1:' only in this one; the next has teacher 0 and the own room 'A'. That gives 2 for
    // the class, 1 for the teacher, 2 for the course and 1 for the room, as the questions say.
    f.p.exec(
        QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,"
                       "times) values (1,':1:2:','甲、乙',1,'甲',1,'甲','2',' ',' ','B:1:','限定在:甲','C')")
            .arg(f.p.st.cona()));
    f.p.exec(
        QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,roomc,"
                       "times) values (1,':1:','甲',1,'甲',0,'','2',' ',' ','A','<使用本班课室>','C')")
            .arg(f.p.st.cona()));
    school::frmzd w(f.p.st);
    w.chooseKind(position);
    w.lv->setCurrentItem(w.lv->topLevelItem(0));
    // No first: the question is asked and the row stays; then yes deletes it.
    f.p.prompter.answerNo();
    w.menuzd(3);
    // Exactly one question per delete command.
    QCOMPARE(f.p.prompter.texts(), QStringList{question});
    QCOMPARE(scalarInt(f.p, QStringLiteral("select count(*) from %1").arg(table)), 1);
    f.p.prompter.answerYes();
    w.menuzd(3);
    QCOMPARE(scalarInt(f.p, QStringLiteral("select count(*) from %1").arg(table)), 0);
}

// Rows that only placed lessons name (their conditions name none of them): two lessons in one timetable and
// one in another hold the special room, teacher, class and course.
void tst_schooldictionary::deleteCountsPlacedLessons_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("caption");
    QTest::newRow("class") << 1 << "zdban"
                           << "班别";
    QTest::newRow("teacher") << 2 << "zdteacher"
                             << "教师";
    QTest::newRow("course") << 4 << "zdlesson"
                            << "课程";
    QTest::newRow("special room") << 5 << "zdroom"
                                  << "专用室";
}

void tst_schooldictionary::deleteCountsPlacedLessons()
{
    QFETCH(int, position);
    QFETCH(QString, table);
    QFETCH(QString, caption);
    Fixture f;
    f.p.exec(QStringLiteral("insert into %1 (name) values ('甲')").arg(table));
    // Two timetables added one after the other; the condition written into each names only id 9,
    // so only the placed lessons can count.
    for (int lessons : {2, 1}) {
        f.p.addTimetable();
        f.p.exec(QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,"
                                "roomc,times) values (1,':9:','乙',9,'乙',9,'乙','2',' ',' ','A','','C')")
                     .arg(f.p.st.cona()));
        // One-period lessons at periods 1 and 3 in the first timetable, at period 1 in the second.
        for (int jieno = 1; jieno <= 2 * lessons; jieno += 2)
            f.p.exec(QStringLiteral(
                         "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                         "times,flag,roomid,room,xq,jieno) values (1,1,':1:','甲',1,'甲',1,'甲',1,0,"
                         "'B:9:','限定在:乙','C',1,1,'',1,?)")
                         .arg(f.p.st.conb()),
                     {jieno});
    }
    school::frmzd w(f.p.st);
    w.chooseKind(position);
    w.lv->setCurrentItem(w.lv->topLevelItem(0));
    f.p.prompter.answerNo();
    w.menuzd(3);
    // 2 + 1 = 3: the placed lessons of both timetables are counted together.
    QCOMPARE(f.p.prompter.texts(),
             QStringList{
                 QStringLiteral("有3个条件和课用到此%1，删除后这些条件和课将无法正确显示，您确定要删除吗？")
                     .arg(caption)});
    QCOMPARE(scalarInt(f.p, QStringLiteral("select count(*) from %1").arg(table)), 1);
}

void tst_schooldictionary::popupItemsByKind()
{
    Fixture f;
    f.p.exec(QStringLiteral("insert into zdban (name) values ('一班')"));
    school::frmzd w(f.p.st);
    // Commands 5 and 6 are the group-member and print items.
    QCOMPARE(item(w, 5)->text(), QStringLiteral("管理组成员"));
    QCOMPARE(item(w, 6)->text(), QStringLiteral("输出字典"));
    struct Case {
        int kind;
        bool members;
        bool print;
    };
    // Empty class groups: the member editor is still offered, printing is not; classes the other way round.
    for (const Case c :
         {Case{0, true, false}, Case{1, false, true}, Case{3, true, false}, Case{4, false, false}}) {
        // Kind 3 has no rows either; kind 4, also empty, offers neither command.
        w.chooseKind(c.kind);
        // Emitting aboutToShow runs the popup's enabling step as opening the popup would.
        emit w.mzd->aboutToShow();
        QCOMPARE(item(w, 5)->isEnabled(), c.members);
        QCOMPARE(item(w, 6)->isEnabled(), c.print);
    }
}

void tst_schooldictionary::groupMembersCommand()
{
    Fixture f;
    f.p.exec(QStringLiteral("insert into zdkz (name) values ('语文组')"));
    f.p.exec(QStringLiteral("insert into zdkz (name) values ('数学组')"));
    school::frmzd w(f.p.st);
    QList<QPair<int, int>> calls;
    // The dialog opener is replaced by a recorder, so no dialog opens and each call leaves its
    // group kind and id.
    w.openMembers = [&calls](int zulx, int zuid) { calls.append({zulx, zuid}); };

    w.chooseKind(0); // no class groups yet
    // No class group is current, so the call carries id 0.
    w.menuzd(5);
    w.chooseKind(3);
    // In the name order 数学组 stands first, so index 1 is the group inserted first.
    w.lv->setCurrentItem(w.lv->topLevelItem(1)); // 语文组, id 1
    w.menuzd(5);
    w.chooseKind(1); // classes are no groups
    w.menuzd(5);
    // Class groups open with kind 1, teacher groups with kind 2; the classes kind opens nothing.
    QCOMPARE(calls, (QList<QPair<int, int>>{{1, 0}, {2, 1}}));
}

void tst_schooldictionary::print()
{
    Fixture f;
    school::frmzd w(f.p.st);
    w.chooseKind(4);
    w.menuzd(6);
    // With no courses the print command only warns, and nothing reaches the viewer.
    QCOMPARE(f.p.prompter.last(), QStringLiteral("没有需要列印的字典内容！"));
    QVERIFY(f.viewer.shown.isEmpty());

    f.p.exec(QStringLiteral("insert into zdlesson (name) values ('语文')"));
    w.chooseKind(0); // listed afresh when chosen again
    w.chooseKind(4);
    w.menuzd(6);
    QCOMPARE(f.viewer.shown.size(), 1);
    const QString text = f.viewer.shown.first();
    // The printed text starts with a heading that names the kind.
    QVERIFY(text.startsWith(QStringLiteral("字典：课程")));
    QVERIFY(text.contains(QStringLiteral("语文")));
}

void tst_schooldictionary::installed()
{
    Fixture f;
    shell::Services services;
    // installDictionary registers the dictionary window's factory in services.
    school::installDictionary(services);
    QVERIFY(services.children.count(shell::Child::Dictionary));
    shell::MDIForm1 frame(f.p.st, services);
    // The factory is called with the frame and returns a child that the test owns and deletes.
    shell::MdiChild *child = services.children[shell::Child::Dictionary](&frame);
    QVERIFY(qobject_cast<school::frmzd *>(child));
    delete child;
    // The condition list comes with the school columns.
    f.p.addTimetable();
    // Only installDictionary ran, so the condition-list factory comes from that same install.
    child = services.children[shell::Child::ConditionList](&frame);
    auto *list = qobject_cast<dictionary::frmcondition *>(child);
    QVERIFY(list);
    // Eight columns, the school set, and openEntry is given a function.
    QCOMPARE(list->lv1->columnCount(), 8);
    QVERIFY(list->openEntry);
    delete child;
}

// QTEST_MAIN sets up a full application, which the widgets need.
QTEST_MAIN(tst_schooldictionary)
#include "tst_schooldictionary.moc"
