// Period search: the period text, the test of classes, teachers and rooms, the window's flow, sorting and
// the text output.
#include <QtTest>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>

#include "dictionary/listprint.h"
#include "engine/slotcode.h"
#include "reports/findkssearch.h"
#include "reports/findquery.h"
#include "reports/ui/findks.h"
#include "shell/weekshape.h"
#include "support/builders.h"
#include "support/radioclicks.h"
#include "support/recordingviewer.h"
#include "support/tempprogram.h"

using namespace testing;
using reports::KsSlots;

namespace
{
using testing::RecordingViewer;

QString codes(std::initializer_list<std::pair<int, int>> list)
{
    QString s;
    for (auto [d, p] : list)
        s += engine::slotcode(d, p);
    return s;
}
} // namespace

class TestFindks : public QObject
{
    Q_OBJECT

    struct Fixture {
        int dept = 0, other = 0;
        int busy = 0, free = 0, unplaced = 0, orphan = 0, eleven = 0;
        int teacher = 0, room = 0;
    };
    // Classes: busy (Monday periods 2-4), free, unplaced (a lesson not placed), orphan (no department),
    // and class 11 of the other department on Tuesday.
    static Fixture fixture(TempProgram &p)
    {
        Fixture f;
        p.addTimetable(QStringLiteral("t"), 4, 3, 0, 18, 2);
        f.dept = addPart(p, QStringLiteral("数学系"));
        f.other = addPart(p, QStringLiteral("物理系"));
        f.busy = addClass(p, QStringLiteral("甲班"), 20, 20, f.dept);
        f.free = addClass(p, QStringLiteral("乙班"), 20, 20, f.dept);
        f.unplaced = addClass(p, QStringLiteral("丙班"), 20, 20, f.dept);
        f.orphan = addClass(p, QStringLiteral("丁班"), 20, 20, 99);
        for (int i = 5; i <= 10; ++i)
            addClass(p, QStringLiteral("班%1").arg(i), 20, 20, f.other);
        f.eleven = addClass(p, QStringLiteral("十一班"), 20, 20, f.other);
        f.teacher = addTeacher(p, QStringLiteral("张三"), f.dept);
        const int area = addArea(p, QStringLiteral("东区"));
        const int type = addRoomType(p, QStringLiteral("多媒体"));
        f.room = addRoom(p, QStringLiteral("101"), 60, area, type);
        addRoom(p, QStringLiteral("102"), 60, area, type);
        LessonRow l;
        l.bans = QStringLiteral(":%1:").arg(f.busy);
        l.jsid = f.teacher;
        l.roomid = f.room;
        l.flag = true;
        l.xq = 1;
        l.jieno = 2;
        l.js = 3;
        addLesson(p, l);
        l.bans = QStringLiteral(":%1:").arg(f.unplaced);
        l.jsid = 0;
        l.roomid = 0;
        l.flag = false;
        addLesson(p, l);
        l.bans = QStringLiteral(":%1:").arg(f.eleven);
        l.flag = true;
        l.xq = 2;
        l.jieno = 1;
        l.js = 1;
        addLesson(p, l);
        return f;
    }
    static QList<int> ids(const QList<reports::KsItem> &items)
    {
        QList<int> out;
        for (const auto &i : items)
            out << i.id;
        return out;
    }

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void parse_data();
    void parse();
    void characters();
    void search_data();
    void search();
    void searchBeyondTheWeek();
    void outsideTheWeek_data();
    void outsideTheWeek();
    void failedRead();
    void kindsAndFilter();
    void output();
    void windowFlow();
    void windowSortAndOutput();
    void startFollowsTheSearchNotTheCaption();
    void radioSets();
};

