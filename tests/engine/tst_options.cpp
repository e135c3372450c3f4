// Options dialog: stored values to controls and back, the combo checks, the colours, the rule list.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "engine/autopk.h"
#include "engine/optionvalues.h"
#include "engine/rules.h"
#include "engine/ui/frmdefrule.h"
#include "engine/ui/frmoption.h"
#include "reports/kcbprint.h"
#include "school/engine/ui/schoolfrmoption.h"
#include "school/shell/odrixedition.h"
#include "shell/createdata.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "shell/ui/frmschool.h"
#include "support/builders.h"
#include "support/olderstore.h"
#include "support/smalldisk.h"
#include "support/tempprogram.h"

using testing::tableAbsent;
using testing::TempProgram;

// Qt Test case for the options form and its rule list. QTEST_MAIN runs each private slot, and each
// _data slot supplies the rows for the test slot of the same name, which reads them with QFETCH.
class tst_options : public QObject
{
    Q_OBJECT
  private slots:
    void registryHoldsEveryKeyOnce();
    void emptyStoreShowsFormDefaults();
    void storedValueToControlAndBack_data();
    void storedValueToControlAndBack();
    void okOnEmptyStoreWritesEveryKey();
    void cancelWritesNothing();
    void comboChecks_data();
    void comboChecks();
    void refusedComboShowsItsPage();
    void leavingABoxChecksIt();
    void colourFollowsTheirBoxes();
    void okSetsNearflag_data();
    void okSetsNearflag();
    void missingRuleTableIsCreated();
    void heldFileSaysWhyAndDoesNotOpen();
    void ruleItemsCarryTheirIds();
    void popupEnablesByTheSelection();
    void deleteRule_data();
    void deleteRule();
    void failedDeleteKeepsTheItem();
    void addAfterChangeOpensAnEmptyEditor();
    void failedSaveKeepsTheFormOpen();
    void fullDiskKeepsTheOlderStore_data();
    void fullDiskKeepsTheOlderStore();
    void okRefusedWhileSchedulingRuns();
    void ruleFailuresNameTheOperation_data();
    void ruleFailuresNameTheOperation();
    void ruleEditorDoesWhatItsCommandAsked_data();
    void ruleEditorDoesWhatItsCommandAsked();
    void namesPutRightFromTheOptions_data();
    void namesPutRightFromTheOptions();

  private:
    // Inserts a rule row and returns its new id, so a test can later find that exact row by gzid.
    static int addRule(TempProgram &p, int kid, const QString &times, const QString &text);
    static QString shown(engine::frmOption &f, const QString &key);
};

int tst_options::addRule(TempProgram &p, int kid, const QString &times, const QString &text)
{
    // gzid is left out of the insert, so the database assigns it; lastInsertId then reports that
    // value.
    p.exec(QStringLiteral("insert into rule (kid, times, text) values (?, ?, ?)"), {kid, times, text});
    return static_cast<int>(p.db.lastInsertId());
}

// What the control of a key shows: a check box as 0/1/2, a text box as its text.
QString tst_options::shown(engine::frmOption &f, const QString &key)
{
    // Reads one snapshot of the form's values. Text controls are looked up first. A key found in
    // neither map yields "-1", which no data row expects, so a key without a control fails the
    // comparison instead of passing silently.
    const engine::OptionValues v = f.values();
    if (v.texts.contains(key)) return v.texts.value(key);
    return QString::number(v.checks.value(key, -1));
}

void tst_options::registryHoldsEveryKeyOnce()
{
    // The registry size and the set size are both 35, which proves that no key appears twice in
    // the registry.
    QSet<QString> keys;
    for (const shell::OptionKey &o : shell::optionKeys())
        keys.insert(o.key);
    QCOMPARE(shell::optionKeys().size(), 35);
    QCOMPARE(keys.size(), 35);
    TempProgram p;
    // The one reader whose default differs keeps its own.
    QCOMPARE(shell::option(*p.st.settings, QStringLiteral("SckAfterJsk")), QStringLiteral("1"));
    // An explicit fallback passed by the caller wins over the key's own default on an empty store,
    // so "0" comes back here although the plain read gave "1".
    const QString scheduler = QStringLiteral("0");
    QCOMPARE(shell::option(*p.st.settings, QStringLiteral("SckAfterJsk"), scheduler), QStringLiteral("0"));
    // The integer reader applies the same default as the text reader: Near is 1 before anything is
    // stored.
    QCOMPARE(shell::optionInt(*p.st.settings, QStringLiteral("Near")), 1);
    QCOMPARE(shell::option(*p.st.settings, QStringLiteral("zkjb")), QStringLiteral("√"));
}

