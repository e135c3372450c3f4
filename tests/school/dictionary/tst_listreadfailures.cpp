// The condition and lesson lists, the dictionary window, the condition forms, the group member editor, the
// statistics and the timetable list of both programs while another connection holds the data file: each
// waits for it once, says once why it could not read and what it did not do, lists nothing in place of what
// it could not read, and no command acts on (or writes over) a row it could not read.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "conditions/ui/djconopen.h"
#include "conditions/ui/frmdjcon.h"
#include "conditions/ui/nameditems.h"
#include "dictionary/conditionlistvariant.h"
#include "dictionary/ui/dictionaryinstall.h"
#include "dictionary/ui/frmcondition.h"
#include "dictionary/ui/frmzd.h"
#include "school/dictionary/schoolconditionlist.h"
#include "school/dictionary/schoolkinds.h"
#include "school/dictionary/ui/frmzdschool.h"
#include "school/dictionary/ui/frmzdz.h"
#include "school/dictionary/ui/schooldictionaryinstall.h"
#include "school/dictionary/ui/schoolfrmdjcon.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/services.h"
#include "shell/ui/info.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/openkcb.h"
#include "shell/ui/shellinstall.h"
#include "shell/ui/shownifread.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// A decomposed timetable with one condition and its lesson.
struct Fixture {
    // The school fixture builds its program with the school edition and the university one passes
    // none; both then get the same timetable, condition and lesson, so each case starts from the
    // same rows in either program.
    explicit Fixture(bool school) : school(school), p(true, school ? &school::odrixEdition() : nullptr)
    {
        // The condition and lesson inserts below go into the tables that p.st names once this
        // timetable exists.
        p.addTimetable(QStringLiteral("秋季"), 4, 4, 0, 18, 1);
        // One condition row for class id 1 and course id 1, with '2' in its first pattern field
        // and blanks in the other two.
        p.exec(QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,"
                              "roomc,times) values (1,':1:','一班',1,'语文',1,'张三','2',' ',' ','C','','C')")
                   .arg(p.st.cona()));
        // The single lesson row of that condition, tied to it by conaid 1, two periods long (js
        // 2), flag 0 and with no place given.
        p.exec(
            QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                           "times,flag) values (1,1,':1:','一班',1,'语文',1,'张三',2,0,'C','','C',0)")
                .arg(p.st.conb()));
    }
    // The window gets the condition list variant of the fixture's program; its openEntry hook only
    // counts calls, so a case can check that no command opened an entry while the file was held.
    std::unique_ptr<dictionary::frmcondition> list()
    {
        auto w = std::make_unique<dictionary::frmcondition>(
            nullptr, p.st, nullptr, school ? school::conditionList() : dictionary::universityConditionList());
        w->openEntry = [this](int, int, int) { ++entries; };
        return w;
    }
    // The classes 一班 (1) and 二班 (2); the school's class groups 初一 (members :1:) and 初二 (:2:); the
    // university's department of the classes with its area, and the course and teacher of the condition.
    void dictionary()
    {
        // School groups list their members in the same ':id:' form as the bans column; the early
        // return keeps the university dictionary out.
        if (school) {
            p.exec(QStringLiteral("insert into zdban (name) values ('一班'),('二班')"));
            p.exec(QStringLiteral("insert into zdpart (name,member) values ('初一',':1:'),('初二',':2:')"));
            return;
        }
        // The university chain is built bottom-up: an area, a department in it, then both classes,
        // the course and the teacher under that department.
        const int dept =
            testing::addPart(p, QStringLiteral("中文系"), testing::addArea(p, QStringLiteral("北区")));
        testing::addClass(p, QStringLiteral("一班"), 20, 20, dept);
        testing::addClass(p, QStringLiteral("二班"), 20, 20, dept);
        testing::addCourse(p, QStringLiteral("语文"), dept);
        testing::addTeacher(p, QStringLiteral("张三"), dept);
        // With no where clause, every lesson row takes area id 1 and its name.
        p.exec(QStringLiteral("update %1 set qyid=1,area='北区'").arg(p.st.conb()));
    }
    // Opens the condition form of the program in mode djmode; true when it was shown (it is closed at once).
    bool conditionFormShown(int djmode, int djid);
    bool school;
    TempProgram p;
    // Counts calls of the window's openEntry hook; saysWhyOnceAndListsNothing expects zero.
    int entries = 0;
};

