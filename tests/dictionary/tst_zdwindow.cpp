// The dictionary window driven as a user would: kinds, the entry frame and its keys, deletes, the print, and
// its place in the main window (window-menu entry and indicator).
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QtTest>

#include "dictionary/listprint.h"
#include "dictionary/ui/dictionaryinstall.h"
#include "dictionary/ui/frmzd.h"
#include "platform/ui/tooltable.h"
#include "school/dictionary/ui/frmzdschool.h"
#include "school/shell/odrixedition.h"
#include "shell/ui/mdiform1.h"
#include "support/builders.h"
#include "support/recordingviewer.h"
#include "support/tempprogram.h"

using dictionary::frmzd;
using platform::ToolId;
using testing::TempProgram;

namespace
{
using testing::RecordingViewer;

QStringList rows(const frmzd &w)
{
    QStringList out;
    for (int i = 0; i < w.lv->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int j = 0; j < w.lv->columnCount(); ++j)
            cells << w.lv->topLevelItem(i)->text(j);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList visibleLabels(const frmzd &w)
{
    QStringList out;
    for (QLabel *l : w.Label1)
        if (!l->isHidden()) out << l->text();
    return out;
}

void type(frmzd &w, int field, const QString &text)
{
    w.Combo1[field]->setEditText(text);
}

QString selectedKey(const frmzd &w)
{
    const QList<QTreeWidgetItem *> sel = w.lv->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->data(0, Qt::UserRole).toString();
}
} // namespace

class tst_zdwindow : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void kindsAndList();
    void kindTakesItsRowsInOneStep();
    void addChangeAndKeys();
    void f2AddsInEveryList_data();
    void f2AddsInEveryList();
    void recallAndTotals();
    void deleteSelectsRowAbove();
    void deleteNamesConditionsThatUseRow();
    void deleteCountsPlacedLessons_data();
    void deleteCountsPlacedLessons();
    void failedWriteLeavesWindow();
    void print();
    void splitterDrag();
    void mainWindow();
};

void tst_zdwindow::kindsAndList()
{
    TempProgram p;
    testing::addArea(p, QStringLiteral("东区"));
    const int noArea = testing::addPart(p, QStringLiteral("无区系"));
    testing::addPart(p, QStringLiteral("计算机系"), 1);
    Q_UNUSED(noArea);
    frmzd w(p.st);
    w.resize(1000, 600);
    QCOMPARE(w.windowTitle(), QStringLiteral("字典维护"));
    QCOMPARE(w.indicatorCaption(), QStringLiteral("当前[字典项]"));
    QStringList kinds;
    for (int i = 0; i < w.List1->count(); ++i)
        kinds << w.List1->item(i)->text();
    QCOMPARE(kinds, QStringList({"区域", "系别", "教师", "班别", "课程", "课室类型", "课室"}));
    QCOMPARE(w.List1->currentRow(), 0);
    QCOMPARE(rows(w), QStringList{"东区"});
    QCOMPARE(w.lv->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("K1"));

    w.chooseKind(3);
    QCOMPARE(w.lv->columnCount(), 6);
    QCOMPARE(w.lv->headerItem()->text(5), QStringLiteral("班主任"));
    // Widths are fractions of the list's width when the kind is chosen.
    QCOMPARE(w.lv->columnWidth(0), int(w.lv->width() / 6.0));
    w.chooseKind(1);
    QCOMPARE(rows(w), QStringList{"东区|计算机系"}); // the department without an area is not listed
    QVERIFY(!w.frameShown());
    QVERIFY(w.Frame1->isHidden());
}

