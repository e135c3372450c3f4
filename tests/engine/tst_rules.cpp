// Custom rules: the period tree, the rule code of tick patterns, the checks, and the editor's writes.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "engine/ruleeditor.h"
#include "engine/rules.h"
#include "engine/ui/frmdefrule.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using testing::TempProgram;

namespace
{
// A rule list item as the options form holds it, and what it shows with the rule it stands for.
void addItem(QListWidget &list, const QString &text, int id)
{
    // Puts a rule item in the list the way the options form does, so the item carries both its
    // shown text and the rule id that ruleIdOf later reads back.
    engine::frmDefRule::addRuleItem(&list, {text, id});
}
// Joins a text and a rule id into one string, so a single comparison checks both: item("旧规则", 99)
// gives "旧规则 #99".
QString item(const QString &text, int id)
{
    return text + QStringLiteral(" #") + QString::number(id);
}
// Builds the same "text #id" form from a list item, with the id taken through ruleIdOf; it equals
// item(text, id) only when the shown text and the kept id both match.
QString item(const QListWidgetItem *it)
{
    return it->text() + QStringLiteral(" #") + QString::number(engine::frmDefRule::ruleIdOf(it));
}
} // namespace

// Each slot builds its own Fixture or TempProgram, so no rule rows or ticks carry over from one
// test to the next.
class tst_rules : public QObject
{
    Q_OBJECT
  private slots:
    void periodTree();
    void periodTreeNamesTheWeekdayOnce();
    void code_data();
    void code();
    void refusals_data();
    void refusals();
    void courseList();
    void addWritesAndListsTheRule();
    void addAfterFailedWriteChangesNothing();
    void changeLoadsAndRewritesTheRule();
    void changeOfAMissingRuleIsRefused();
    void loadOfAMissingRuleShowsTheFirstCourse();

  private:
    // Two courses and an open timetable Monday to Friday, 4 + 4 + 2 periods, evenings on.
    struct Fixture {
        // The program each test writes into: its database holds the rule table, and its prompter
        // records every message the editor shows.
        TempProgram p;
        // Course ids returned by addCourse; the editor's course combo keeps these as item data, so
        // select() and findData work on them.
        int math = 0;
        int chinese = 0;
        // The rule list handed to the editor, which appends to it on Add and rewrites the current
        // item on Change.
        QListWidget list;
        // The rule id passed to the editor: 0 unless a test sets it to a row's gzid, or to 77, an
        // id with no row in the rule table.
        int ruleid = 0;
        Fixture()
        {
            p.addTimetable(QStringLiteral("课表"), 4, 4, 2);
            math = testing::addCourse(p, QStringLiteral("数学"));
            chinese = testing::addCourse(p, QStringLiteral("语文"));
        }
        // Finds the course by its id in the combo's item data rather than by its row, so the order
        // of the combo does not matter.
        void select(engine::frmDefRule &d, int kid) { d.Combo1->setCurrentIndex(d.Combo1->findData(kid)); }
    };
};

void tst_rules::periodTree()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2);
    const QList<engine::PeriodNode> nodes = engine::rulePeriodTree(p.st);
    // Five open days, each with three part nodes (morning, afternoon, evening) and ten periods (4
    // + 4 + 2): 5 × 13 = 65 nodes.
    QCOMPARE(nodes.size(), 5 * (3 + 10));
    QCOMPARE(nodes.at(0).key, QStringLiteral("AHH"));
    QCOMPARE(nodes.at(0).text, QStringLiteral("星期一上午"));
    QVERIFY(nodes.at(0).part);
    QCOMPARE(nodes.at(1).key, QStringLiteral("H1"));
    QCOMPARE(nodes.at(1).text, QStringLiteral("第1节"));
    // Monday's morning node is at 0 and its four periods at 1 to 4, so the afternoon node comes at
    // 5; only the day's first part carries the weekday name, the others an indent.
    QCOMPARE(nodes.at(5).key, QStringLiteral("AHI"));
    QCOMPARE(nodes.at(5).text, QStringLiteral("      下午"));
    QCOMPARE(nodes.at(10).key, QStringLiteral("AHJ"));
    QCOMPARE(nodes.at(11).key, QStringLiteral("H9"));
    QCOMPARE(nodes.at(11).text, QStringLiteral("第9节"));
    // The tenth period is keyed "A", not "10", so every period key is a day letter and a single
    // period character.
    QCOMPARE(nodes.at(12).key, QStringLiteral("HA"));
    QCOMPARE(nodes.at(12).text, QStringLiteral("第10节"));
    // Friday's letter is L (Monday H, Tuesday I, ...), so the tree ends with Friday's tenth
    // period.
    QCOMPARE(nodes.last().key, QStringLiteral("LA"));
}