void tst_options::emptyStoreShowsFormDefaults()
{
    // A timetable is added before the form is built; every form test in this file does this.
    TempProgram p;
    p.addTimetable();
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    // Every check box of the table is on the form; ticked are five of the first page and the 18 cell boxes.
    QSet<QString> ticked = {QStringLiteral("ManDialog"), QStringLiteral("TykNight"),
                            QStringLiteral("NotNight"), QStringLiteral("SckAfterJsk"),
                            QStringLiteral("Near")};
    // The cell-option keys are added to the expected ticked set, alongside the five first-page
    // boxes named above.
    for (const shell::OptionKey &o : shell::cellOptions(""))
        ticked << o.key;
    int boxes = 0;
    // Only check-kind keys are visited. Each must have a box, and its ticked state must match the
    // expected set. Of the 35 keys, 31 are check boxes, so four are other controls.
    for (const shell::OptionKey &o : shell::optionKeys()) {
        if (o.kind != shell::OptionKind::Check) continue;
        ++boxes;
        QVERIFY2(f.checkBox(o.key), qPrintable(o.key));
        QCOMPARE(f.checkBox(o.key)->checkState() == Qt::Checked, ticked.contains(o.key));
    }
    QCOMPARE(boxes, 31);
    QCOMPARE(f.comboBox(QStringLiteral("TykNum"))->currentText(), QStringLiteral("不限"));
    QCOMPARE(f.lineEdit(QStringLiteral("LineHeight"))->text(), QStringLiteral("400"));
    // iLineHeight is unticked by default, so the height box starts read-only.
    QVERIFY(f.lineEdit(QStringLiteral("LineHeight"))->isReadOnly());
    // The read-only height box is also painted with the window background as its base, which makes
    // it look disabled.
    QCOMPARE(f.lineEdit(QStringLiteral("LineHeight"))->palette().color(QPalette::Base),
             f.palette().color(QPalette::Window));
    QCOMPARE(f.comboBox(QStringLiteral("zkcbrecs"))->currentText(), QStringLiteral("10"));
    QCOMPARE(f.comboBox(QStringLiteral("zkjb"))->currentText(), QStringLiteral("√"));
    // With UseRule unticked, the rule list's text takes the window colour and blends into the
    // background.
    QCOMPARE(f.List1->palette().color(QPalette::Text), f.palette().color(QPalette::Window));
    // Lists filled after the values keep the values' texts.
    QCOMPARE(f.comboBox(QStringLiteral("zkjb"))->count(), 15);
    QCOMPARE(f.comboBox(QStringLiteral("TykNum"))->count(), 20);
    QCOMPARE(f.comboBox(QStringLiteral("zkcbrecs"))->count(), 16);
    QCOMPARE(f.SSTab1->currentIndex(), 0);
    QCOMPARE(f.SSTab1->tabText(0), QStringLiteral("  排课  "));
    QCOMPARE(f.SSTab1->tabText(1), QStringLiteral("  报表  "));
    QCOMPARE(f.checkBox(QStringLiteral("UseRule"))->text(), QStringLiteral("使用自定义规则："));
    QCOMPARE(f.checkBox(QStringLiteral("iLineHeight"))->text(), QStringLiteral("设定每行高度"));
}

void tst_options::storedValueToControlAndBack_data()
{
    // Each row gives a key, the text put in the store before the form opens, what the control then
    // shows (through shown()), and what OK writes back.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("saved");
    QTest::newRow("ticked") << "UseRule"
                            << "1"
                            << "1"
                            << "1";
    QTest::newRow("cleared default-ticked") << "ManDialog"
                                            << "0"
                                            << "0"
                                            << "0";
    // A stored 2 gives the partly-checked state, and OK saves it back as 2.
    QTest::newRow("2 is greyed") << "AutoRule2"
                                 << "2"
                                 << "2"
                                 << "2";
    // Check values that are not a whole 0, 1 or 2 are shown unticked, and OK then saves 0 in place
    // of the odd text.
    QTest::newRow("not whole") << "Near"
                               << "1.5"
                               << "0"
                               << "0";
    QTest::newRow("not a number") << "kcbweek"
                                  << "abc"
                                  << "0"
                                  << "0";
    QTest::newRow("out of range") << "MoreADay"
                                  << "3"
                                  << "0"
                                  << "0";
    QTest::newRow("report-page box") << "zkcbroomjs"
                                     << "0"
                                     << "0"
                                     << "0";
    // A stored 0 for TykNum shows the no-limit entry, and that entry is saved back as "0".
    QTest::newRow("no limit") << "TykNum"
                              << "0"
                              << "不限"
                              << "0";
    QTest::newRow("limit 5") << "TykNum"
                             << "5"
                             << "5"
                             << "5";
    QTest::newRow("limit 2.5") << "TykNum"
                               << "2.5"
                               << "2.5"
                               << "2.5";
    // The combo keeps the leading blank as it was typed, but OK stores the number trimmed, so " 7"
    // becomes "7".
    QTest::newRow("leading blank") << "TykNum"
                                   << " 7"
                                   << " 7"
                                   << "7";
    // A value with no number falls back to the no-limit entry, which then saves as "0".
    QTest::newRow("no number") << "TykNum"
                               << "abc"
                               << "不限"
                               << "0";
    // LineHeight is neither parsed nor trimmed: it shows and saves exactly what was stored, even
    // when the text is empty.
    QTest::newRow("height as typed") << "LineHeight"
                                     << " 3x"
                                     << " 3x"
                                     << " 3x";
    QTest::newRow("height empty") << "LineHeight"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("rows") << "zkcbrecs"
                          << "15"
                          << "15"
                          << "15";
    // The marker keeps its blanks in the store, while comboCheck trims them before it counts
    // characters.
    QTest::newRow("marker with blanks") << "zkjb"
                                        << " ★ "
                                        << " ★ "
                                        << " ★ ";
}

void tst_options::storedValueToControlAndBack()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, control);
    QFETCH(QString, saved);
    TempProgram p;
    p.addTimetable();
    // The value has to be in the store before the constructor runs, because the form reads its
    // values only when it is built.
    shell::setOption(*p.st.settings, key, stored);
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    QCOMPARE(shown(f, key), control);
    // okCommand writes every control back to the store. The read that follows sees the value saved
    // from the control, not the seeded one.
    f.okCommand();
    QCOMPARE(shell::option(*p.st.settings, key), saved);
}