// Thousands of teachers are handed to the list in one step, not one change of the list per row and cell.
void tst_zdwindow::kindTakesItsRowsInOneStep()
{
    TempProgram p;
    const int part = testing::addPart(p, QStringLiteral("计算机系"));
    for (const QString &name : {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")})
        testing::addTeacher(p, name, part);
    frmzd w(p.st);
    QSignalSpy inserted(w.lv->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(w.lv->model(), &QAbstractItemModel::dataChanged);
    w.chooseKind(2);
    QCOMPARE(rows(w), (QStringList{"计算机系|张三", "计算机系|李四", "计算机系|王五"}));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(changed.size(), 0);
}

void tst_zdwindow::addChangeAndKeys()
{
    TempProgram p;
    frmzd w(p.st);
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // The popup names its keys as the condition list's popup does: F2, F3 and Del.
    QStringList keys;
    for (const QAction *a : w.mzd->actions())
        if (!a->isSeparator()) keys << a->text().section(QLatin1Char(' '), -1);
    QCOMPARE(keys, (QStringList{"F2", "F3", "Del"}));

    // The popup's 增加 adds as F2 does.
    w.menuzd(0);
    QVERIFY(w.frameShown());
    QCOMPARE(visibleLabels(w), QStringList{"区域名:"});
    QCOMPARE(w.cmdButton[0]->text(), QStringLiteral("增加"));
    type(w, 0, QStringLiteral("东区"));
    QTest::keyClick(w.Combo1[0], Qt::Key_Return); // Enter moves on: after the last field to the save button
    QVERIFY(w.cmdButton[0]->hasFocus());
    QTest::keyClick(w.cmdButton[0], Qt::Key_Return); // and Enter on the focused button presses it
    QCOMPARE(rows(w), QStringList{"东区"});
    QVERIFY(w.frameShown()); // an add stays open for the next row
    QCOMPARE(w.Combo1[0]->currentText(), QString());
    QCOMPARE(selectedKey(w), QStringLiteral("K1"));
    QTest::keyClick(w.Combo1[0], Qt::Key_Escape);
    QVERIFY(!w.frameShown());

    // A department with a new area: the area is created and the lookup field keeps its text.
    w.chooseKind(1);
    w.menuzd(0);
    QCOMPARE(visibleLabels(w), QStringList({"区域:", "系名:"}));
    QCOMPARE(w.Combo1[0]->count(), 1); // the areas are offered
    QCOMPARE(w.Combo1[0]->currentText(), QString());
    type(w, 0, QStringLiteral("南区"));
    QTest::keyClick(w.Combo1[0], Qt::Key_Return);
    QVERIFY(w.Combo1[1]->hasFocus());
    type(w, 1, QStringLiteral("数学系"));
    QTest::keyClick(w.Combo1[1], Qt::Key_Return);
    QVERIFY(w.cmdButton[0]->hasFocus());
    QTest::keyClick(w.cmdButton[0], Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(rows(w), QStringList{"南区|数学系"});
    QCOMPARE(w.Combo1[0]->currentText(), QStringLiteral("南区"));
    QCOMPARE(w.Combo1[1]->currentText(), QString());
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from zdarea")).toInt(), 2);

    // F3 starts a change afresh with the row's values; a saved change closes the frame.
    QTest::keyClick(w.Combo1[1], Qt::Key_F3);
    QCOMPARE(w.cmdButton[0]->text(), QStringLiteral("修改"));
    QCOMPARE(w.Combo1[0]->currentText(), QStringLiteral("南区"));
    QCOMPARE(w.Combo1[1]->currentText(), QStringLiteral("数学系"));
    type(w, 0, QStringLiteral("东区"));
    type(w, 1, QStringLiteral("物理系"));
    w.cmd(0);
    QVERIFY(!w.frameShown());
    QCOMPARE(rows(w), QStringList{"东区|物理系"});
    QCOMPARE(p.db.scalar(QStringLiteral("select qyid from zdpart")).toInt(), 1);

    // Enter in the list changes the selected row; a refused field keeps the frame open with the focus on it.
    QTest::keyClick(w.lv, Qt::Key_Return);
    QVERIFY(w.frameShown());
    type(w, 1, QStringLiteral("   "));
    w.cmd(0);
    QCOMPARE(p.prompter.last(), QStringLiteral("系名必须输入内容！"));
    QVERIFY(w.frameShown());
    QVERIFY(w.Combo1[1]->hasFocus());
    w.cmd(1);
    QVERIFY(!w.frameShown());
    QCOMPARE(rows(w), QStringList{"东区|物理系"});
}

void tst_zdwindow::f2AddsInEveryList_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<bool>("filled");
    QTest::newRow("university, empty lists") << false << false;
    QTest::newRow("university, a row in every list") << false << true;
    QTest::newRow("school, empty lists") << true << false;
    QTest::newRow("school, a row in every list") << true << true;
}

// F2 opens the entry frame to add in every kind's list, with the focus where a clerk's click left it: in
// the kind list or in the rows. A new data file's lists are all empty, and its first row comes with F2 too.
void tst_zdwindow::f2AddsInEveryList()
{
    QFETCH(bool, school);
    QFETCH(bool, filled);
    TempProgram p(true, school ? &school::odrixEdition() : nullptr);
    if (filled && school) {
        for (const char *table : {"zdpart", "zdban", "zdteacher", "zdkz", "zdlesson", "zdroom"})
            p.exec(QStringLiteral("insert into %1 (name) values ('甲')").arg(QLatin1String(table)));
    } else if (filled) {
        const int area = testing::addArea(p, QStringLiteral("东区"));
        const int part = testing::addPart(p, QStringLiteral("数学系"), area);
        testing::addTeacher(p, QStringLiteral("张三"), part);
        testing::addClass(p, QStringLiteral("数01"), 20, 20, part);
        testing::addCourse(p, QStringLiteral("高等数学"), part);
        testing::addRoom(p, QStringLiteral("东101"), 60, area,
                         testing::addRoomType(p, QStringLiteral("普通课室")));
    }
    std::unique_ptr<frmzd> w = school ? std::make_unique<school::frmzd>(p.st) : std::make_unique<frmzd>(p.st);
    w->resize(1000, 600);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    for (int kind = 0; kind < w->List1->count(); ++kind) {
        const QString caption = w->List1->item(kind)->text();
        w->chooseKind(kind);
        QCOMPARE(w->lv->topLevelItemCount() > 0, filled);
        for (QWidget *focus : {static_cast<QWidget *>(w->List1), static_cast<QWidget *>(w->lv)}) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_F2);
            QVERIFY2(w->frameShown(), qPrintable(caption));
            QCOMPARE(w->cmdButton[0]->text(), QStringLiteral("增加"));
            QCOMPARE(w->Combo1[0]->currentText(), QString());
            QVERIFY2(w->Combo1[0]->hasFocus(), qPrintable(caption));
            QTest::keyClick(w->Combo1[0], Qt::Key_Escape);
            QVERIFY(!w->frameShown());
        }
    }
}

void tst_zdwindow::recallAndTotals()
{
    TempProgram p;
    frmzd w(p.st);
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.chooseKind(3);
    w.menuzd(0);
    QCOMPARE(visibleLabels(w), QStringList({"班名:", "系别:", "男生:", "女生:", "总数:", "班主任:"}));
    type(w, 0, QStringLiteral("..")); // nothing saved yet: the field is emptied
    QCOMPARE(w.Combo1[0]->currentText(), QString());
    type(w, 0, QStringLiteral("计01"));
    type(w, 1, QStringLiteral("计算机系"));
    w.Combo1[2]->setFocus();
    type(w, 2, QStringLiteral("20"));
    w.Combo1[3]->setFocus(); // leaving 男生 tidies it and the total
    QCOMPARE(w.Combo1[2]->currentText(), QStringLiteral(" 20"));
    QCOMPARE(w.Combo1[4]->currentText(), QStringLiteral(" 20"));
    type(w, 3, QStringLiteral("15"));
    w.Combo1[5]->setFocus();
    QCOMPARE(w.Combo1[4]->currentText(), QStringLiteral(" 35"));
    type(w, 5, QStringLiteral("王老师"));
    w.cmd(0);
    QCOMPARE(rows(w), QStringList{"计01|计算机系| 20| 15| 35|王老师"});
    // The recall brings back what the last save held.
    type(w, 0, QStringLiteral("。。"));
    QCOMPARE(w.Combo1[0]->currentText(), QStringLiteral("计01"));
    type(w, 5, QStringLiteral(" .. "));
    QCOMPARE(w.Combo1[5]->currentText(), QStringLiteral("王老师"));
}

void tst_zdwindow::deleteSelectsRowAbove()
{
    TempProgram p;
    for (const char *n : {"甲", "乙", "丙"})
        testing::addArea(p, QString::fromUtf8(n));
    frmzd w(p.st);
    w.lv->setCurrentItem(w.lv->topLevelItem(2));
    p.prompter.answerNo();
    QTest::keyClick(w.lv, Qt::Key_Delete);
    QCOMPARE(p.prompter.last(), QStringLiteral("您确定要删除此条记录吗？"));
    QCOMPARE(rows(w).size(), 3);

    p.prompter.answerYes();
    QTest::keyClick(w.lv, Qt::Key_Delete);
    QCOMPARE(rows(w), QStringList({"甲", "乙"}));
    QCOMPARE(selectedKey(w), QStringLiteral("K2"));
    w.lv->setCurrentItem(w.lv->topLevelItem(0));
    p.prompter.answerYes();
    w.menuzd(3);
    QCOMPARE(rows(w), QStringList{"乙"});
    QCOMPARE(selectedKey(w), QString()); // the first row went: nothing else is selected
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from zdarea")).toInt(), 1);

    // Delete is no command while the frame is open.
    w.lv->setCurrentItem(w.lv->topLevelItem(0));
    w.menuzd(0);
    p.prompter.answerYes();
    QTest::keyClick(w.lv, Qt::Key_Delete);
    QCOMPARE(rows(w), QStringList{"乙"});
}

void tst_zdwindow::deleteNamesConditionsThatUseRow()
{
    TempProgram p;
    const int cs = testing::addPart(p, QStringLiteral("计算机系"));
    const int used = testing::addClass(p, QStringLiteral("计01"), 20, 20, cs);
    testing::addClass(p, QStringLiteral("计02"), 20, 20, cs);
    // Two timetables whose conditions take the class.
    for (const char *title : {"春季", "秋季"}) {
        p.addTimetable(QString::fromUtf8(title));
        testing::ConditionRow r;
        r.bans = ":" + QString::number(used) + ":";
        testing::addCondition(p, r);
    }
    frmzd w(p.st);
    w.chooseKind(3);
    w.lv->setCurrentItem(w.lv->topLevelItem(0));
    QCOMPARE(w.lv->currentItem()->text(0), QStringLiteral("计01"));
    const QString question =
        QStringLiteral("有2个条件和课用到此班别，删除后这些条件和课将无法正确显示，您确定要删除吗？");
    p.prompter.answerNo();
    QTest::keyClick(w.lv, Qt::Key_Delete);
    QCOMPARE(p.prompter.texts(), QStringList{question});
    QCOMPARE(rows(w).size(), 2);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from zdban")).toInt(), 2);

    p.prompter.answerYes();
    w.menuzd(3);
    QCOMPARE(p.prompter.last(), question);
    QCOMPARE(rows(w).size(), 1);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from zdban where banid=?"), {used}).toInt(), 0);

    // A class no condition takes is asked about as before.
    w.lv->setCurrentItem(w.lv->topLevelItem(0));
    p.prompter.answerNo();
    w.menuzd(3);
    QCOMPARE(p.prompter.last(), QStringLiteral("您确定要删除此条记录吗？"));
    QCOMPARE(rows(w).size(), 1);
}

// Rows that only placed lessons name (their conditions name none of them): two lessons in one timetable and
// one in another hold the room, teacher, class and course.
void tst_zdwindow::deleteCountsPlacedLessons_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("table");
    for (const auto &[position, table] :
         {std::pair{2, "zdteacher"}, std::pair{3, "zdban"}, std::pair{4, "zdlesson"}, std::pair{6, "zdroom"}})
        QTest::newRow(table) << position << QString::fromLatin1(table);
}