void tst_rules::periodTreeNamesTheWeekdayOnce()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2);
    // days[1] to days[7] are Monday to Sunday, each three flags for morning, afternoon and
    // evening; here Monday keeps afternoon and evening, Sunday only its morning.
    p.st.days[1] = QStringLiteral("011");
    for (int d = 2; d <= 7; ++d)
        p.st.days[d] = QStringLiteral("000");
    p.st.days[7] = QStringLiteral("100");
    QStringList parts;
    for (const engine::PeriodNode &n : engine::rulePeriodTree(p.st))
        if (n.part) parts << n.key + '=' + n.text;
    // Monday's name goes to its first listed part, the afternoon, not to the morning that is
    // switched off; Sunday's key letter is N.
    QCOMPARE(parts, QStringList({"AHI=星期一下午", "AHJ=      晚上", "ANH=星期日上午"}));

    // An evening switched on in a week without evening periods (a pattern edited outside the program) has
    // no periods to tick: the tree lists no such part.
    p.st.js3 = 0;
    p.st.days[1] = QStringLiteral("111");
    parts.clear();
    for (const engine::PeriodNode &n : engine::rulePeriodTree(p.st))
        if (n.part) parts << n.key + '=' + n.text;
    QCOMPARE(parts, QStringList({"AHH=星期一上午", "AHI=      下午", "ANH=星期日上午"}));
}

void tst_rules::code_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("tickOrder"); // ticked one after another in this order
    QTest::addColumn<QString>("code");
    // Kind 0 gives the head "A" and kind 1 "B"; the ticked period keys follow the head.
    QTest::newRow("only at, nothing ticked") << 0 << QStringList() << "A";
    QTest::newRow("tree order, not tick order") << 0 << QStringList({"H2", "H1"}) << "AH1H2";
    // Tree order runs day by day, and within a day by period: Monday 5, Monday 10 (HA), then
    // Tuesday 3.
    QTest::newRow("not at, across days") << 1 << QStringList({"I3", "HA", "H5"}) << "BH5HAI3";
    // Ticking a part node adds none of its periods: in the next row AHH is ticked, yet H1 to H3
    // stay out of "BH4L9".
    QTest::newRow("part nodes never enter") << 0 << QStringList({"AHH", "AIJ"}) << "A";
    QTest::newRow("part and periods") << 1 << QStringList({"AHH", "H4", "L9"}) << "BH4L9";
}

void tst_rules::code()
{
    QFETCH(int, kind);
    QFETCH(QStringList, tickOrder);
    QFETCH(QString, code);
    Fixture f;
    engine::frmDefRule d(f.p.st, &f.list, f.ruleid);
    d.Combo2->setCurrentIndex(kind);
    for (const QString &key : tickOrder)
        d.setTicked(key, true);
    d.setMode(engine::frmDefRule::Mode::Add);
    // Only a bare "B" is refused (a not-at rule must name a period, as refusals shows); a bare "A"
    // passes.
    const bool passes = code != QLatin1String("B");
    QCOMPARE(d.chkrule(), passes);
    // chkrule leaves the code it built in tw1Tag, where it is read here.
    QCOMPARE(d.tw1Tag, code);
    // Reading the code back ticks the same periods.
    const QList<engine::PeriodNode> nodes = engine::rulePeriodTree(f.p.st);
    // ruleTicks turns the code back into ticks on the tree and ruleCode rebuilds it, so both must
    // agree on the keys and on tree order.
    QCOMPARE(engine::ruleCode(kind, nodes, engine::ruleTicks(code, nodes)), code);
}

void tst_rules::refusals_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("periods"); // the first n periods of the tree ticked
    QTest::addColumn<bool>("mathHasRule");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("not at without periods") << true << 1 << 0 << false << "您必须选择至少一节！";
    QTest::newRow("only at without periods") << true << 0 << 0 << false << "";
    // A course that already has a row in the rule table gets no second one in Add mode; the same
    // ticks pass in Change mode.
    QTest::newRow("second rule of a course")
        << true << 0 << 2 << true << "此课程的规则已经登记过，不能再增加，只能去修改！";
    QTest::newRow("change onto a course with a rule") << false << 0 << 2 << true << "";
    // The tree holds 5 × 10 = 50 periods; ticking all of them goes one past the limit of 49.
    QTest::newRow("49 periods fit") << true << 1 << 49 << false << "";
    QTest::newRow("50 periods do not fit")
        << true << 1 << 50 << false << "一条规则最多只能选49节，请减少所选的节数！";
}