void TestFindks::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("d");
    QTest::addColumn<double>("p");
    QTest::addColumn<QString>("slots");
    const int none = KsSlots::None, day = KsSlots::Day, per = KsSlots::Period, range = KsSlots::Range;
    QTest::newRow("1") << "1" << day << 1 << 0.0 << "";
    QTest::newRow("1.*") << "1.*" << day << 1 << 0.0 << "";
    QTest::newRow("8") << "8" << day << 8 << 0.0 << "";
    QTest::newRow(" 1.3 ") << " 1.3 " << per << 1 << 3.0 << "";
    QTest::newRow("1.17") << "1.17" << per << 1 << 17.0 << "";
    QTest::newRow("1.03") << "1.03" << per << 1 << 3.0 << "";
    QTest::newRow("1.3*") << "1.3*" << per << 1 << 3.0 << "";
    for (const char *bad :
         {"0", ".", "*", "-", "12", "1.", "1.0", "12.3", "1.3-2", "1.3-2.4-5", "3.2-1.4", "1.5-1.3"})
        QTest::newRow(bad) << bad << none << 0 << 0.0 << "";
    QTest::newRow("1.3-1.3") << "1.3-1.3" << range << 0 << 0.0 << codes({{1, 3}});
    QTest::newRow("1.10-1.11, after the day's 7 periods") << "1.10-1.11" << range << 0 << 0.0 << "";
    QTest::newRow("1.*-2.3")
        << "1.*-2.3" << range << 0 << 0.0
        << codes({{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 1}, {2, 2}, {2, 3}});
    QTest::newRow("1.3-2.*") << "1.3-2.*" << range << 0 << 0.0
                             << codes({{1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}});
    QTest::newRow("1.6-3.1")
        << "1.6-3.1" << range << 0 << 0.0
        << codes({{1, 6}, {1, 7}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 1}});
    // Periods after the day's last and weekdays after Sunday ask nothing more, whatever the numbers.
    const QString monday3to7 = codes({{1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}});
    QTest::newRow("1.3-1.9999999") << "1.3-1.9999999" << range << 0 << 0.0 << monday3to7;
    QTest::newRow("400 nines") << QStringLiteral("1.3-1.") + QString(400, u'9') << range << 0 << 0.0
                               << monday3to7;
    QTest::newRow("a long text") << QStringLiteral("1.3-1.") + QString(200000, u'8') << range << 0 << 0.0
                                 << monday3to7;
    QTest::newRow("huge first period") << QStringLiteral("1.") + QString(30, u'9') + QStringLiteral("-2.1")
                                       << range << 0 << 0.0 << codes({{2, 1}});
    QTest::newRow("9.1-9.5 asks no slot of the week") << "9.1-9.5" << range << 0 << 0.0 << "";
    QTest::newRow("8.1-9.2") << "8.1-9.2" << range << 0 << 0.0 << "";
    QTest::newRow("1.9-1.8 beyond the day, still backwards") << "1.9-1.8" << none << 0 << 0.0 << "";
    QTest::newRow("a huge period") << QStringLiteral("1.") + QString(400, u'9') << per << 1
                                   << std::numeric_limits<double>::max() << "";
}

void TestFindks::parse()
{
    QFETCH(QString, text);
    const KsSlots s = reports::parseKsinput(text, 7);
    QTEST(int(s.form), "form");
    QVERIFY(s.codes.size() <= 2 * 7 * 8); // a week of slots, period 0 included, at most
    if (s.form == KsSlots::Range) {
        QTEST(s.codes, "slots");
    } else if (s.form != KsSlots::None) {
        QTEST(s.d, "d");
        QTEST(s.p, "p");
    }
}

void TestFindks::characters()
{
    // Periods from 10 on have the letters "A", "B", ... of their slot codes.
    QCOMPARE(reports::parseKsinput(QStringLiteral("1.10-1.11"), 12).codes, QStringLiteral("HAHB"));
    QVERIFY(reports::ksCharsValid(QStringLiteral("1.3-2.*")));
    QVERIFY(!reports::ksCharsValid(QStringLiteral("1. 3")));
    QVERIFY(!reports::ksCharsValid(QStringLiteral("1,3")));
    QCOMPARE(reports::ksValue(QStringLiteral("3*")), 3.0);
    QCOMPARE(reports::ksValue(QStringLiteral("*")), 0.0);
    QCOMPARE(reports::ksValue(QStringLiteral("2.5.1")), 2.5);
}

void TestFindks::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    for (const char *t : {"1.2", "1.3", "1.4", "1", "1.4-1.6", "1.1-2.1"})
        QTest::newRow(t) << t << true;
    for (const char *t : {"1.5", "2.2", "1.1", "2", "1.5-1.7"})
        QTest::newRow(t) << t << false;
}

