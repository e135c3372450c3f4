// Group members: the stored member lists of class and teacher groups as the member editor adds and removes
// members, its messages, and the dialog's lists.
#include <QComboBox>
#include <QListWidget>
#include <QtTest>

#include "conditions/djcodes.h"
#include "conditions/ui/nameditems.h"
#include "school/dictionary/ui/frmzdz.h"
#include "school/dictionary/zdzgroups.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/idlist.h"
#include "support/tempprogram.h"

using school::ZdzGroups;
using testing::TempProgram;

namespace
{
struct Fixture {
    TempProgram p{true, &school::odrixEdition()};
    // Classes 1..n named as given; class groups with the given member lists (a null QVariant for Null).
    void classes(const QStringList &names)
    {
        for (const QString &n : names)
            p.exec(QStringLiteral("insert into zdban (name) values (?)"), {n});
    }
    void group(const QString &name, const QVariant &member)
    {
        p.exec(QStringLiteral("insert into zdpart (name,member) values (?,?)"), {name, member});
    }
    QVariant member(int xbid)
    {
        return p.db.scalar(QStringLiteral("select member from zdpart where xbid=?"), {xbid}).value();
    }
};

QString it(const QString &name, int id)
{
    return conditions::nameidItem(name, id);
}

QStringList texts(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << conditions::nameidName(l->item(i)->text());
    return out;
}

void select(QListWidget *l, const QStringList &names)
{
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setSelected(names.contains(conditions::nameidName(l->item(i)->text())));
}
} // namespace

class tst_schoolgroups : public QObject
{
    Q_OBJECT
  private slots:
    void memberListText_data();
    void memberListText();
    void addAndRemoveStoreAtOnce();
    void deletedMemberStaysInList();
    void leadingZeroNamesNoMember();
    void messages();
    void failedWriteKeepsList();
    void groupDeletedMeanwhile();
    void dialogShowsGroups();
};

void tst_schoolgroups::memberListText_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("removed");
    QTest::newRow("empty") << "" << 5 << ":5:"
                           << ":";
    QTest::newRow("no members") << ":" << 5 << ":5:"
                                << ":";
    QTest::newRow("last") << ":12:2:" << 2 << ":12:2:"
                          << ":12:";
    QTest::newRow("not a longer id") << ":12:3:" << 2 << ":12:3:2:"
                                     << ":12:3:";
    QTest::newRow("only member") << ":7:" << 7 << ":7:"
                                 << ":";
    QTest::newRow("middle") << ":4:9:6:" << 9 << ":4:9:6:"
                            << ":4:6:";
    // Only what instr(member, ':id:') finds is a member: the rest names nobody and is not written again.
    QTest::newRow("leading zero names no member") << ":01:" << 1 << ":1:"
                                                  << ":";
    QTest::newRow("not an id") << ":x:3:" << 3 << ":3:"
                               << ":";
    QTest::newRow("named twice, removed once") << ":2:5:2:" << 2 << ":2:5:"
                                               << ":5:";
}

// The member list the editor stores after adding or removing one member of a group that held before.
void tst_schoolgroups::memberListText()
{
    QFETCH(QString, before);
    QFETCH(int, id);
    QFETCH(QString, added);
    QFETCH(QString, removed);
    Fixture f;
    f.group(QStringLiteral("初一"), before);
    ZdzGroups g(f.p.db, 1);
    QVERIFY(g.choose(1).ok());
    QCOMPARE(g.add({it("一班", id)}, nullptr, f.p.st), ZdzGroups::Stored);
    QCOMPARE(f.member(1).toString(), added);
    f.p.exec(QStringLiteral("update zdpart set member=? where xbid=1"), {before});
    QVERIFY(g.choose(1).ok());
    QCOMPARE(g.remove({it("一班", id)}, f.p.st), ZdzGroups::Stored);
    QCOMPARE(f.member(1).toString(), removed);
    QCOMPARE(f.p.prompter.texts(), QStringList());
}

