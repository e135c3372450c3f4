// The school options form: its 36 keys from and to the store, the checked combo boxes, the rule list and
// the rule editor with the school's course list.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "engine/ui/frmdefrule.h"
#include "school/engine/schooloptions.h"
#include "school/engine/ui/schoolfrmoption.h"
#include "school/shell/odrixedition.h"
#include "shell/appstate.h"
#include "shell/edition.h"
#include "shell/options.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

struct School {
    TempProgram p{true, &school::odrixEdition()};
    School() { p.addTimetable("课表", 4, 3, 0, 0, 1); }
    QString stored(const QString &key) { return p.settings->get("Option", key, "<none>"); }
    int rule(int kid, const QString &times, const QString &text)
    {
        p.exec("insert into rule (kid,times,text) values (?,?,?)", {kid, times, text});
        return int(p.db.lastInsertId());
    }
};

} // namespace

class tst_schooloptions : public QObject
{
    Q_OBJECT
  private slots:
    void emptyStoreShowsDefaultsAndOkWritesAll()
    {
        School s;
        int ruleid = 0;
        school::frmOption f(s.p.st, ruleid);
        // The form has three tabs, the third titled 临时调课, and it opens on the first.
        QCOMPARE(f.SSTab1->count(), 3);
        QCOMPARE(f.SSTab1->tabText(2), QString("临时调课"));
        QCOMPARE(f.SSTab1->currentIndex(), 0);
        // Opening the form writes nothing to the store.
        for (const shell::OptionKey &k : school::schoolOptionKeys())
            QCOMPARE(s.stored(k.key), QString("<none>"));
        // With nothing stored, each control shows its key's form default.
        QCOMPARE(f.checkBox("AutoRule2")->isChecked(), false);
        QCOMPARE(f.checkBox("ManDialog")->isChecked(), true);
        QCOMPARE(f.checkBox("ManAni")->isChecked(), true);
        QCOMPARE(f.checkBox("zbmerge")->isChecked(), true);
        QCOMPARE(f.checkBox("TempAnimo")->isChecked(), true);
        QCOMPARE(f.checkBox("TemDanAll")->isChecked(), false);
        QCOMPARE(f.comboBox("TykNum")->currentText(), QString("不限"));
        QCOMPARE(f.comboBox("zkcbrecs")->currentText(), QString("5"));
        QCOMPARE(f.comboBox("zkjb")->currentText(), QString("√"));
        QCOMPARE(f.comboBox("kbfontsize")->currentText(), QString("9"));
        // The item counts of the four editable combo boxes are checked, so a change to their lists
        // is caught here.
        QCOMPARE(f.comboBox("zkjb")->count(), 15);
        QCOMPARE(f.comboBox("kbfontsize")->count(), 33);
        QCOMPARE(f.comboBox("TykNum")->count(), 20);
        QCOMPARE(f.comboBox("zkcbrecs")->count(), 16);
        // cmd[0] is the OK button; cmd[1] is cancel.
        f.cmd[0]->click();
        for (const shell::OptionKey &k : school::schoolOptionKeys())
            QCOMPARE(s.stored(k.key), k.key == "TykNum" ? QString("0") : k.formDefault);
    }

