// The condition and lesson lists, the statistics and the timetable list of both programs while another
// connection holds the data file: each says once why it could not read and what it did not do, lists
// nothing in place of what it could not read, and no command acts on a row it could not read.
#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "dictionary/conditionlistvariant.h"
#include "dictionary/ui/frmcondition.h"
#include "dictionary/ui/frmzd.h"
#include "school/dictionary/schoolconditionlist.h"
#include "school/dictionary/ui/frmzdschool.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/ui/info.h"
#include "shell/ui/openkcb.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// A decomposed timetable with one condition and its lesson.
struct Fixture {
    explicit Fixture(bool school) : school(school), p(true, school ? &school::odrixEdition() : nullptr)
    {
        p.addTimetable(QStringLiteral("秋季"), 4, 4, 0, 18, 1);
        p.exec(QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,rooms,"
                              "roomc,times) values (1,':1:','一班',1,'语文',1,'张三','2',' ',' ','C','','C')")
                   .arg(p.st.cona()));
        p.exec(
            QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
                           "times,flag) values (1,1,':1:','一班',1,'语文',1,'张三',2,0,'C','','C',0)")
                .arg(p.st.conb()));
    }
    std::unique_ptr<dictionary::frmcondition> list()
    {
        auto w = std::make_unique<dictionary::frmcondition>(
            nullptr, p.st, nullptr, school ? school::conditionList() : dictionary::universityConditionList());
        w->openEntry = [this](int, int, int) { ++entries; };
        return w;
    }
    bool school;
    TempProgram p;
    int entries = 0;
};

// Readies what it needs, runs the command while another connection holds the data file, and hands back
// the lead of the message it must show.
using Case = std::function<QString(Fixture &f)>;

// The lesson list command index with the first lesson of the first condition listed and chosen.
Case lessonCommand(int index, const QString &lead)
{
    return [=](Fixture &f) {
        auto w = f.list();
        w->lv1_ItemClick(w->lv1->topLevelItem(1));
        w->lv2->setCurrentItem(w->lv2->topLevelItem(0));
        const int before = w->lv2->topLevelItemCount();
        {
            LockedElsewhere lock(f.p);
            w->mcon2_Click(index);
        }
        [&] { QCOMPARE(w->lv2->topLevelItemCount(), before); }();
        return lead;
    };
}

const QMap<QString, Case> &cases()
{
    static const QMap<QString, Case> all = {
        {QStringLiteral("condition list"),
         [](Fixture &f) {
             LockedElsewhere lock(f.p);
             const std::unique_ptr<dictionary::frmcondition> w(dictionary::shownIfRead(f.list().release()));
             [&] { QVERIFY(!w); }();
             return QStringLiteral("读取条件失败，没有列出条件：");
         }},
        {QStringLiteral("lessons of a condition"),
         [](Fixture &f) {
             auto w = f.list();
             w->lv1_ItemClick(w->lv1->topLevelItem(1));
             {
                 LockedElsewhere lock(f.p);
                 w->lv1_ItemClick(w->lv1->topLevelItem(0));
             }
             [&] { QCOMPARE(w->lv2->topLevelItemCount(), 1); }();
             return QStringLiteral("读取课程失败，没有列出课程：");
         }},
        {QStringLiteral("every lesson"), lessonCommand(4, QStringLiteral("读取课程失败，没有列出课程："))},
        {QStringLiteral("lesson opened"), lessonCommand(0, QStringLiteral("读取课程失败，没有执行："))},
        {QStringLiteral("lesson deleted"), lessonCommand(1, QStringLiteral("读取课程失败，没有执行："))},
        {QStringLiteral("dictionary kind"),
         [](Fixture &f) {
             std::unique_ptr<dictionary::frmzd> w(f.school ? new school::frmzd(f.p.st)
                                                           : new dictionary::frmzd(f.p.st));
             w->chooseKind(1);
             const QString kind = w->List1->currentItem()->text();
             const int rows = w->lv->topLevelItemCount();
             {
                 LockedElsewhere lock(f.p);
                 w->chooseKind(2);
             }
             [&] {
                 QCOMPARE(w->List1->currentItem()->text(), kind);
                 QCOMPARE(w->lv->topLevelItemCount(), rows);
             }();
             w->chooseKind(2);
             return QStringLiteral("读取%1失败，没有列出%1：").arg(w->List1->currentItem()->text());
         }},
        {QStringLiteral("statistics"),
         [](Fixture &f) {
             shell::info d(f.p.st);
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

} // namespace

class tst_listreadfailures : public QObject
{
    Q_OBJECT
  private slots:
    void saysWhyOnceAndListsNothing_data();
    void saysWhyOnceAndListsNothing();
};

void tst_listreadfailures::saysWhyOnceAndListsNothing_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<QString>("command");
    for (const bool school : {false, true})
        for (const QString &name : cases().keys())
            QTest::addRow("%s, %s", school ? "odrix" : "ulvix", qPrintable(name)) << school << name;
}

void tst_listreadfailures::saysWhyOnceAndListsNothing()
{
    QFETCH(bool, school);
    QFETCH(QString, command);
    Fixture f(school);
    f.p.prompter.clear();
    const QString lead = cases().value(command)(f);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(f.p.prompter.texts(), QStringList{lead + LockedElsewhere::reason()});
    QCOMPARE(f.entries, 0);
}

QTEST_MAIN(tst_listreadfailures)
#include "tst_listreadfailures.moc"