void TestFindks::search()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    TempProgram p;
    const Fixture f = fixture(p);
    const KsSlots ask = reports::parseKsinput(text, shell::WeekShape::of(p.st).periodsPerDay());
    QVERIFY(ask.valid());
    const QList<int> busy = ids(reports::searchks(p.st, ask, 0, 0, f.dept).items);
    const QList<int> free = ids(reports::searchks(p.st, ask, 0, 1, f.dept).items);
    QCOMPARE(busy.contains(f.busy), found);
    QCOMPARE(free.contains(f.busy), !found);
    // A lesson that is not placed is never found; a class without a department is never tested.
    QVERIFY(!busy.contains(f.unplaced) && free.contains(f.unplaced));
    QVERIFY(free.contains(f.free));
    QCOMPARE(busy.size() + free.size(), 3);
    const QList<int> all =
        ids(reports::searchks(p.st, ask, 0, 1, 0).items) + ids(reports::searchks(p.st, ask, 0, 0, 0).items);
    QVERIFY(!all.contains(f.orphan));
}

void TestFindks::searchBeyondTheWeek()
{
    TempProgram p;
    const Fixture f = fixture(p);
    // A range running far past the day still finds Monday's lesson; one that asks no slot of the week is
    // not searched: nobody is listed, busy or free.
    const KsSlots far = reports::parseKsinput(QStringLiteral("1.4-1.") + QString(400, u'9'), 7);
    QCOMPARE(ids(reports::searchks(p.st, far, 0, 0, f.dept).items), QList<int>{f.busy});
    const KsSlots none = reports::parseKsinput(QStringLiteral("9.1-9.") + QString(50, u'9'), 7);
    QVERIFY(none.valid());
    QVERIFY(reports::searchks(p.st, none, 0, 0, 0).items.isEmpty());
    QVERIFY(reports::searchks(p.st, none, 0, 1, f.dept).items.isEmpty());
    QVERIFY(reports::searchks(p.st, none, 0, 1, f.dept).outsideWeek);
    const KsSlots huge = reports::parseKsinput(QStringLiteral("1.") + QString(400, u'9'), 7);
    QVERIFY(reports::searchks(p.st, huge, 0, 0, 0).ok());
    QVERIFY(reports::searchks(p.st, huge, 0, 0, 0).items.isEmpty());
    QVERIFY(reports::searchks(p.st, huge, 0, 1, 0).outsideWeek);
}

// Friday without its afternoon: a search of periods the week does not have lists nobody, neither busy nor
// free, and the window says so, before it opens its list and, after a search, keeping that search's list.
// A search that reaches one period of the week runs.
void TestFindks::outsideTheWeek_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inWeek");
    QTest::newRow("Friday's closed afternoon") << "5.5" << false;
    QTest::newRow("Saturday") << "6" << false;
    QTest::newRow("weekday 8") << "8" << false;
    QTest::newRow("past the day") << "1.8" << false;
    QTest::newRow("a range of closed periods") << "5.5-5.7" << false;
    QTest::newRow("a range over the weekend") << "6.1-7.3" << false;
    QTest::newRow("Friday's morning") << "5.4" << true;
    QTest::newRow("a range into the closed afternoon") << "5.4-5.6" << true;
    QTest::newRow("Friday") << "5" << true;
}

void TestFindks::outsideTheWeek()
{
    QFETCH(QString, text);
    QFETCH(bool, inWeek);
    TempProgram p;
    fixture(p);
    shell::WeekShape week = shell::WeekShape::of(p.st);
    week.days[5] = QStringLiteral("100");
    week.applyTo(p.st);
    const KsSlots ask = reports::parseKsinput(text, week.periodsPerDay());
    QVERIFY(ask.valid());
    QCOMPARE(reports::ksInWeek(ask, week), inWeek);
    for (int mode : {0, 1}) {
        const reports::KsResult r = reports::searchks(p.st, ask, 0, mode, 0);
        QVERIFY(r.ok());
        QCOMPARE(r.outsideWeek, !inWeek);
        if (!inWeek) QVERIFY(r.items.isEmpty());
    }

    reports::findks w(p.st);
    w.Option2[1]->setChecked(true); // 无课
    w.periodText->setText(text);
    w.cmd_Click(0);
    if (inWeek) {
        QCOMPARE(p.prompter.texts(), QStringList());
        QVERIFY(w.lv->topLevelItemCount() > 0);
        return;
    }
    QCOMPARE(p.prompter.texts(), QStringList{reports::ksOutsideWeekMessage(text)});
    QVERIFY(w.lv->isHidden());
    QCOMPARE(w.cmd[0]->text(), QStringLiteral("开始"));
    w.periodText->setText(QStringLiteral("1.1"));
    w.cmd_Click(0);
    const int listed = w.lv->topLevelItemCount();
    QVERIFY(listed > 0);
    const QString status = w.statusText();
    w.periodText->setText(text);
    w.cmd_Click(0);
    QCOMPARE(p.prompter.last(), reports::ksOutsideWeekMessage(text));
    QCOMPARE(w.lv->topLevelItemCount(), listed);
    QCOMPARE(w.statusText(), status);
    QCOMPARE(w.cmd[0]->text(), QStringLiteral("开始"));
}