// Runs open, closing at once any modal dialog it shows; true when one was shown.
bool showsDialog(const std::function<void()> &open)
{
    // The timer is not single-shot, so it fires on each pass of any event loop open() enters,
    // including a modal exec; if open() runs no event loop, nothing is closed and false comes
    // back.
    bool shown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Ticks before a dialog is up find no modal QDialog and do nothing; the first that finds
        // one records it and rejects it, which ends that exec.
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            d->reject();
        }
    });
    // Started before open() because open() may block inside exec until the dialog is rejected; the
    // timer stops when closer goes out of scope.
    closer.start(0);
    open();
    return shown;
}

// The university form is reached through conditions::openConditionForm and the school form is
// built and executed directly; showsDialog rejects either at once, so only whether it appeared
// comes back.
bool Fixture::conditionFormShown(int djmode, int djid)
{
    return showsDialog([&] {
        if (!school) {
            conditions::openConditionForm(p.st, nullptr, djmode, djid, 0, nullptr, nullptr);
            return;
        }
        school::frmdjcon d(p.st, djmode, djid, 0, nullptr);
        d.exec();
    });
}

// Each row becomes its text followed by its Qt::CheckState number, e.g. a ticked 一班 gives "一班2"
// and an unticked one "一班0", so a compare catches changed rows and changed ticks.
QStringList texts(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text() + QString::number(l->item(i)->checkState());
    return out;
}

// Readies what it needs, runs the command while another connection holds the data file, and hands back
// the lead of the message it must show.
using Case = std::function<QString(Fixture &f)>;

// The lesson list command index with the first lesson of the first condition listed and chosen.
Case lessonCommand(int index, const QString &lead)
{
    // The lessons of the condition at lv1 row 1 are listed and the first picked before the lock,
    // so the only read that fails is the command's own.
    return [=](Fixture &f) {
        auto w = f.list();
        w->lv1_ItemClick(w->lv1->topLevelItem(1));
        w->lv2->setCurrentItem(w->lv2->topLevelItem(0));
        const int before = w->lv2->topLevelItemCount();
        {
            LockedElsewhere lock(f.p);
            w->mcon2_Click(index);
        }
        // QCOMPARE and QVERIFY return from the function they stand in, which must return void; the
        // lambda called at once gives them one, and the failure it records is seen by
        // QTest::currentTestFailed in the caller.
        [&] { QCOMPARE(w->lv2->topLevelItemCount(), before); }();
        return lead;
    };
}