    void storedToControlAndBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed"); // typed into the box before 确定; empty: left as shown
        QTest::addColumn<QString>("written");
        // Traced rows: TykNum stores 0 and shows 不限, and typed text that is not a number is
        // written back as 0. A stored font size is clamped when shown, 5 to 8 and 99 to 40. A size
        // typed into the box is written as typed, 99 stays 99. A check-box key with text "x" reads
        // 0.
        QTest::newRow("TykNum 0") << "TykNum"
                                  << "0"
                                  << "不限"
                                  << ""
                                  << "0";
        QTest::newRow("TykNum typed abc") << "TykNum"
                                          << "3"
                                          << "3"
                                          << "abc"
                                          << "0";
        QTest::newRow("TykNum chosen 2") << "TykNum"
                                         << "0"
                                         << "不限"
                                         << "2"
                                         << "2";
        QTest::newRow("font size 5") << "kbfontsize"
                                     << "5"
                                     << "8"
                                     << ""
                                     << "8";
        QTest::newRow("font size 99") << "kbfontsize"
                                      << "99"
                                      << "40"
                                      << ""
                                      << "40";
        QTest::newRow("font size typed 99") << "kbfontsize"
                                            << "12"
                                            << "12"
                                            << "99"
                                            << "99";
        QTest::newRow("marker") << "zkjb"
                                << "★"
                                << "★"
                                << ""
                                << "★";
        QTest::newRow("check box not a number") << "TemDanRed"
                                                << "x"
                                                << "0"
                                                << ""
                                                << "0";
        QTest::newRow("check box 1") << "MoreADay"
                                     << "1"
                                     << "1"
                                     << ""
                                     << "1";
    }
    void storedToControlAndBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        School s;
        shell::setOption(*s.p.settings, key, stored);
        int ruleid = 0;
        school::frmOption f(s.p.st, ruleid);
        // Keys without a combo box are check boxes, so the value is read from the form's values
        // instead.
        QComboBox *box = f.comboBox(key);
        if (box) {
            QCOMPARE(box->currentText(), shown);
            // setEditText stands in for the user typing into the editable box.
            if (!typed.isEmpty()) box->setEditText(typed);
        } else {
            QCOMPARE(QString::number(f.values().checks.value(key)), shown);
        }
        f.cmd[0]->click();
        QCOMPARE(s.stored(key), written);
    }

    void cancelWritesNothing()
    {
        School s;
        int ruleid = 0;
        school::frmOption f(s.p.st, ruleid);
        f.checkBox("UseRule")->setChecked(true);
        // Cancel leaves the store untouched, even for a box that was ticked.
        f.cmd[1]->click();
        QCOMPARE(s.stored("UseRule"), QString("<none>"));
    }

    void comboChecks_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        // Traced rows: the rows-per-page box accepts 5 to 20, and a failure switches to page 1.
        // TykNum refuses negatives and stays on page 0, while 不限 is accepted. The marker must be
        // exactly one character.
        QTest::newRow("rows 4") << int(engine::OptionBox::Zkcbrecs) << "4"
                                << "总课程表每页显示的记录数只能在5至20之间！" << 1;
        QTest::newRow("rows 21") << int(engine::OptionBox::Zkcbrecs) << "21"
                                 << "总课程表每页显示的记录数只能在5至20之间！" << 1;
        QTest::newRow("rows 20") << int(engine::OptionBox::Zkcbrecs) << "20"
                                 << "" << 0;
        QTest::newRow("PE -1") << int(engine::OptionBox::TykNum) << "-1"
                               << "同时上体育课的班数不能小于0！" << 0;
        QTest::newRow("PE no limit") << int(engine::OptionBox::TykNum) << "不限"
                                     << "" << 0;
        QTest::newRow("marker two characters") << int(engine::OptionBox::Zkjb) << "ab"
                                               << "总课程简表的标识符只能为一个字符！" << 1;
    }
    void comboChecks()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, page);
        School s;
        int ruleid = 0;
        school::frmOption f(s.p.st, ruleid);
        QComboBox *c = f.comboBox(box == int(engine::OptionBox::Zkcbrecs) ? "zkcbrecs"
                                  : box == int(engine::OptionBox::TykNum) ? "TykNum"
                                                                          : "zkjb");
        c->setEditText(text);
        // checkCombo passes only when no message was shown. prompter.last() is empty when nothing
        // was prompted.
        QCOMPARE(f.checkCombo(engine::OptionBox(box)), message.isEmpty());
        QCOMPARE(s.p.prompter.last(), message);
        // The tab shown after the check shows that a failure turns to the page holding the box.
        QCOMPARE(f.SSTab1->currentIndex(), page);
    }

    void leavingRowsBoxChecksIt()
    {
        School s;
        int ruleid = 0;
        school::frmOption f(s.p.st, ruleid);
        // The form must be shown and active, or the focus changes below send no focus events and
        // no check runs.
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.SSTab1->setCurrentIndex(1);
        f.comboBox("zkcbrecs")->setFocus();
        f.comboBox("zkcbrecs")->setEditText("4");
        // Moving the focus out of the rows box with 4 in it triggers its check. The focus is then
        // put back on the box.
        f.comboBox("kbfontsize")->setFocus();
        QCOMPARE(s.p.prompter.texts(), QStringList{"总课程表每页显示的记录数只能在5至20之间！"});
        QCOMPARE(QApplication::focusWidget(), f.comboBox("zkcbrecs"));
        // The font-size box is not checked.
        f.comboBox("zkcbrecs")->setEditText("12");
        f.comboBox("kbfontsize")->setFocus();
        f.comboBox("kbfontsize")->setEditText("99");
        f.comboBox("zkjb")->setFocus();
        // Leaving the font-size box with 99 adds no second message.
        QCOMPARE(s.p.prompter.shown().size(), 1);
        f.hide();
    }

    void ruleListBlueWhileRulesUsed()
    {
        School s;
        shell::setOption(*s.p.settings, "UseRule", "1");
        int ruleid = 0;
        school::frmOption f(s.p.st, ruleid);
        // The rule list's text is blue (0,0,255) while UseRule is ticked. Unticking changes the
        // colour at once, before OK.
        QCOMPARE(f.List1->palette().color(QPalette::Text), QColor(0, 0, 255));
        f.checkBox("UseRule")->setChecked(false);
        QVERIFY(f.List1->palette().color(QPalette::Text) != QColor(0, 0, 255));
        f.cmd[1]->click();
        // Cancel keeps the stored "1", even though the box was unticked.
        QCOMPARE(s.stored("UseRule"), QString("1"));
    }

    void ruleListAndCommands()
    {
        School s;
        s.rule(3, "AH1", " 语文课限定在：一1 ");
        const int second = s.rule(4, "BH2", "数学课限定不排在：一2");
        int ruleid = 0;
        school::frmOption f(s.p.st, ruleid);
        QCOMPARE(f.List1->count(), 2);
        // The rule text is shown with its leading and trailing spaces removed.
        QCOMPARE(f.List1->item(0)->text(), QString("语文课限定在：一1"));
        QStringList captions;
        QList<int> ids;
        // The editor is not executed. The hook records the caption of the editor's first button
        // and the ruleid passed by reference at the moment of the call.
        f.execRuleEditor = [&](engine::frmDefRule &e) {
            captions << e.cmd[0]->text();
            ids << ruleid;
        };
        f.preparePopup();
        // With no row selected, entry 0 of the popup is enabled and entry 2 is not.
        QVERIFY(f.POP1[0]->isEnabled());
        QVERIFY(!f.POP1[2]->isEnabled());
        f.addRuleCommand();
        f.List1->setCurrentRow(1);
        f.preparePopup();
        // Once row 1 is selected, entry 3 is enabled.
        QVERIFY(f.POP1[3]->isEnabled());
        f.changeRuleCommand();
        QCOMPARE(captions, QStringList({"增加", "修改"}));
        // Adding passes rule id 0; changing passes the id of the selected second rule.
        QCOMPARE(ids, QList<int>({0, second}));
        s.p.prompter.answerYes();
        f.deleteRuleCommand();
        QCOMPARE(s.p.prompter.last(), QString("您确定要删除此规则吗？"));
        // After the confirmed delete, one rule remains in the list and in the table, and the
        // current row moves to 0.
        QCOMPARE(f.List1->count(), 1);
        QCOMPARE(f.List1->currentRow(), 0);
        QCOMPARE(s.p.db.scalar("select count(*) from rule").toInt(), 1);
    }

    // The school's rule editor offers the dictionary's courses only, and a rule it adds stays when the
    // options form is then cancelled.
    void ruleEditorWithSchoolCourses()
    {
        School s;
        s.p.exec("insert into zdlesson (name) values ('数学')");
        s.p.exec("insert into zdlesson (name) values ('体育')");
        int ruleid = 0;
        school::frmOption f(s.p.st, ruleid);
        QStringList courses;
        // The hook lists Combo1's courses, ticks H1 and saves, the same steps a user would take in
        // the editor.
        f.execRuleEditor = [&](engine::frmDefRule &editor) {
            for (int i = 0; i < editor.Combo1->count(); ++i)
                courses << editor.Combo1->itemText(i);
            editor.setTicked("H1", true);
            editor.save();
        };
        f.addRuleCommand();
        // The courses come from zdlesson in insertion order.
        QCOMPARE(courses, QStringList({"数学", "体育"}));
        QCOMPARE(s.p.prompter.last(), QString("增加成功！"));
        QCOMPARE(f.List1->count(), 1);
        QCOMPARE(f.List1->currentRow(), 0);
        // Cancelling the options form does not undo the rule saved by the editor.
        f.cmd[1]->click();
        QCOMPARE(s.p.db.scalar("select text from rule").toString(), QString("数学课限定在：一1"));
        QCOMPARE(s.p.db.scalar("select times from rule").toString(), QString("AH1"));
    }

    // The store cannot take the options: the form says so and stays open; once it can, OK saves.
    void failedSaveKeepsTheFormOpen()
    {
        School s;
        int ruleid = 0;
        school::frmOption f(s.p.st, ruleid);
        f.checkBox("TemDanAll")->setChecked(true);
        const QString file = s.p.path("settings.ini");
        QFile::remove(file);
        // Replacing the settings file with a directory of the same name makes writing the store
        // fail.
        QVERIFY(QDir().mkpath(file));
        f.cmd[0]->click();
        QCOMPARE(s.p.prompter.shown().size(), 1);
        QVERIFY(s.p.prompter.last().startsWith("保存选项失败："));
        // The failed save leaves the dialog unaccepted and writes no key.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(s.stored("TemDanAll"), QString("<none>"));
        QVERIFY(QDir(file).removeRecursively());
        // Once the directory is removed, the same OK saves and accepts.
        f.cmd[0]->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(s.stored("TemDanAll"), QString("1"));
    }
};

QTEST_MAIN(tst_schooloptions)
#include "tst_schooloptions.moc"