void tst_zdwindow::deleteCountsPlacedLessons()
{
    QFETCH(int, position);
    QFETCH(QString, table);
    TempProgram p;
    const int area = testing::addArea(p, QStringLiteral("北区"));
    const int part = testing::addPart(p, QStringLiteral("计算机系"), area);
    testing::LessonRow l;
    l.bans = ":" + QString::number(testing::addClass(p, QStringLiteral("计01"), 20, 20, part)) + ":";
    l.jsid = testing::addTeacher(p, QStringLiteral("张三"), part);
    l.kid = testing::addCourse(p, QStringLiteral("数据结构"), part);
    l.roomid = testing::addRoom(p, QStringLiteral("101"), 60, area, testing::addRoomType(p, "多媒体"));
    l.flag = true;
    l.xq = 1;
    for (int lessons : {2, 1}) {
        p.addTimetable();
        testing::ConditionRow r;
        r.bans = QStringLiteral(":99:");
        l.conaid = testing::addCondition(p, r);
        for (l.jieno = 1; l.jieno <= 2 * lessons; l.jieno += 2)
            testing::addLesson(p, l);
    }
    frmzd w(p.st);
    w.chooseKind(position);
    w.lv->setCurrentItem(w.lv->topLevelItem(0));
    p.prompter.answerNo();
    w.menuzd(3);
    QCOMPARE(p.prompter.texts(),
             QStringList{
                 QStringLiteral("有3个条件和课用到此%1，删除后这些条件和课将无法正确显示，您确定要删除吗？")
                     .arg(w.List1->currentItem()->text())});
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 1);
}