// Built once on first call; each value runs its command under the lock and returns the lead that
// saysWhyOnceAndListsNothing joins to LockedElsewhere::reason() to form the one message expected.
const QMap<QString, Case> &cases()
{
    static const QMap<QString, Case> all = {
        {QStringLiteral("condition list"),
         [](Fixture &f) {
             // The lock comes before the window exists, so its first read of the conditions
             // already fails.
             LockedElsewhere lock(f.p);
             // release hands the new window to shownIfRead, and the unique_ptr owns whatever
             // pointer comes back; under the lock it must be null.
             const std::unique_ptr<dictionary::frmcondition> w(shell::shownIfRead(f.list().release()));
             [&] { QVERIFY(!w); }();
             return QStringLiteral("读取条件失败，没有列出条件：");
         }},
        {QStringLiteral("lessons of a condition"),
         [](Fixture &f) {
             auto w = f.list();
             // Unlocked, this fills lv2 with the one lesson of the condition at row 1.
             w->lv1_ItemClick(w->lv1->topLevelItem(1));
             {
                 LockedElsewhere lock(f.p);
                 w->lv1_ItemClick(w->lv1->topLevelItem(0));
             }
             // The click under the lock must leave that earlier lesson listed rather than an empty
             // or partial list.
             [&] { QCOMPARE(w->lv2->topLevelItemCount(), 1); }();
             return QStringLiteral("读取课程失败，没有列出课程：");
         }},
        {QStringLiteral("every lesson"), lessonCommand(4, QStringLiteral("读取课程失败，没有列出课程："))},
        {QStringLiteral("lesson opened"), lessonCommand(0, QStringLiteral("读取课程失败，没有执行："))},
        {QStringLiteral("lesson deleted"), lessonCommand(1, QStringLiteral("读取课程失败，没有执行："))},
        {QStringLiteral("dictionary kind"),
         [](Fixture &f) {
             // The school window is handled through its dictionary::frmzd base; show() gives the
             // list real geometry, which visualItemRect and the mouse click below need.
             std::unique_ptr<dictionary::frmzd> w(f.school ? new school::frmzd(f.p.st)
                                                           : new dictionary::frmzd(f.p.st));
             w->show();
             w->chooseKind(1);
             const QString kind = w->List1->currentItem()->text();
             const int rows = w->lv->topLevelItemCount();
             {
                 // Clicked: the kind it could not list is not left highlighted.
                 LockedElsewhere lock(f.p);
                 // A real mouse click rather than chooseKind, so the selection the list view moves
                 // by itself is checked too.
                 QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {},
                                   w->List1->visualItemRect(w->List1->item(2)).center());
             }
             [&] {
                 QCOMPARE(w->List1->currentItem()->text(), kind);
                 // Exactly one item stays selected, and it is the current one, the kind still
                 // listed.
                 QCOMPARE(w->List1->selectedItems(), QList<QListWidgetItem *>{w->List1->currentItem()});
                 QCOMPARE(w->lv->topLevelItemCount(), rows);
             }();
             // Chosen after the lock is gone only to read the caption of the clicked kind, which
             // the expected message names.
             w->chooseKind(2);
             return QStringLiteral("读取%1失败，没有列出%1：").arg(w->List1->currentItem()->text());
         }},
        {QStringLiteral("dictionary window"),
         [](Fixture &f) {
             shell::Services services;
             // Services get the shell's installers and the dictionary installer of the fixture's
             // program before the frame is built on them.
             shell::install(services);
             if (f.school)
                 school::installDictionary(services);
             else
                 dictionary::install(services);
             shell::MDIForm1 frame(f.p.st, services);
             frame.show();
             // Held until the case returns, so reads the window makes during processEvents fail
             // too.
             LockedElsewhere lock(f.p);
             const shell::MdiChild *w = frame.openChild(shell::Child::Dictionary);
             QCoreApplication::processEvents();
             [&] { QVERIFY(!w); }();
             // The expected message names the caption of the first entry of the program's kind
             // list.
             return QStringLiteral("读取%1失败，没有打开字典维护：")
                 .arg(f.school ? school::zdkinds().first().caption : dictionary::zdkinds().first().caption);
         }},
        {QStringLiteral("condition form"),
         [](Fixture &f) {
             f.dictionary();
             LockedElsewhere lock(f.p);
             const bool shown = f.conditionFormShown(1, 0);
             [&] { QVERIFY(!shown); }();
             return QStringLiteral("读取字典失败，没有打开登记课程条件：");
         }},
        {QStringLiteral("lesson changed"),
         [](Fixture &f) {
             f.dictionary();
             // The form is loaded unlocked in mode 3 on lesson 1, and the whole lesson table is
             // captured so any write by the failed command would show.
             conditions::frmdjcon form(f.p.st);
             form.djmode = 3;
             form.djid = 1;
             form.Form_Load();
             const QString before = rowsOf(f.p, QStringLiteral("select * from %1").arg(f.p.st.conb()));
             {
                 LockedElsewhere lock(f.p);
                 form.cmd_Click(0);
             }
             [&] {
                 QVERIFY(!form.unloaded());
                 QCOMPARE(rowsOf(f.p, QStringLiteral("select * from %1").arg(f.p.st.conb())), before);
             }();
             return QStringLiteral("读取课程失败，没有修改：");
         }},
        {QStringLiteral("class group chosen"),
         [](Fixture &f) {
             f.dictionary();
             school::frmdjcon d(f.p.st, 1, 0, 0, nullptr);
             // Row 1 is ticked first so the comparison below also proves that a failed group
             // choice keeps the user's ticks.
             d.List1->item(1)->setCheckState(Qt::Checked);
             const QStringList shown = texts(d.List1);
             {
                 LockedElsewhere lock(f.p);
                 d.Combo1[0]->setCurrentIndex(1);
                 d.chooseGroup(1);
             }
             [&] {
                 QCOMPARE(d.Combo1[0]->currentIndex(), 0);
                 QCOMPARE(texts(d.List1), shown);
             }();
             return QStringLiteral("读取班组的班别失败，没有列出班别：");
         }},
        {QStringLiteral("group members chosen"),
         [](Fixture &f) {
             f.dictionary();
             school::frmzdz d(f.p.st, 1, 1); // 初一
             const int second = d.Combo1->findText(QStringLiteral("初二"));
             {
                 LockedElsewhere lock(f.p);
                 // Choosing another group under the lock must leave the editor on 初一, its id and
                 // its one member.
                 d.Combo1->setCurrentIndex(second);
                 d.chooseGroup(second);
             }
             [&] {
                 QCOMPARE(d.Combo1->currentText(), QStringLiteral("初一"));
                 QCOMPARE(d.curzuid(), 1);
                 QCOMPARE(d.List1[0]->count(), 1);
             }();
             // An add after it goes to the group shown, never over the members that were not read.
             for (int i = 0; i < d.List1[1]->count(); ++i)
                 d.List1[1]->item(i)->setSelected(d.List1[1]->item(i)->text() == QStringLiteral("一班"));
             // Run unlocked after the failed choice; the check below proves group 2 kept exactly
             // ':2:'.
             d.cmdsel(0);
             [&] {
                 QCOMPARE(f.p.db.scalar(QStringLiteral("select member from zdpart where xbid=2")).toString(),
                          QStringLiteral(":2:"));
             }();
             return QStringLiteral("读取组成员失败，没有列出组成员：");
         }},
        {QStringLiteral("group member editor"),
         [](Fixture &f) {
             f.dictionary();
             LockedElsewhere lock(f.p);
             // Built and executed inside showsDialog so a dialog that did appear is closed instead
             // of waiting for the user.
             const bool shown = showsDialog([&] {
                 school::frmzdz d(f.p.st, 1, 1);
                 d.exec();
             });
             [&] { QVERIFY(!shown); }();
             return QStringLiteral("读取字典失败，没有打开班别组成员管理：");
         }},
        {QStringLiteral("statistics"),
         [](Fixture &f) {
             shell::info d(f.p.st);
             // Set before load so load reads the statistics; the case checks only the message and
             // the single wait.
             d.infomode = shell::InfoMode::Statistics;
             LockedElsewhere lock(f.p);
             d.load();
             return QStringLiteral("读取课表的统计数据失败，没有统计：");
         }},
        {QStringLiteral("timetable list"),
         [](Fixture &f) {
             shell::openkcb d(f.p.st);
             LockedElsewhere lock(f.p);
             const int answer = d.exec(); // not shown: it would wait for the user
             [&] { QCOMPARE(answer, int(QDialog::Rejected)); }();
             return QStringLiteral("读取课表的目录失败，没有列出课表：");
         }},
        {QStringLiteral("timetable opened"),
         [](Fixture &f) {
             shell::openkcb d(f.p.st);
             // Listed unlocked; kbtitle is then cleared so a title written by an opening that went
             // through would show.
             d.load();
             const QString title = f.p.st.kbtitle;
             f.p.st.kbtitle.clear();
             LockedElsewhere lock(f.p);
             d.cmdClick(0);
             [&] {
                 QVERIFY(f.p.st.kbtitle.isEmpty());
                 QVERIFY(!d.isVisible());
             }();
             return QStringLiteral("读取课表失败，没有打开课表：");
         }},
    };
    return all;
}