void tst_schoolgroups::addAndRemoveStoreAtOnce()
{
    Fixture f;
    f.classes({"三班", "一班", "二班", "四班"}); // ids 1..4
    f.group(QStringLiteral("初一"), QVariant());
    ZdzGroups g(f.p.db, 1);
    QCOMPARE(g.choose(1).value(), QStringList());
    QCOMPARE(g.kept(), QStringLiteral(":"));

    // Three candidates, one of them already a member: the two others in the candidate order.
    QStringList appended;
    QCOMPARE(g.add({it("一班", 2)}, &appended, f.p.st), ZdzGroups::Stored);
    QCOMPARE(f.member(1).toString(), QStringLiteral(":2:"));
    QCOMPARE(g.add({it("四班", 4), it("一班", 2), it("三班", 1)}, &appended, f.p.st), ZdzGroups::Stored);
    QCOMPARE(appended, (QStringList{it("四班", 4), it("三班", 1)}));
    QCOMPARE(f.member(1).toString(), QStringLiteral(":2:4:1:"));
    // Adding a member again stores the same list.
    QCOMPARE(g.add({it("四班", 4)}, &appended, f.p.st), ZdzGroups::Stored);
    QVERIFY(appended.isEmpty());
    QCOMPARE(f.member(1).toString(), QStringLiteral(":2:4:1:"));

    // Members are listed by name when the group is chosen again.
    QCOMPARE(g.choose(1).value(), (QStringList{it("三班", 1), it("四班", 4), it("一班", 2)}));
    QCOMPARE(g.remove({it("四班", 4), it("一班", 2)}, f.p.st), ZdzGroups::Stored);
    QCOMPARE(f.member(1).toString(), QStringLiteral(":1:"));
    QCOMPARE(g.remove({it("三班", 1)}, f.p.st), ZdzGroups::Stored);
    QCOMPARE(f.member(1).toString(), QStringLiteral(":"));
    QVERIFY(f.p.prompter.texts().isEmpty());

    // Teacher groups keep their teachers in zdkz.
    f.p.exec(QStringLiteral("insert into zdteacher (name) values ('王五')"));
    f.p.exec(QStringLiteral("insert into zdkz (name,member) values ('语文组',':')"));
    ZdzGroups t(f.p.db, 2);
    QCOMPARE(t.caption(), QStringLiteral("教师组成员管理"));
    QCOMPARE(t.groupItems().value(), QStringList{it("语文组", 1)});
    t.choose(1);
    QCOMPARE(t.add({it("王五", 1)}, &appended, f.p.st), ZdzGroups::Stored);
    QCOMPARE(f.p.db.scalar(QStringLiteral("select member from zdkz where kzid=1")).toString(),
             QStringLiteral(":1:"));
}

void tst_schoolgroups::deletedMemberStaysInList()
{
    Fixture f;
    f.classes({"一班", "二班", "三班", "四班"});
    f.group(QStringLiteral("初一"), QStringLiteral(":4:9:"));
    ZdzGroups g(f.p.db, 1);
    QCOMPARE(g.choose(1).value(), QStringList{it("四班", 4)});
    QCOMPARE(g.remove({it("四班", 4)}, f.p.st), ZdzGroups::Stored);
    QCOMPARE(f.member(1).toString(), QStringLiteral(":9:"));
}

// A list edited outside the program, ":01:", names no member, as instr(member, ':1:') finds none: the class 1
// is not shown, is added as a new member, and only then is shown and found by the group's readers.
void tst_schoolgroups::leadingZeroNamesNoMember()
{
    Fixture f;
    f.classes({"一班", "二班"});
    f.group(QStringLiteral("初一"), QStringLiteral(":01:"));
    ZdzGroups g(f.p.db, 1);
    const shell::Read<QStringList> shown = g.choose(1);
    QVERIFY(shown.ok());
    QVERIFY(shown.value().isEmpty());
    QStringList appended;
    QCOMPARE(g.add({it("一班", 1)}, &appended, f.p.st), ZdzGroups::Stored);
    QCOMPARE(appended, QStringList{it("一班", 1)});
    QCOMPARE(f.member(1).toString(), QStringLiteral(":1:"));
    QCOMPARE(g.choose(1).value(), QStringList{it("一班", 1)});
    QCOMPARE(f.p.db
                 .scalar(QStringLiteral("select count(*) from zdpart where instr(member,?)>0"),
                         {shell::IdList::framed(1)})
                 .toInt(),
             1);
}

void tst_schoolgroups::messages()
{
    Fixture f;
    f.classes({"一班"});
    f.group(QStringLiteral("初一"), QVariant());
    ZdzGroups g(f.p.db, 1);
    QStringList appended;
    QCOMPARE(g.add({it("一班", 1)}, &appended, f.p.st), ZdzGroups::Refused);
    QCOMPARE(g.remove({it("一班", 1)}, f.p.st), ZdzGroups::Refused);
    g.choose(1);
    QCOMPARE(g.add({}, &appended, f.p.st), ZdzGroups::Refused);
    QCOMPARE(g.remove({}, f.p.st), ZdzGroups::Refused);
    QCOMPARE(f.p.prompter.texts(),
             (QStringList{"请先选择一个组，再管理该组下的成员！", "请先选择一个组，再管理该组下的成员！",
                          "请先选定成员，再加入到该组中！", "请先选定成员，再从本组中移去！"}));
    QVERIFY(f.member(1).isNull());
}