void tst_options::okOnEmptyStoreWritesEveryKey()
{
    TempProgram p;
    p.addTimetable();
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    f.okCommand();
    // The "?" fallback turns a key that was never written into a mismatch, so this loop proves
    // that OK wrote each registry key with its form default.
    for (const shell::OptionKey &o : shell::optionKeys())
        QCOMPARE(p.st.settings->get(QStringLiteral("Option"), o.key, QStringLiteral("?")), o.formDefault);
    // The scheduler, which takes a missing SckAfterJsk as 0, now finds 1.
    const QString scheduler = QStringLiteral("0");
    QCOMPARE(shell::option(*p.st.settings, QStringLiteral("SckAfterJsk"), scheduler), QStringLiteral("1"));
    QCOMPARE(shell::option(*p.st.settings, QStringLiteral("TykNum")), QStringLiteral("0"));
    // Saving the defaults raises no prompt.
    QVERIFY(p.prompter.shown().isEmpty());
}

void tst_options::cancelWritesNothing()
{
    TempProgram p;
    p.addTimetable();
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    f.checkBox(QStringLiteral("AutoRule1"))->setChecked(true);
    // cmd[1] closes the form without saving. The ticked AutoRule1 must not reach the store, so the
    // "?" fallback comes back.
    f.cmd[1]->click();
    QCOMPARE(p.st.settings->get(QStringLiteral("Option"), QStringLiteral("AutoRule1"), QStringLiteral("?")),
             QStringLiteral("?"));
}

void tst_options::comboChecks_data()
{
    // An empty message means comboCheck accepts the text; any other message is the warning that
    // would be shown.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString pe = QStringLiteral("同时上体育课的班数不能小于0！");
    const QString mark = QStringLiteral("总课程简表的标识符只能为一个字符！");
    const QString recs = QStringLiteral("总课程表每页显示的记录数只能在5至20之间！");
    // Box identifiers are carried through the data table as int and turned back into OptionBox in
    // comboChecks.
    const int t = int(engine::OptionBox::TykNum), z = int(engine::OptionBox::Zkjb),
              r = int(engine::OptionBox::Zkcbrecs);
    QTest::newRow("pe no limit") << t << "不限"
                                 << "";
    QTest::newRow("pe 0") << t << "0"
                          << "";
    QTest::newRow("pe negative") << t << "-1" << pe;
    QTest::newRow("rows 4") << r << "4" << recs;
    QTest::newRow("rows 5") << r << "5"
                            << "";
    QTest::newRow("rows 20") << r << "20"
                             << "";
    QTest::newRow("rows 21") << r << "21" << recs;
    QTest::newRow("rows text") << r << "abc" << recs;
    // The marker is trimmed before its length is checked, so one character with blanks around it
    // passes. Empty, blank-only and two-character texts fail.
    QTest::newRow("mark with blanks") << z << " √ "
                                      << "";
    QTest::newRow("mark empty") << z << "" << mark;
    QTest::newRow("mark blanks only") << z << "  " << mark;
    QTest::newRow("two marks") << z << "√√" << mark;
}

void tst_options::comboChecks()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(engine::comboCheck(engine::OptionBox(box), text), message);
}

void tst_options::refusedComboShowsItsPage()
{
    TempProgram p;
    p.addTimetable();
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    f.comboBox(QStringLiteral("zkcbrecs"))->setEditText(QStringLiteral("21"));
    // checkCombo returns false, shows the range warning with the exclamation icon, and switches to
    // the tab that holds the combo. That tab is page 1 for zkcbrecs and page 0 for TykNum.
    QVERIFY(!f.checkCombo(engine::OptionBox::Zkcbrecs));
    QCOMPARE(p.prompter.last(), QStringLiteral("总课程表每页显示的记录数只能在5至20之间！"));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QCOMPARE(f.SSTab1->currentIndex(), 1);
    QCOMPARE(f.comboBox(QStringLiteral("zkcbrecs"))->currentText(),
             QStringLiteral("21")); // the text stays for the user to mend

    f.comboBox(QStringLiteral("TykNum"))->setEditText(QStringLiteral("-2"));
    QVERIFY(!f.checkCombo(engine::OptionBox::TykNum));
    QCOMPARE(f.SSTab1->currentIndex(), 0);

    // "确定" itself checks nothing and stores the texts as they are.
    f.okCommand();
    QCOMPARE(shell::option(*p.st.settings, QStringLiteral("zkcbrecs")), QStringLiteral("21"));
    QCOMPARE(shell::option(*p.st.settings, QStringLiteral("TykNum")), QStringLiteral("-2"));
    // Exactly two prompts appear, one for each checkCombo call, so okCommand added none although
    // both texts are out of range.
    QCOMPARE(p.prompter.shown().size(), 2);
}