void tst_rules::refusals()
{
    QFETCH(bool, add);
    QFETCH(int, kind);
    QFETCH(int, periods);
    QFETCH(bool, mathHasRule);
    QFETCH(QString, message);
    Fixture f;
    // Written directly to the table, so the editor's duplicate check has a row for math to find.
    if (mathHasRule)
        f.p.exec(QStringLiteral("insert into rule (kid, times, text) values (?, 'AH1', '数学课限定在：一1')"),
                 {f.math});
    engine::frmDefRule d(f.p.st, &f.list, f.ruleid);
    d.setMode(add ? engine::frmDefRule::Mode::Add : engine::frmDefRule::Mode::Change);
    f.select(d, f.math);
    d.Combo2->setCurrentIndex(kind);
    int n = 0;
    // The count is checked before each tick, so periods = 0 ticks nothing; part nodes have
    // children and are passed over, so only period nodes count.
    for (QTreeWidgetItem *node : d.nodes()) {
        if (n == periods) break;
        if (node->childCount() == 0 && node->parent()) {
            node->setCheckState(0, Qt::Checked);
            ++n;
        }
    }
    QCOMPARE(d.chkrule(), message.isEmpty());
    QCOMPARE(f.p.prompter.last(), message);
    // Every refusal is shown with the exclamation icon.
    if (!message.isEmpty()) QCOMPARE(f.p.prompter.lastIcon(), platform::Prompter::Exclamation);
}

void tst_rules::courseList()
{
    Fixture f;
    engine::frmDefRule d(f.p.st, &f.list, f.ruleid);
    // The PE course comes first, ahead of the two courses the fixture added.
    QCOMPARE(d.Combo1->count(), 3);
    // Names only are shown; each course keeps its id.
    QCOMPARE(d.Combo1->itemText(0), QStringLiteral("体育课"));
    QCOMPARE(d.Combo1->itemText(1), QStringLiteral("数学"));
    QCOMPARE(d.Combo1->itemText(2), QStringLiteral("语文"));
    QCOMPARE(d.Combo1->currentIndex(), 0);
    // With nothing chosen the first item is current, and its id is the PE course id 20000.
    QCOMPARE(d.courseId(), 20000);
    d.Combo1->setCurrentIndex(2);
    QCOMPARE(d.courseId(), f.chinese);
    QCOMPARE(d.Combo2->currentText(), QStringLiteral("限定排在："));
    QVERIFY(d.cmd[0]->isEnabled());
    QCOMPARE(d.windowTitle(), QStringLiteral("定义规则"));
}

void tst_rules::addWritesAndListsTheRule()
{
    Fixture f;
    // An item already in the list, so the new rule must be appended after it, at row 1.
    addItem(f.list, QStringLiteral("旧规则"), 99);
    engine::frmDefRule d(f.p.st, &f.list, f.ruleid);
    d.setMode(engine::frmDefRule::Mode::Add);
    f.select(d, f.math);
    // Ticked in reverse; the stored code still lists H1 before H2.
    d.setTicked(QStringLiteral("H2"), true);
    d.setTicked(QStringLiteral("H1"), true);
    d.save();
    platform::DbQuery q = f.p.db.query(QStringLiteral("select gzid, kid, times, text from rule"));
    QVERIFY(q.next());
    const int gzid = q.value(0).toInt();
    QCOMPARE(q.value(1).toInt(), f.math);
    QCOMPARE(q.value(2).toString(), QStringLiteral("AH1H2"));
    // The text is built from the course name, the kind's head, the weekday and the periods: "一12"
    // for Monday 1 and 2.
    QCOMPARE(q.value(3).toString(), QStringLiteral("数学课限定在：一12"));
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("增加成功！")});
    QCOMPARE(f.p.prompter.lastIcon(), platform::Prompter::Information);
    QCOMPARE(f.list.count(), 2);
    QCOMPARE(item(f.list.item(1)), item(QStringLiteral("数学课限定在：一12"), gzid));
    // The new item is made current, the ticks are cleared, and the course stays chosen.
    QCOMPARE(f.list.currentRow(), 1);
    for (QTreeWidgetItem *node : d.nodes())
        QCOMPARE(node->checkState(0), Qt::Unchecked);
    QCOMPARE(d.courseId(), f.math); // stays for the next rule

    // A PE rule with nothing ticked: code "A", text ending in the bare head.
    f.select(d, 20000);
    d.save();
    QCOMPARE(f.p.db.scalar(QStringLiteral("select text from rule where kid=20000")).toString(),
             QStringLiteral("体育课课限定在："));
}