void TestFindks::failedRead()
{
    // The lesson table cannot be read: the search stops with the reason instead of calling everyone free.
    TempProgram p;
    const Fixture f = fixture(p);
    p.exec(QStringLiteral("alter table %1 rename to conb_gone").arg(p.st.conb()));
    for (const char *text : {"1", "1.3", "1.1-2.3"}) {
        const KsSlots ask = reports::parseKsinput(QString::fromLatin1(text), 7);
        for (int mode : {0, 1}) {
            const reports::KsResult r = reports::searchks(p.st, ask, 0, mode, f.dept);
            QVERIFY2(r.read.reason().contains(p.st.conb()), qPrintable(r.read.reason()));
            QVERIFY(r.items.isEmpty());
        }
    }

    // In the window: the message with the reason, no list and no count.
    reports::findks w(p.st);
    w.Option2[1]->setChecked(true);
    w.periodText->setText(QStringLiteral("1.3"));
    w.cmd_Click(0);
    QCOMPARE(p.prompter.texts().size(), 1);
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("查询失败，没有列出结果：")));
    QVERIFY(p.prompter.last().contains(p.st.conb()));
    QCOMPARE(w.lv->topLevelItemCount(), 0);
    QCOMPARE(w.statusText(), QString());
    QCOMPARE(w.cmd[0]->text(), QStringLiteral("开始"));
}

void TestFindks::kindsAndFilter()
{
    TempProgram p;
    const Fixture f = fixture(p);
    // Class 1 does not take the lessons of class 11: with ids 1 and 11 in the file, only 11 is busy on
    // Tuesday.
    QCOMPARE(f.eleven, 11);
    QCOMPARE(ids(reports::searchks(p.st, reports::parseKsinput(QStringLiteral("2.1"), 7), 0, 0, 0).items),
             QList<int>{11});

    const KsSlots mon3 = reports::parseKsinput(QStringLiteral("1.3"), 7);
    const QList<reports::KsItem> teachers = reports::searchks(p.st, mon3, 1, 0, 0).items;
    QCOMPARE(teachers.size(), 1);
    QCOMPARE(teachers[0].fields, (QStringList{QStringLiteral("数学系"), QStringLiteral("张三")}));
    QCOMPARE(reports::searchks(p.st, mon3, 1, 0, f.other).items.size(), 0);
    const QList<reports::KsItem> rooms = reports::searchks(p.st, mon3, 2, 1, 0).items;
    QCOMPARE(rooms.size(), 1);
    QCOMPARE(rooms[0].fields, (QStringList{QStringLiteral("东区"), QStringLiteral("多媒体"),
                                           QStringLiteral("102"), QStringLiteral("60")}));
    const QList<reports::KsItem> classes = reports::searchks(p.st, mon3, 0, 0, 0).items;
    QCOMPARE(classes[0].fields,
             (QStringList{QStringLiteral("甲班"), QStringLiteral("数学系"), QStringLiteral("20"),
                          QStringLiteral("20"), QStringLiteral("40"), QStringLiteral(" ")}));
    // Without an open timetable there is nothing to search: neither busy nor free.
    p.st.kbid = 0;
    for (int mode : {0, 1}) {
        const reports::KsResult r = reports::searchks(p.st, mon3, 0, mode, f.dept);
        QCOMPARE(r.read.reason(), QStringLiteral("尚没有打开课表！"));
        QVERIFY(r.items.isEmpty());
    }

    const QList<reports::FindFilter> nodes = reports::findFilters(p.st, 0).value();
    QCOMPARE(nodes.size(), 3);
    QCOMPARE(nodes[0].name, QStringLiteral("<全部系别>"));
    QCOMPARE(nodes[1].name, QStringLiteral("数学系"));
    QCOMPARE(reports::findFilters(p.st, 2).value().at(0).name, QStringLiteral("<全部课室类别>"));
    QCOMPARE(reports::ksStatus(12), QStringLiteral("共查询到12条记录"));
}