void tst_options::leavingABoxChecksIt()
{
    TempProgram p;
    p.addTimetable();
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    // Focus-out only happens in a real, active window, so the form is shown and the test waits
    // until it is active.
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.SSTab1->setCurrentIndex(1);
    f.comboBox(QStringLiteral("zkcbrecs"))->setFocus();
    f.comboBox(QStringLiteral("zkcbrecs"))->setEditText(QStringLiteral("4"));
    f.lineEdit(QStringLiteral("LineHeight"))->setFocus(); // leaving the box runs its check
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("总课程表每页显示的记录数只能在5至20之间！")});
    // After the warning, focus goes back to the combo with the bad text.
    QCOMPARE(QApplication::focusWidget(), f.comboBox(QStringLiteral("zkcbrecs")));

    f.comboBox(QStringLiteral("zkcbrecs"))->setEditText(QStringLiteral("12"));
    f.lineEdit(QStringLiteral("LineHeight"))->setFocus();
    // A valid value passes the same focus-out check silently, so the count of prompts stays at
    // one.
    QCOMPARE(p.prompter.shown().size(), 1);
    f.hide();
}

void tst_options::colourFollowsTheirBoxes()
{
    TempProgram p;
    p.addTimetable();
    shell::setOption(*p.st.settings, QStringLiteral("UseRule"), QStringLiteral("1"));
    shell::setOption(*p.st.settings, QStringLiteral("iLineHeight"), QStringLiteral("1"));
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    const QColor background = f.palette().color(QPalette::Window);
    // Stored ticks for UseRule and iLineHeight give blue rule text and an editable white height
    // box as soon as the form is built.
    QCOMPARE(f.List1->palette().color(QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(f.lineEdit(QStringLiteral("LineHeight"))->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(!f.lineEdit(QStringLiteral("LineHeight"))->isReadOnly());

    // The colours follow a click at once, without OK. Unticking restores the background colours
    // and the read-only state.
    f.checkBox(QStringLiteral("UseRule"))->click();
    f.checkBox(QStringLiteral("iLineHeight"))->click();
    QCOMPARE(f.List1->palette().color(QPalette::Text), background);
    QCOMPARE(f.lineEdit(QStringLiteral("LineHeight"))->palette().color(QPalette::Base), background);
    QVERIFY(f.lineEdit(QStringLiteral("LineHeight"))->isReadOnly());

    f.checkBox(QStringLiteral("UseRule"))->click();
    QCOMPARE(f.List1->palette().color(QPalette::Text), QColor(0, 0, 255));
}

void tst_options::okSetsNearflag_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("cleared") << false;
    QTest::newRow("ticked") << true;
}

void tst_options::okSetsNearflag()
{
    QFETCH(bool, ticked);
    TempProgram p;
    p.addTimetable();
    // nearflag starts opposite to the box, so the comparison after OK can only pass if okCommand
    // set it.
    p.st.nearflag = !ticked;
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    f.checkBox(QStringLiteral("Near"))->setChecked(ticked);
    f.okCommand();
    QCOMPARE(p.st.nearflag, ticked);
    // A successful OK accepts the dialog.
    QCOMPARE(f.result(), int(QDialog::Accepted));
}

void tst_options::missingRuleTableIsCreated()
{
    TempProgram p;
    p.addTimetable();
    // The rule table is dropped first, so the constructor has to create it again.
    p.exec(QStringLiteral("drop table rule"));
    QVERIFY(tableAbsent(p.db, QStringLiteral("rule")));
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    QVERIFY(shell::tableexists(p.db, QStringLiteral("rule")).value());
    QCOMPARE(f.List1->count(), 0);
    platform::DbQuery q = p.db.query(QStringLiteral("pragma table_info(rule)"));
    QStringList columns;
    while (q.next())
        columns << q.value(1).toString();
    // The recreated table has these four columns, in this order, and creating it raises no prompt.
    QCOMPARE(columns, QStringList({"gzid", "kid", "times", "text"}));
    QVERIFY(p.prompter.shown().isEmpty());
}

// Another program holds the data file: the rules cannot be read, which is said with the reason (not taken for
// a missing table to be made), and the form does not open on an empty list.
void tst_options::heldFileSaysWhyAndDoesNotOpen()
{
    TempProgram p;
    p.addTimetable();
    addRule(p, testing::addCourse(p, QStringLiteral("数学")), QStringLiteral("AH1"),
            QStringLiteral("数学课限定在：一1"));
    // The lock lasts as long as this object is in scope, which covers the constructor's read.
    testing::LockedElsewhere held(p);
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    // The warning joins the rules-read message and the lock's reason. It is the only prompt, so no
    // create attempt failed along the way.
    QCOMPARE(p.prompter.texts(), QStringList{engine::rulesReadFailed() + testing::LockedElsewhere::reason()});
    QVERIFY(!f.loaded());
    bool opened = false;
    // The zero-delay timer fires only once exec has started its event loop. It records whether the
    // form was visible at that point, and rejecting ends exec either way, so the test cannot hang.
    QTimer::singleShot(0, &f, [&] {
        opened = f.isVisible();
        f.reject();
    });
    QCOMPARE(f.exec(), int(QDialog::Rejected));
    QVERIFY(!opened);
}

void tst_options::ruleItemsCarryTheirIds()
{
    TempProgram p;
    p.addTimetable();
    // Explicit gzid values are given so the ids held by the items can be checked. The first text
    // has blanks around it.
    p.exec(QStringLiteral(
        "insert into rule (gzid, kid, times, text) values (12, 3, 'AH1', ' 数学课限定在：一1 ')"));
    p.exec(QStringLiteral(
        "insert into rule (gzid, kid, times, text) values (4, 5, 'BH2', '语文课限定不排在：一2')"));
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    QCOMPARE(f.List1->count(), 2);
    // The list shows the texts only; each item keeps its rule's id.
    QCOMPARE(f.List1->item(0)->text(), QStringLiteral("语文课限定不排在：一2"));
    QCOMPARE(f.List1->item(1)->text(), QStringLiteral("数学课限定在：一1"));
    // ruleIdOf reads back the id held by an item, so an item's text and its database row stay
    // paired.
    QCOMPARE(engine::frmDefRule::ruleIdOf(f.List1->item(0)), 4);
    QCOMPARE(engine::frmDefRule::ruleIdOf(f.List1->item(1)), 12);
}

void tst_options::popupEnablesByTheSelection()
{
    TempProgram p;
    p.addTimetable();
    addRule(p, 3, QStringLiteral("AH1"), QStringLiteral("数学课限定在：一1"));
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    // preparePopup sets the menu's enabled states from the current selection. Entry 0 is enabled
    // with no row chosen, entry 1 is a separator, and entries 2 and 3 need a current row.
    f.preparePopup();
    QVERIFY(f.POP1[0]->isEnabled());
    QVERIFY(!f.POP1[2]->isEnabled());
    QVERIFY(!f.POP1[3]->isEnabled());
    QVERIFY(f.POP1[1]->isSeparator());
    f.List1->setCurrentRow(0);
    f.preparePopup();
    QVERIFY(f.POP1[2]->isEnabled());
    QVERIFY(f.POP1[3]->isEnabled());
}

void tst_options::deleteRule_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("selectedAfter"); // -1: nothing selected
    // Deleting row 2 of three selects row 1, the row before it. Deleting row 0 leaves nothing
    // selected. Answering no keeps row 1 selected.
    QTest::newRow("third selects second") << 2 << true << 1;
    QTest::newRow("first selects nothing") << 0 << true << -1;
    QTest::newRow("answer no") << 1 << false << 1;
}

void tst_options::deleteRule()
{
    QFETCH(int, row);
    QFETCH(bool, yes);
    QFETCH(int, selectedAfter);
    TempProgram p;
    p.addTimetable();
    QList<int> ids;
    // Three rules, with kid 1 to 3 and numbered texts. Their ids are kept so the deleted row can
    // be counted in the database.
    for (int k = 1; k <= 3; ++k)
        ids << addRule(p, k, QStringLiteral("AH1"), QStringLiteral("规则%1").arg(k));
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    f.List1->setCurrentRow(row);
    // The answer is queued before the command, because the confirmation is asked inside
    // deleteRuleCommand.
    yes ? p.prompter.answerYes() : p.prompter.answerNo();
    f.deleteRuleCommand();
    // Exactly one prompt, the confirmation, appears when the delete succeeds or is declined.
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("您确定要删除此规则吗？")});
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Question);
    QCOMPARE(f.List1->count(), yes ? 2 : 3);
    // Zero rows with that gzid remain when the user answers yes, and one when the user answers no.
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from rule where gzid=?"), {ids.at(row)}).toInt(),
             yes ? 0 : 1);
    const QList<QListWidgetItem *> sel = f.List1->selectedItems();
    if (selectedAfter < 0) {
        QVERIFY(sel.isEmpty());
    } else {
        QCOMPARE(sel.size(), 1);
        QCOMPARE(f.List1->row(sel.first()), selectedAfter);
    }
}