void tst_rules::addAfterFailedWriteChangesNothing()
{
    Fixture f;
    engine::frmDefRule d(f.p.st, &f.list, f.ruleid);
    d.setMode(engine::frmDefRule::Mode::Add);
    d.setTicked(QStringLiteral("H1"), true);
    // The table accepts no row: the count passes, the insert fails.
    f.p.exec(QStringLiteral("create trigger norule before insert on rule "
                            "begin select raise(abort, 'disk is full'); end"));
    d.save();
    QCOMPARE(f.p.prompter.shown().size(), 1);
    // The database's error text reaches the prompt; nothing is added to the list.
    QVERIFY(f.p.prompter.last().contains(QStringLiteral("disk is full")));
    QCOMPARE(f.list.count(), 0);
    // Node 1 is Monday's first period, the one ticked above.
    QCOMPARE(d.nodes().at(1)->checkState(0), Qt::Checked); // the ticks stay for another try
}

void tst_rules::changeLoadsAndRewritesTheRule()
{
    Fixture f;
    f.p.exec(
        QStringLiteral("insert into rule (kid, times, text) values (?, 'BI3H1', '语文课限定不排在：二3一1')"),
        {f.chinese});
    // The new row's gzid, which the editor loads and the list item carries.
    f.ruleid = static_cast<int>(f.p.db.lastInsertId());
    addItem(f.list, QStringLiteral("语文课限定不排在：二3一1"), f.ruleid);
    f.list.setCurrentRow(0);
    engine::frmDefRule d(f.p.st, &f.list, f.ruleid);
    d.setMode(engine::frmDefRule::Mode::Change);
    QCOMPARE(d.courseId(), f.chinese);
    QCOMPARE(d.Combo2->currentIndex(), 1);
    QStringList ticked;
    for (QTreeWidgetItem *node : d.nodes())
        if (node->checkState(0) == Qt::Checked) ticked << node->data(0, Qt::UserRole).toString();
    // Kind 1 comes from the head "B"; ticks are read in tree order, so H1 precedes I3.
    QCOMPARE(ticked, QStringList({"H1", "I3"}));

    d.setTicked(QStringLiteral("J2"), true);
    d.save();
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("修改成功!")});
    QCOMPARE(f.p.prompter.lastIcon(), platform::Prompter::Information);
    QCOMPARE(f.p.db.scalar(QStringLiteral("select times from rule where gzid=?"), {f.ruleid}).toString(),
             QStringLiteral("BH1I3J2"));
    // The list item in place gets the rebuilt text (Monday 1, Tuesday 3, Wednesday 2) and keeps
    // its rule id.
    QCOMPARE(item(f.list.item(0)), item(QStringLiteral("语文课限定不排在：一1二3三2"), f.ruleid));
    // A successful change accepts the dialog.
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void tst_rules::changeOfAMissingRuleIsRefused()
{
    Fixture f;
    f.ruleid = 77;
    addItem(f.list, QStringLiteral("旧规则"), 77);
    f.list.setCurrentRow(0);
    engine::frmDefRule d(f.p.st, &f.list, f.ruleid);
    d.setMode(engine::frmDefRule::Mode::Change);
    // Kind 0 with nothing ticked passes chkrule, so the refusal can come only from the missing
    // row.
    d.Combo2->setCurrentIndex(0);
    d.save();
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("此规则已经不存在，不能修改！")});
    // The item and the table stay as they were: no row is inserted in place of the missing one.
    QCOMPARE(item(f.list.item(0)), item(QStringLiteral("旧规则"), 77));
    QCOMPARE(f.p.db.scalar(QStringLiteral("select count(*) from rule")).toInt(), 0);
}

void tst_rules::loadOfAMissingRuleShowsTheFirstCourse()
{
    Fixture f;
    f.ruleid = 77;
    engine::frmDefRule d(f.p.st, &f.list, f.ruleid);
    QCOMPARE(d.Combo1->currentIndex(), 0);
    // A nonzero rule id with no row leaves the kind on the not-at text, while courseList, with id
    // 0, shows the only-at text.
    QCOMPARE(d.Combo2->currentText(), QStringLiteral("限定不排在："));
    for (QTreeWidgetItem *node : d.nodes())
        QCOMPARE(node->checkState(0), Qt::Unchecked);
}

// QTEST_MAIN, not a guiless main: the form's widgets need an application object.
QTEST_MAIN(tst_rules)
#include "tst_rules.moc"