void TestFindks::output()
{
    // Two columns of 1000 twips: cells of 2 x (3 + 1) = 8 bytes; a name wider than that widens its column
    // (to 2 x 5 bytes) rather than being cut. The first line says what was searched.
    const QStringList lines =
        reports::ksOutputLines(QStringLiteral("课时：1.3  教师  有课"),
                               {{QStringLiteral("系别"), 1000}, {QStringLiteral("姓名"), 1000}},
                               {{QStringLiteral("数学系"), QStringLiteral("欧阳长名字")},
                                {QStringLiteral("Fis050 Physics"), QStringLiteral("王")}});
    QCOMPARE(lines, (QStringList{QStringLiteral("课时：1.3  教师  有课"), QString(20, QChar(0x2014)),
                                 QStringLiteral("系别           姓名       "), QString(20, QChar(0x2014)),
                                 QStringLiteral("数学系         欧阳长名字"),
                                 QStringLiteral("Fis050 Physics 王        ")}));
}

void TestFindks::windowFlow()
{
    TempProgram p;
    const Fixture f = fixture(p);
    reports::findks w(p.st);
    QCOMPARE(w.windowTitle(), QStringLiteral("课时查询"));
    QVERIFY(w.lv->isHidden());
    QCOMPARE(w.Combo1->itemText(0), QStringLiteral("<全部系别>"));
    QCOMPARE(w.lv->columnCount(), 6);
    QCOMPARE(w.lv->headerItem()->text(5), QStringLiteral("班主任"));
    QVERIFY(w.periodText->placeholderText().contains(QStringLiteral("1.1-2.3")));
    const QSize compact = w.size();

    // 开始 with nothing typed: the message, and the window stays as it was.
    w.cmd_Click(0);
    QCOMPARE(p.prompter.last(), QStringLiteral("请输入要查询的星期与节号！"));
    QCOMPARE(w.cmd[0]->text(), QStringLiteral("开始"));
    QVERIFY(w.lv->isHidden());
    QCOMPARE(w.size(), compact);

    // A blank inside the text, or a text of no form: refused before the window changes.
    for (const char *bad : {"1. 3", "1.5-1.3"}) {
        w.periodText->setText(QString::fromLatin1(bad));
        w.cmd_Click(0);
        QCOMPARE(p.prompter.last(), QStringLiteral("星期与节号输入不正确！"));
        QCOMPARE(w.cmd[0]->text(), QStringLiteral("开始"));
        QVERIFY(w.lv->isHidden());
    }
    QCOMPARE(p.prompter.texts().size(), 3);

    // No timetable open: refused too.
    const int kbid = p.st.kbid;
    p.st.kbid = 0;
    w.periodText->setText(QStringLiteral("1.3"));
    w.cmd_Click(0);
    QCOMPARE(p.prompter.last(), QStringLiteral("尚没有打开课表！"));
    QVERIFY(w.lv->isHidden());
    p.st.kbid = kbid;

    w.periodText->setText(QStringLiteral(" 1.3 "));
    w.cmd_Click(0);
    QVERIFY(!w.lv->isHidden());
    QCOMPARE(w.lv->topLevelItemCount(), 1);
    QCOMPARE(w.lv->topLevelItem(0)->text(0), QStringLiteral("甲班"));
    QCOMPARE(w.statusText(), QStringLiteral("共查询到1条记录"));
    QCOMPARE(w.cmd[0]->text(), QStringLiteral("开始"));

    // An invalid text keeps the list and the status text.
    w.periodText->setText(QStringLiteral("1.5-1.3"));
    w.cmd_Click(0);
    QCOMPARE(p.prompter.last(), QStringLiteral("星期与节号输入不正确！"));
    QCOMPARE(w.lv->topLevelItemCount(), 1);
    QCOMPARE(w.statusText(), QStringLiteral("共查询到1条记录"));
    QCOMPARE(w.cmd[0]->text(), QStringLiteral("开始"));

    // 无课 with the department filter; then back to all departments.
    w.Option2[1]->setChecked(true);
    QCOMPARE(w.ksmode, 1);
    w.tw_NodeClick(1);
    QCOMPARE(w.filterId(), f.dept);
    w.periodText->setText(QStringLiteral("1.3"));
    w.cmd_Click(0);
    QCOMPARE(w.lv->topLevelItemCount(), 2);
    w.tw_NodeClick(0);
    QCOMPARE(w.filterId(), 0);
    w.cmd_Click(0);
    QCOMPARE(w.lv->topLevelItemCount(), 9);

    // Another kind: filter and columns of rooms, the list emptied, the status left.
    w.Option1[2]->setChecked(true);
    QCOMPARE(w.kslx, 2);
    QCOMPARE(w.Combo1->itemText(0), QStringLiteral("<全部课室类别>"));
    QCOMPARE(w.lv->columnCount(), 4);
    QCOMPARE(w.lv->topLevelItemCount(), 0);
    QCOMPARE(w.statusText(), QStringLiteral("共查询到9条记录"));
}