void tst_options::failedDeleteKeepsTheItem()
{
    TempProgram p;
    p.addTimetable();
    addRule(p, 3, QStringLiteral("AH1"), QStringLiteral("数学课限定在：一1"));
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    // The table is dropped after the list is loaded, so the item is on screen while its row can no
    // longer be deleted.
    p.exec(QStringLiteral("drop table rule")); // the delete cannot be written
    f.List1->setCurrentRow(0);
    p.prompter.answerYes();
    f.deleteRuleCommand();
    // Two prompts appear: the confirmation, then the failure with the exclamation icon and text
    // naming the rule table. The item and its selection stay.
    QCOMPARE(p.prompter.shown().size(), 2);
    QVERIFY(p.prompter.last().contains(QStringLiteral("rule")));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QCOMPARE(f.List1->count(), 1);
    QCOMPARE(f.List1->selectedItems().size(), 1);
}

void tst_options::addAfterChangeOpensAnEmptyEditor()
{
    TempProgram p;
    p.addTimetable();
    const int math = testing::addCourse(p, QStringLiteral("数学"));
    addRule(p, math, QStringLiteral("AH1"), QStringLiteral("数学课限定在：一1"));
    const int second = addRule(p, math, QStringLiteral("BH2"), QStringLiteral("数学课限定不排在：一2"));
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    // What each editor the form opens shows: caption, course id, rule type, ticked periods.
    QStringList shown;
    // execRuleEditor takes the place of running the editor, so the test can read the editor's
    // caption, course id, rule type index and ticked period ids.
    f.execRuleEditor = [&](engine::frmDefRule &e) {
        QStringList ticked;
        for (QTreeWidgetItem *node : e.nodes())
            if (node->checkState(0) == Qt::Checked) ticked << node->data(0, Qt::UserRole).toString();
        shown << QStringLiteral("%1 %2 %3 %4")
                     .arg(e.cmd[0]->text())
                     .arg(e.courseId())
                     .arg(e.Combo2->currentIndex())
                     .arg(ticked.join(QLatin1Char(',')));
    };
    // Row 1 is the second rule.
    f.List1->setCurrentRow(1);
    f.changeRuleCommand();
    // ruleid is held by reference by the form, and the change command sets it to the id of the
    // selected rule.
    QCOMPARE(ruleid, second);
    f.addRuleCommand();
    // The stored times "BH2" come out as type index 1 with period H2 ticked. The add editor opens
    // with its own caption, the course id 20000, type 0 and no ticks, whatever the previous edit
    // left.
    QCOMPARE(shown, QStringList({QStringLiteral("修改 %1 1 H2").arg(math), QStringLiteral("增加 20000 0 ")}));
    // The add command resets the shared ruleid to 0.
    QCOMPARE(ruleid, 0);
}