// The cases of one program only.
const QMap<QString, bool> &onlyIn()
{
    // value(name, school) yields school itself for names not listed, so those cases run in both
    // programs, while "lesson changed", mapped to false, is skipped when school is true.
    static const QMap<QString, bool> school = {{QStringLiteral("lesson changed"), false},
                                               {QStringLiteral("class group chosen"), true},
                                               {QStringLiteral("group members chosen"), true},
                                               {QStringLiteral("group member editor"), true}};
    return school;
}

} // namespace

class tst_listreadfailures : public QObject
{
    Q_OBJECT
  private slots:
    void saysWhyOnceAndListsNothing_data();
    void saysWhyOnceAndListsNothing();
    void tableThatCannotBeRead_data();
    void tableThatCannotBeRead();
};

void tst_listreadfailures::saysWhyOnceAndListsNothing_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<QString>("command");
    for (const bool school : {false, true})
        for (const QString &name : cases().keys())
            if (onlyIn().value(name, school) == school)
                QTest::addRow("%s, %s", school ? "odrix" : "ulvix", qPrintable(name)) << school << name;
}

void tst_listreadfailures::saysWhyOnceAndListsNothing()
{
    QFETCH(bool, school);
    QFETCH(QString, command);
    Fixture f(school);
    // Cleared so messages from building the fixture do not count.
    f.p.prompter.clear();
    // A baseline, since the fixture's own statements may already have waited.
    const int waits = f.p.db.busyWaits();
    const QString lead = cases().value(command)(f);
    // A failed check inside the case is already recorded; returning avoids piling on failures that
    // follow from it.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(f.p.prompter.texts(), QStringList{lead + LockedElsewhere::reason()});
    QCOMPARE(f.entries, 0);
    // One action: it waited for the held file once.
    QCOMPARE(f.p.db.busyWaits() - waits, 1);
}