void tst_zdwindow::failedWriteLeavesWindow()
{
    TempProgram p;
    testing::addArea(p, QStringLiteral("东区"));
    frmzd w(p.st);
    w.lv->setCurrentItem(w.lv->topLevelItem(0));
    p.exec(
        QStringLiteral("create trigger refuse before update on zdarea begin select raise(abort, 'no'); end"));
    w.menuzd(2);
    type(w, 0, QStringLiteral("西区"));
    w.cmd(0);
    QCOMPARE(p.prompter.texts().size(), 1);
    QVERIFY(p.prompter.last().contains(QStringLiteral("no")));
    QVERIFY(w.frameShown());
    QCOMPARE(w.cmdButton[0]->text(), QStringLiteral("修改"));
    QCOMPARE(w.Combo1[0]->currentText(), QStringLiteral("西区"));
    QCOMPARE(rows(w), QStringList{"东区"});

    p.exec(
        QStringLiteral("create trigger keep before delete on zdarea begin select raise(abort, 'kept'); end"));
    w.cmd(1);
    p.prompter.answerYes();
    w.menuzd(3);
    QVERIFY(p.prompter.last().contains(QStringLiteral("kept")));
    QCOMPARE(rows(w), QStringList{"东区"});
}

void tst_zdwindow::print()
{
    TempProgram p;
    RecordingViewer viewer;
    p.st.textviewer = &viewer;
    frmzd w(p.st);
    w.resize(1000, 600);
    w.curprint();
    QCOMPARE(p.prompter.last(), QStringLiteral("没有需要列印的字典内容！"));
    QVERIFY(viewer.shown.isEmpty());

    testing::addRoomType(p, QStringLiteral("多媒体"));
    w.chooseKind(5);
    w.curprint();
    QCOMPARE(viewer.shown.size(), 1);
    QCOMPARE(viewer.titles, QStringList{QStringLiteral("字典：课室类型")});
    const QStringList lines = viewer.shown.first().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), QStringLiteral("字典：课室类型"));
    QCOMPARE(lines.value(1), QString(10, QChar(0x2014)));
    dictionary::PrintColumn col{QStringLiteral("类别名称"), w.lv->columnWidth(0) * 15};
    QCOMPARE(lines.value(2), dictionary::headerLine({col}));
    QCOMPARE(lines.value(4), dictionary::itemLine({col}, {QStringLiteral("多媒体")}));
}