void tst_options::failedSaveKeepsTheFormOpen()
{
    TempProgram p;
    p.addTimetable();
    shell::setOption(*p.st.settings, QStringLiteral("Near"), QStringLiteral("1"));
    // sync makes sure the file exists on disk before it is replaced below.
    QVERIFY(p.st.settings->sync());
    p.st.nearflag = true;
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    f.checkBox(QStringLiteral("Near"))->setChecked(false);
    f.checkBox(QStringLiteral("AutoRule1"))->setChecked(true);
    // The store's file cannot be written any more: a folder now stands in its place.
    const QString file = p.path(QStringLiteral("settings.ini"));
    // A folder with the file's name makes every later write to the store fail.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file));
    f.okCommand();
    QCOMPARE(p.prompter.shown().size(), 1);
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("保存选项失败：")));
    QVERIFY(p.prompter.last().contains(QStringLiteral("settings.ini")));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    // The failed save leaves the dialog unaccepted and keeps the user's unticked Near.
    QCOMPARE(f.result(), int(QDialog::Rejected)); // still open, with the user's choices
    QCOMPARE(f.checkBox(QStringLiteral("Near"))->checkState(), Qt::Unchecked);
    // Readers go on seeing what the store held.
    QCOMPARE(shell::option(*p.st.settings, QStringLiteral("Near")), QStringLiteral("1"));
    QVERIFY(!shell::hasOption(*p.st.settings, QStringLiteral("AutoRule1")));
    QVERIFY(p.st.nearflag);

    // Once the store can be written again, the same OK saves and closes.
    QVERIFY(QDir(file).removeRecursively());
    f.okCommand();
    QCOMPARE(p.prompter.shown().size(), 1);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY(!p.st.nearflag);
    // A fresh Settings on the same file reads what is really on disk, not cached values.
    platform::Settings reread(QStringLiteral("test"), file);
    QCOMPARE(shell::option(reread, QStringLiteral("Near")), QStringLiteral("0"));
    QCOMPARE(shell::option(reread, QStringLiteral("AutoRule1")), QStringLiteral("1"));
}

void tst_options::fullDiskKeepsTheOlderStore_data()
{
    QTest::addColumn<int>("left"); // free bytes on the store's disk
    QTest::newRow("8 KiB left: room for the store and its lock") << 8192;
    QTest::newRow("nothing left") << 0;
}

void tst_options::fullDiskKeepsTheOlderStore()
{
    // 确定 on a nearly full disk: the store is written whole, the older settings (the names, the remembered
    // export folder) with the options; or, where it does not fit, the older store stays byte for byte and
    // the failure is told with the disk's reason, the form still open.
    QFETCH(int, left);
    // A 256 KiB disk is created for the store; SMALLDISK_OR_SKIP skips the test where such a disk
    // cannot be made.
    testing::SmallDisk disk(256 * 1024);
    SMALLDISK_OR_SKIP(disk);
    TempProgram p;
    p.addTimetable();
    const QString file = disk.path(QStringLiteral("ulvix.ini"));
    // The older store is written with two non-option settings, which must survive any save of the
    // options.
    testing::OlderStore older(
        file, {{QStringLiteral("Settings/set1001"), QStringLiteral("第一中学")},
               {QStringLiteral("Settings/ExportFolder"), QStringLiteral("/home/教务处/课表")}});
    QVERIFY(older.saved());
    p.st.settings = &older.store;
    // The disk is filled until only `left` bytes remain free.
    QVERIFY(disk.fill(left));

    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    f.checkBox(QStringLiteral("AutoRule1"))->setChecked(true);
    f.okCommand();
    if (left == 0) {
        // The failure text holds the native path and the system's ENOSPC message.
        QCOMPARE(p.prompter.texts(),
                 QStringList{QStringLiteral("保存选项失败：无法写入文件 %1：磁盘空间不足（%2）")
                                 .arg(QDir::toNativeSeparators(file), qt_error_string(ENOSPC))});
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(older.unchanged());
        // Only the filler and the untouched store remain, so the failed save leaves no other file
        // behind.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("ulvix.ini")}));
        // With room again the same 确定 saves.
        QVERIFY(QFile::remove(disk.path(QStringLiteral("filler"))));
        f.okCommand();
    }
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // One prompt is expected when no bytes were left, and none when 8 KiB were left.
    QCOMPARE(p.prompter.texts().size(), left == 0 ? 1 : 0);
    platform::Settings reread(QStringLiteral("ulvix"), file);
    QCOMPARE(shell::option(reread, QStringLiteral("AutoRule1")), QStringLiteral("1"));
    QCOMPARE(reread.get(QStringLiteral("Settings"), QStringLiteral("set1001"), QString()),
             QStringLiteral("第一中学"));
    QCOMPARE(reread.get(QStringLiteral("Settings"), QStringLiteral("ExportFolder"), QString()),
             QStringLiteral("/home/教务处/课表"));
}