// The first button starts a search when none is under way and stops the one under way: what it does
// follows the window's search, whatever its caption reads.
void TestFindks::startFollowsTheSearchNotTheCaption()
{
    TempProgram p;
    fixture(p);
    reports::findks w(p.st);
    w.periodText->setText(QStringLiteral("1.3"));
    int searches = 0;
    QString captionDuring;
    w.variant.search = [&](const reports::KsSlots &ask, int kslx, int ksmode, const QVariant &filter) {
        ++searches;
        captionDuring = w.cmd[0]->text();
        if (searches == 1) w.cmd_Click(0); // pressed while the search is under way: no second search
        return reports::searchks(p.st, ask, kslx, ksmode, filter.toInt());
    };
    w.cmd[0]->setText(QStringLiteral("停止"));
    w.cmd_Click(0);
    QCOMPARE(searches, 1);
    QCOMPARE(captionDuring, QStringLiteral("停止"));
    QCOMPARE(w.lv->topLevelItemCount(), 1);
    QCOMPARE(w.cmd[0]->text(), QStringLiteral("开始"));

    // A caption changed by hand changes nothing either way.
    w.cmd[0]->setText(QStringLiteral("开始 "));
    w.cmd_Click(0);
    QCOMPARE(searches, 2);
    QCOMPARE(w.cmd[0]->text(), QStringLiteral("开始"));
}

void TestFindks::windowSortAndOutput()
{
    TempProgram p;
    fixture(p);
    RecordingViewer viewer;
    p.st.textviewer = &viewer;
    reports::findks w(p.st);
    w.menuout_Click();
    QCOMPARE(p.prompter.last(), QStringLiteral("没有需要列印的条件！"));
    QVERIFY(viewer.shown.isEmpty());

    w.Option2[1]->setChecked(true);
    w.periodText->setText(QStringLiteral("3"));
    w.cmd_Click(0);
    QCOMPARE(w.lv->topLevelItemCount(), 10); // nothing on Wednesday: every class with a department
    auto first = [&] { return w.lv->topLevelItem(0)->text(0); };
    w.lv_ColumnClick(0); // descending
    const QString top = first();
    w.lv_ColumnClick(0); // ascending
    QVERIFY(first() != top);
    w.lv_ColumnClick(1); // another column also reverses: descending by department
    QCOMPARE(w.lv->topLevelItem(0)->text(1), std::max(QStringLiteral("物理系"), QStringLiteral("数学系")));

    w.lv->setColumnWidth(0, 1000 / 15);
    w.menuout_Click();
    QCOMPARE(viewer.shown.size(), 1);
    QCOMPARE(viewer.titles, QStringList{QStringLiteral("课时查询")});
    const QStringList lines = viewer.shown[0].split(QStringLiteral("\r\n"));
    QCOMPARE(lines[0], QStringLiteral("课时：3  班别  无课  搜索：<全部系别>"));
    QCOMPARE(lines[1], QString(60, QChar(0x2014)));
    QVERIFY(lines[2].startsWith(QStringLiteral("班名     ")));
    QCOMPARE(lines[4].left(w.lv->topLevelItem(0)->text(0).size()), w.lv->topLevelItem(0)->text(0));
}

void TestFindks::radioSets()
{
    TempProgram p;
    fixture(p);
    reports::findks w(p.st);
    w.show();
    QCOMPARE(testing::radioSetsApart(w), QString());
}

QTEST_MAIN(TestFindks)
#include "tst_findks.moc"