void tst_schoolgroups::failedWriteKeepsList()
{
    Fixture f;
    f.classes({"一班"});
    f.group(QStringLiteral("初一"), QStringLiteral(":"));
    f.p.exec(QStringLiteral(
        "create trigger nowrite before update on zdpart begin select raise(abort,'locked'); end"));
    ZdzGroups g(f.p.db, 1);
    g.choose(1);
    QStringList appended;
    QCOMPARE(g.add({it("一班", 1)}, &appended, f.p.st), ZdzGroups::Failed);
    QVERIFY(appended.isEmpty());
    QCOMPARE(g.kept(), QStringLiteral(":"));
    QCOMPARE(f.p.prompter.texts().size(), 1);
    QVERIFY(f.p.prompter.last().contains(QStringLiteral("locked")));
}

void tst_schoolgroups::groupDeletedMeanwhile()
{
    Fixture f;
    f.classes({"一班", "二班"});
    f.group(QStringLiteral("初一"), QStringLiteral(":1:"));
    school::frmzdz d(f.p.st, 1, 1);
    QCOMPARE(texts(d.List1[0]), QStringList{"一班"});
    // The group goes away (another window deleted it) while the editor shows it.
    f.p.exec(QStringLiteral("delete from zdpart where xbid=1"));
    select(d.List1[1], {"二班"});
    d.cmdsel(0);
    QCOMPARE(f.p.prompter.texts(), QStringList{"此组已被删除，成员的修改没有保存！"});
    QCOMPARE(texts(d.List1[0]), QStringList{"一班"}); // nothing shown that is stored nowhere
    QCOMPARE(d.groups().kept(), QStringLiteral(":1:"));
    select(d.List1[0], {"一班"});
    d.cmdsel(1);
    QCOMPARE(f.p.prompter.texts().size(), 2);
    QCOMPARE(texts(d.List1[0]), QStringList{"一班"});
}

void tst_schoolgroups::dialogShowsGroups()
{
    Fixture f;
    f.classes({"一班", "二班", "七班"}); // ids 1..3
    f.group(QStringLiteral("初二"), QStringLiteral(":1:2:"));
    f.group(QStringLiteral("初一"), QStringLiteral(":"));

    school::frmzdz d(f.p.st, 1, 1);
    QCOMPARE(d.windowTitle(), QStringLiteral("班别组成员管理"));
    QCOMPARE(d.curzuid(), 1);
    // Names are shown, ids carried as data.
    QCOMPARE(d.Combo1->currentText(), QStringLiteral("初二"));
    QCOMPARE(conditions::namedId(d.Combo1, d.Combo1->currentIndex()), 1);
    QCOMPARE(d.List1[1]->item(1)->text(), QStringLiteral("七班"));
    QCOMPARE(conditions::namedId(d.List1[1]->item(1)), 3);
    QCOMPARE(texts(d.List1[0]), (QStringList{"二班", "一班"}));
    QCOMPARE(texts(d.List1[1]), (QStringList{"二班", "七班", "一班"}));

    // Choosing the group without members after one with members shows none and adds to its own list only.
    d.chooseGroup(d.Combo1->findText(QStringLiteral("初一")));
    QCOMPARE(d.curzuid(), 2);
    QVERIFY(texts(d.List1[0]).isEmpty());
    select(d.List1[1], {"七班"});
    d.cmdsel(0);
    QCOMPARE(texts(d.List1[0]), QStringList{"七班"});
    QVERIFY(d.List1[1]->selectedItems().isEmpty());
    QCOMPARE(f.member(2).toString(), QStringLiteral(":3:"));
    QCOMPARE(f.member(1).toString(), QStringLiteral(":1:2:"));

    // Removing keeps the candidates.
    select(d.List1[0], {"七班"});
    d.cmdsel(1);
    QVERIFY(texts(d.List1[0]).isEmpty());
    QCOMPARE(d.List1[1]->count(), 3);
    QCOMPARE(f.member(2).toString(), QStringLiteral(":"));

    // Opened without a group, the buttons ask for one first.
    school::frmzdz none(f.p.st, 1, 0);
    QCOMPARE(none.curzuid(), 0);
    none.cmdsel(0);
    QCOMPARE(f.p.prompter.last(), QStringLiteral("请先选择一个组，再管理该组下的成员！"));
}

QTEST_MAIN(tst_schoolgroups)
#include "tst_schoolgroups.moc"