void tst_options::okRefusedWhileSchedulingRuns()
{
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 18, 1);
    // One lesson row gives the scheduling run something to place.
    testing::LessonRow l;
    l.bans = QStringLiteral(":%1:").arg(testing::addClass(p, QStringLiteral("一班")));
    l.banc = QStringLiteral("一班");
    l.kid = testing::addCourse(p, QStringLiteral("数学"));
    l.lesson = QStringLiteral("数学");
    l.jsid = testing::addTeacher(p, QStringLiteral("张三"));
    l.rooms = QStringLiteral("D");
    testing::addLesson(p, l);
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    f.checkBox(QStringLiteral("AutoRule1"))->setChecked(true);

    // The form was open when the run started; OK is pressed while the run lets the window work.
    struct ClickOk : shell::Progress {
        QPushButton *ok;
        int clicks = 0;
        void letEventLoopRun() override
        {
            if (clicks++ == 0) ok->click();
        }
    } progress;
    progress.ok = f.cmd[0];
    engine::RunContext ctx;
    ctx.progress = &progress;
    ctx.yieldIntervalMs = 0;
    // autopk must succeed, and clicks shows that the hook ran during the run.
    QVERIFY(engine::autopk(p.st, 0, ctx));
    QVERIFY(progress.clicks > 0);
    // The OK made during the run shows only the refusal; the dialog stays open and AutoRule1 is
    // not stored.
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("正在自动排课，请先停止排课后再进行此项操作！")});
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QVERIFY(!shell::hasOption(*p.st.settings, QStringLiteral("AutoRule1")));

    // After the run the same OK saves.
    f.okCommand();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(shell::option(*p.st.settings, QStringLiteral("AutoRule1")), QStringLiteral("1"));
}

void tst_options::ruleFailuresNameTheOperation_data()
{
    // The sabotage statements run after the rule is inserted and before the form is built, so each
    // breaks one step of the named command.
    QTest::addColumn<QStringList>("sabotage"); // statements run before the command
    QTest::addColumn<QString>("command");      // open, add, change or delete
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("reason"); // a part of the database's text
    // Dropping the table and making the connection query-only makes the constructor's create fail
    // with a read-only reason.
    QTest::newRow("create") << QStringList{"drop table rule", "pragma query_only=1"} << "open"
                            << "创建规则表失败："
                            << "readonly";
    // A rule table with only gzid can be created again, but reading the other columns fails.
    QTest::newRow("read") << QStringList{"drop table rule", "create table rule (gzid integer)"} << "open"
                          << "读取规则失败，没有打开选项："
                          << "no such column";
    // The table refuses the write the way a full disk would.
    auto refuse = [](const char *write) {
        return QStringList{QStringLiteral("create trigger t before %1 on rule "
                                          "begin select raise(abort, 'disk is full'); end")
                               .arg(QLatin1String(write))};
    };
    QTest::newRow("add") << refuse("insert") << "add"
                         << "保存规则失败："
                         << "disk is full";
    QTest::newRow("change") << refuse("update") << "change"
                            << "保存规则失败："
                            << "disk is full";
    QTest::newRow("delete") << refuse("delete") << "delete"
                            << "删除规则失败："
                            << "disk is full";
    // The editor whose courses cannot be read is not shown: it would offer 体育课 alone.
    const QStringList noCourses{QStringLiteral("alter table zdlesson rename to zdlesson_gone")};
    QTest::newRow("courses, add") << noCourses << "add"
                                  << "读取课程失败，没有打开定义规则："
                                  << "no such table: zdlesson";
    QTest::newRow("courses, change") << noCourses << "change"
                                     << "读取课程失败，没有打开定义规则："
                                     << "no such table: zdlesson";
}

void tst_options::ruleFailuresNameTheOperation()
{
    QFETCH(QStringList, sabotage);
    QFETCH(QString, command);
    QFETCH(QString, lead);
    QFETCH(QString, reason);
    TempProgram p;
    p.addTimetable();
    const int math = testing::addCourse(p, QStringLiteral("数学"));
    const int rule = addRule(p, math, QStringLiteral("AH1"), QStringLiteral("数学课限定在：一1"));
    for (const QString &sql : sabotage)
        p.exec(sql);
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    // The editor hook picks course index 0, ticks H2 and saves, so add and change reach their
    // database writes.
    f.execRuleEditor = [&](engine::frmDefRule &e) {
        e.Combo1->setCurrentIndex(0); // 体育课, which has no rule yet
        e.setTicked(QStringLiteral("H2"), true);
        e.save();
    };
    f.List1->setCurrentRow(0);
    if (command == QLatin1String("add")) f.addRuleCommand();
    if (command == QLatin1String("change")) f.changeRuleCommand();
    if (command == QLatin1String("delete")) {
        p.prompter.answerYes();
        f.deleteRuleCommand();
    }
    // Exactly one prompt starts with the lead, and it carries the database's reason.
    const QStringList warnings = p.prompter.texts().filter(lead);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(lead) && warnings.first().contains(reason),
             qPrintable(warnings.first()));
    QVERIFY(!p.prompter.texts().contains(QStringLiteral("增加成功！")));
    QVERIFY(!p.prompter.texts().contains(QStringLiteral("修改成功!")));
    // A form whose rules could not be had does not open; the others show what the table holds.
    QCOMPARE(f.loaded(), command != QLatin1String("open"));
    const QStringList items = command == QLatin1String("open")
                                  ? QStringList()
                                  : QStringList{QStringLiteral("数学课限定在：一1 #%1").arg(rule)};
    QStringList listed;
    for (int i = 0; i < f.List1->count(); ++i)
        listed << QStringLiteral("%1 #%2")
                      .arg(f.List1->item(i)->text())
                      .arg(engine::frmDefRule::ruleIdOf(f.List1->item(i)));
    QCOMPARE(listed, items);
}