void tst_zdwindow::splitterDrag()
{
    TempProgram p;
    frmzd w(p.st);
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *bar = w.findChild<QWidget *>(QStringLiteral("Splitter"));
    QVERIFY(bar);
    QCOMPARE(w.list1Width(), 2175);
    // The bar's left edge jumps to the pointer on every move, so the release comes at its left edge.
    auto drag = [&](int dx) {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(0, 5));
        QTest::mouseMove(bar, QPoint(dx, 5));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(0, 5));
    };
    // Within the limits the kind list ends where the bar was released; the row list follows the bar.
    const int left = bar->x();
    drag(100);
    QCOMPARE(bar->x(), left + 100);
    QCOMPARE(w.list1Width(), (left + 100) * 15 - 49);
    QCOMPARE(w.lv->x(), bar->x() + bar->width());
    // Beyond the left edge the kind list keeps 60 twips; beyond the right edge it leaves 60 twips.
    drag(-2000);
    QCOMPARE(w.list1Width(), 60);
    drag(3000);
    QCOMPARE(w.list1Width(), 1000 * 15 - 60);
    QVERIFY(w.lv->width() >= 0);
    // Resizing keeps the kind list's width.
    drag(-3000);
    w.resize(900, 500);
    QCOMPARE(w.list1Width(), 60);
}

void tst_zdwindow::mainWindow()
{
    TempProgram p;
    RecordingViewer viewer;
    p.st.textviewer = &viewer;
    testing::addArea(p, QStringLiteral("东区"));
    shell::Services s;
    dictionary::install(s);
    shell::MDIForm1 f(p.st, s);
    f.show();

    const int band = f.tb()->bandPosition(QStringLiteral("PopupWindow"));
    f.toolClick(ToolId::Dictionary);
    QVERIFY(f.isOpen(shell::Child::Dictionary));
    QCOMPARE(f.indicator(), QStringLiteral("当前[字典项]"));
    QVERIFY(f.tb()->tool(band, 3)->isVisible());
    QVERIFY(f.tb()->tool(band, 3)->isChecked());

    f.toolClick(ToolId::Indicator); // print the current window
    QCOMPARE(viewer.shown.size(), 1);

    f.closeChild(shell::Child::Dictionary);
    QVERIFY(!f.isOpen(shell::Child::Dictionary));
    QVERIFY(!f.tb()->tool(band, 3)->isVisible());
    QCOMPARE(f.indicator(), QStringLiteral("当前[字典项]"));
    f.toolClick(ToolId::PrintOut); // the indicator names a window that is closed: nothing is printed
    QCOMPARE(viewer.shown.size(), 1);

    f.toolClick(ToolId::WindowDictionary);
    QVERIFY(f.isOpen(shell::Child::Dictionary));
}

QTEST_MAIN(tst_zdwindow)
#include "tst_zdwindow.moc"