// A read that fails for another reason than a lock (here a table that is gone) while the rest reads: the
// condition forms do not open on a stored row they could not read, and a class whose area could not be read
// is not added.
void tst_listreadfailures::tableThatCannotBeRead_data()
{
    // djmode picks the path: 2 and 3 open the condition form on stored row 1 after its condition
    // or lesson table is dropped, and 1 adds a class in the university form after the area table
    // is dropped.
    QTest::addColumn<bool>("school");
    QTest::addColumn<int>("djmode");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("lead");
    for (const bool school : {false, true}) {
        const char *program = school ? "odrix" : "ulvix";
        QTest::addRow("%s, condition", program)
            << school << 2 << "cona1" << QStringLiteral("读取条件失败，没有打开登记课程条件：");
        QTest::addRow("%s, lesson", program)
            << school << 3 << "conb1" << QStringLiteral("读取课程失败，没有打开登记课程条件：");
    }
    QTest::addRow("ulvix, area of a class added")
        << false << 1 << "zdarea" << QStringLiteral("读取字典失败，没有加入班别：");
}

void tst_listreadfailures::tableThatCannotBeRead()
{
    QFETCH(bool, school);
    QFETCH(int, djmode);
    QFETCH(QString, table);
    QFETCH(QString, lead);
    Fixture f(school);
    f.dictionary();
    f.p.prompter.clear();
    if (djmode > 1) {
        f.p.exec(QStringLiteral("drop table ") + table);
        QVERIFY(!f.conditionFormShown(djmode, 1));
    } else {
        conditions::frmdjcon form(f.p.st);
        // Loaded while the area table still exists, so only the add that follows meets the dropped
        // table.
        form.Form_Load();
        f.p.exec(QStringLiteral("drop table ") + table);
        form.tw_NodeClick(conditions::frmdjcon::nodeByKey(form.tw, QStringLiteral("B1")));
        form.cmdban_Click(0);
        QCOMPARE(form.List1->count(), 0);
    }
    QCOMPARE(f.p.prompter.texts().size(), 1);
    // The message must begin with the lead followed by the database's own "no such table" error;
    // QVERIFY2 prints the text when it does not.
    QVERIFY2(f.p.prompter.texts().first().startsWith(lead + QStringLiteral("no such table")),
             qPrintable(f.p.prompter.texts().first()));
}

QTEST_MAIN(tst_listreadfailures)
#include "tst_listreadfailures.moc"