void tst_options::ruleEditorDoesWhatItsCommandAsked_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("caption"); // the editor's first button, captioned by hand before 确定
    QTest::newRow("add under 修改") << true << QStringLiteral("修改");
    QTest::newRow("add under 确定") << true << QStringLiteral("确定");
    QTest::newRow("change under 增加") << false << QStringLiteral("增加");
    QTest::newRow("change under 确定") << false << QStringLiteral("确定");
}

// The editor adds after "增加规则" and changes after "修改规则": its caption is only what the user reads.
void tst_options::ruleEditorDoesWhatItsCommandAsked()
{
    QFETCH(bool, add);
    QFETCH(QString, caption);
    TempProgram p;
    p.addTimetable();
    const int math = testing::addCourse(p, QStringLiteral("数学"));
    const int rule = addRule(p, math, QStringLiteral("AH1"), QStringLiteral("数学课限定在：一1"));
    int ruleid = 0;
    engine::frmOption f(p.st, ruleid);
    f.execRuleEditor = [&](engine::frmDefRule &e) {
        // The caption is changed before saving, to show that save follows the command that opened
        // the editor and not the button's text.
        e.cmd[0]->setText(caption);
        e.Combo1->setCurrentIndex(0); // 体育课, which has no rule yet
        e.untickAll();
        e.setTicked(QStringLiteral("H2"), true);
        e.save();
    };
    f.List1->setCurrentRow(0);
    if (add)
        f.addRuleCommand();
    else
        f.changeRuleCommand();
    QCOMPARE(p.prompter.last(), add ? QStringLiteral("增加成功！") : QStringLiteral("修改成功!"));
    // Adding leaves two rows with the original rule still on its course. Changing keeps one row
    // and moves that rule to the kPeCourseId course.
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from rule")).toInt(), add ? 2 : 1);
    QCOMPARE(p.db.scalar(QStringLiteral("select kid from rule where gzid=?"), {rule}).toInt(),
             add ? math : engine::kPeCourseId);
    QCOMPARE(f.List1->count(), add ? 2 : 1);
}

void tst_options::namesPutRightFromTheOptions_data()
{
    QTest::addColumn<bool>("school");
    QTest::newRow("university") << false;
    QTest::newRow("school") << true;
}

// The names given at the first start are put right from the options of either program: stored at the names
// dialog's 确定, kept by the options' 取消, shown in the status bar and printed after "制表：" at once, and
// read by the next start.
void tst_options::namesPutRightFromTheOptions()
{
    QFETCH(bool, school);
    // The school run passes the school edition to the temporary program, and the university run
    // passes none.
    TempProgram p(true, school ? &school::odrixEdition() : nullptr);
    // Names are stored and then loaded before the form opens, so the names dialog can show them.
    QVERIFY(shell::storeNames(p.st, QStringLiteral("一中"), QStringLiteral("王")));
    shell::getschool(p.st);
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    QString panel2;
    // The hook records only what is shown in status panel 2.
    p.st.hooks.statusPanel = [&](int panel, const QString &text) {
        if (panel == 2) panel2 = text;
    };
    int ruleid = 0;
    std::unique_ptr<engine::frmOption> f = school ? std::make_unique<school::frmOption>(p.st, ruleid)
                                                  : std::make_unique<engine::frmOption>(p.st, ruleid);
    QStringList shown;
    // The names dialog hook records the shown names, enters a school name with blanks and an empty
    // user, and confirms with a mouse click.
    f->execNames = [&](shell::frmschool &d) {
        shown << d.schoolEdit()->text() << d.userEdit()->text();
        d.schoolEdit()->setText(QStringLiteral(" 东湖中学 "));
        d.userEdit()->clear();
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    };
    QTest::mouseClick(f->namesButton, Qt::LeftButton);
    // Rejecting the options afterwards does not undo names already stored by the names dialog.
    f->reject();
    QCOMPARE(shown, QStringList({QStringLiteral("一中"), QStringLiteral("王")}));
    // The status panel shows the school name trimmed.
    QCOMPARE(panel2, QStringLiteral("东湖中学"));
    platform::GridModel grid;
    shell::setkcbgrid(grid, p.st, -1);
    const QStringList page = reports::curprint(p.st, grid, QString(), 1, QDate(2001, 3, 5)).page(0).dump();
    QCOMPARE(page.filter(QStringLiteral("制表：")).size(), 1);
    // The printed page carries the trimmed new name right after the label.
    QVERIFY2(page.filter(QStringLiteral("制表：")).first().endsWith(QStringLiteral(" 制表：东湖中学")),
             qPrintable(page.filter(QStringLiteral("制表：")).first()));

    // A new Settings on the same file stands for the next start, which must read the changed
    // names.
    platform::Settings next(QStringLiteral("test"), p.settings->fileName());
    p.st.settings = &next;
    shell::getschool(p.st);
    QCOMPARE(p.st.schoolname, QStringLiteral("东湖中学"));
    QCOMPARE(p.st.username, QString());
    // The cleared user name reads back as empty, and the names are still not counted as missing.
    QVERIFY(!shell::namesMissing(p.st));
}

QTEST_MAIN(tst_options)
#include "tst_options.moc"
