// Timetable view window: its lists, the popup menu's captions and states, the refusals, opening an entry,
// the search hand-off, the outputs of a selection and the splitter bar.
#include <QAction>
#include <QListWidget>
#include <QProxyStyle>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QtTest>

#include "platform/ui/gridwidget.h"
#include "reports/dwitem.h"
#include "reports/ui/frmreport1.h"
#include "reports/workload.h"
#include "support/builders.h"
#include "support/recordingviewer.h"
#include "support/tempprogram.h"

using namespace reports;

namespace
{
using testing::RecordingViewer;

// Counts the rows a view measures: every measure of a row's size goes through its style.
class MeasureCount : public QProxyStyle
{
  public:
    mutable int rows = 0;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (type == CT_ItemViewItem) ++rows;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};
} // namespace

class tst_viewwindow : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void listsAtLoad();
    void popupItems();
    void refusals();
    void openAndFind();
    void outputs();
    void printSelection();
    void splitter();
    void listsYieldToTheGrid_data();
    void listsYieldToTheGrid();
    void rowsMeasuredOnceDrawnWhole();
};

struct Fixture {
    testing::TempProgram p;
    RecordingViewer viewer;
    int c1 = 0, c2 = 0, t1 = 0, r1 = 0;
    explicit Fixture(int js1 = 4, int js2 = 3, int curzt = 2)
    {
        p.st.textviewer = &viewer;
        p.addTimetable(QStringLiteral("课表"), js1, js2, 0, 16, curzt);
        c1 = testing::addClass(p, QStringLiteral("乙班"));
        c2 = testing::addClass(p, QStringLiteral("甲班"));
        t1 = testing::addTeacher(p, QStringLiteral("王老师"));
        r1 = testing::addRoom(p, QStringLiteral("101"), 60);
        testing::LessonRow r;
        r.bans = QStringLiteral(":%1:").arg(c1);
        r.lesson = QStringLiteral("高数");
        r.jsid = t1;
        r.teacher = QStringLiteral("王老师");
        r.roomid = r1;
        r.room = QStringLiteral("101");
        r.flag = true;
        r.xq = 1;
        r.jieno = 1;
        r.js = 2;
        testing::addLesson(p, r);
    }
};

void tst_viewwindow::listsAtLoad()
{
    Fixture f;
    frmReport1 w(f.p.st);
    QCOMPARE(w.List[0]->count(), 2);
    QCOMPARE(w.List[2]->item(0)->text(), dwitem(QStringLiteral("101[60座]"), f.r1));
    QCOMPARE(w.indicatorCaption(), QStringLiteral("当前[单元课表]"));
    QCOMPARE(w.windowTitle(), QStringLiteral("课程报表"));
    QCOMPARE(w.tag(), QString());

    // Undecomposed: the lists stay empty.
    Fixture g(4, 3, 0);
    frmReport1 w0(g.p.st);
    QCOMPARE(w0.listCount(0), 0);
}

void tst_viewwindow::popupItems()
{
    Fixture f;
    frmReport1 w(f.p.st);
    w.List[0]->item(0)->setSelected(true);
    w.preparePopup(0);
    QCOMPARE(w.VIEW1[6]->text(), QStringLiteral("预览《教学任务书》"));
    QVERIFY(w.VIEW1[8]->isVisible());
    QVERIFY(w.VIEW1[0]->isEnabled());
    w.List[0]->item(1)->setSelected(true);
    w.preparePopup(0);
    QVERIFY(!w.VIEW1[8]->isVisible());
    QVERIFY(!w.VIEW1[0]->isEnabled());
    w.preparePopup(1);
    QCOMPARE(w.VIEW1[6]->text(), QStringLiteral("输出《教师工作量》"));
    w.preparePopup(2);
    QCOMPARE(w.VIEW1[6]->text(), QStringLiteral("输出《课室利用率》"));

    // An empty list disables the commands but find.
    w.List[1]->clear();
    w.preparePopup(1);
    QVERIFY(!w.VIEW1[0]->isEnabled() && !w.VIEW1[7]->isEnabled() && !w.VIEW1[6]->isEnabled());
    QVERIFY(w.VIEW1[4]->isEnabled());

    // Five morning periods: no task book in the word processor.
    Fixture g(5, 3, 2);
    frmReport1 w5(g.p.st);
    w5.List[0]->item(0)->setSelected(true);
    w5.preparePopup(0);
    QVERIFY(!w5.VIEW1[8]->isVisible());
}

void tst_viewwindow::refusals()
{
    Fixture f;
    frmReport1 w(f.p.st);
    f.p.st.kbid = 0;
    f.p.st.curzt = 0;
    int finds = 0;
    w.findDialog = [&](int &) {
        ++finds;
        return FindQuery();
    };
    w.VIEW1_Click(4);
    QCOMPARE(f.p.prompter.texts(), QStringList({"尚没有打开课表！", "当前尚未分解条件！"}));
    QCOMPARE(finds, 0);
}

void tst_viewwindow::openAndFind()
{
    Fixture f;
    frmReport1 w(f.p.st);
    w.resize(900, 600);
    // Classes by name: 乙班 (yi) after 甲班 (jia).
    QCOMPARE(dwitemName(w.List[0]->item(1)->text()), QStringLiteral("乙班"));
    w.List[0]->setCurrentRow(1);
    w.VIEW1_Click(0);
    QCOMPARE(w.fgrid->grid().text(1, 2), QStringLiteral("高数\r\n王老师\r\n101"));
    QCOMPARE(w.fgrid->grid().text(2, 2), QStringLiteral("高数\r\n王老师\r\n101"));
    QCOMPARE(w.tag(), w.List[0]->item(1)->text());

    // A double-click opens the entry as well.
    w.fgrid->grid().setText(1, 2, QString());
    emit w.List[0]->itemDoubleClicked(w.List[0]->item(1));
    QCOMPARE(w.fgrid->grid().text(1, 2), QStringLiteral("高数\r\n王老师\r\n101"));

    // The search hands back rooms; the list of rooms is refilled with plain names and the tab follows.
    w.findDialog = [](int &lb) {
        lb = 2;
        return findkcbQuery(2, QStringLiteral("1?1"), 0);
    };
    w.VIEW1_Click(4);
    QCOMPARE(w.tab1->currentIndex(), 2);
    QCOMPARE(w.List[2]->count(), 1);
    QCOMPARE(w.List[2]->item(0)->text(), dwitem(QStringLiteral("101"), f.r1));
    w.List[2]->setCurrentRow(0);
    w.VIEW1_Click(0);
    QCOMPARE(w.fgrid->grid().text(1, 2), QStringLiteral("高数\r\n\r\n王老师"));

    // A cancelled search leaves the list.
    w.findDialog = [](int &lb) {
        lb = 0;
        return FindQuery();
    };
    w.VIEW1_Click(4);
    QCOMPARE(w.tab1->currentIndex(), 2);
    QCOMPARE(w.List[2]->count(), 1);
}

void tst_viewwindow::outputs()
{
    Fixture f;
    frmReport1 w(f.p.st);
    QList<int> pages;
    w.showReport = [&](const platform::ReportDocument &doc) { pages << doc.pageCount(); };
    // Class tab: task books of the selected classes.
    w.List[0]->selectAll();
    w.VIEW1_Click(6);
    QCOMPARE(pages, QList<int>({2}));
    // Class tab with nothing selected: nothing.
    w.List[0]->clearSelection();
    w.VIEW1_Click(6);
    QCOMPARE(pages.size(), 1);

    // Teacher tab: workload of the selected teachers.
    w.selectTab(1);
    w.List[1]->selectAll();
    w.VIEW1_Click(6);
    QCOMPARE(f.viewer.shown.size(), 1);
    QCOMPARE(f.viewer.titles, QStringList({QStringLiteral("教师工作量统计表")}));
    QVERIFY(f.viewer.shown.first().contains(QStringLiteral(" 王老师         32") +
                                            QString(40, QLatin1Char(' ')) + QStringLiteral("32\r\n")));

    // Room tab: the seat suffix is part of the printed name.
    w.selectTab(2);
    w.List[2]->selectAll();
    w.VIEW1_Click(6);
    QCOMPARE(f.viewer.shown.size(), 2);
    QCOMPARE(f.viewer.titles.last(), QStringLiteral("课室利用率统计表"));
    QVERIFY(f.viewer.shown.last().contains(QStringLiteral(" 101[60座]     35") +
                                           QString(12, QLatin1Char(' ')) + QStringLiteral("2") +
                                           QString(12, QLatin1Char(' ')) + QStringLiteral("5.71%\r\n")));
}

void tst_viewwindow::printSelection()
{
    Fixture f;
    frmReport1 w(f.p.st);
    QList<int> pages;
    w.showReport = [&](const platform::ReportDocument &doc) { pages << doc.pageCount(); };
    w.VIEW1_Click(7); // nothing selected: nothing
    QVERIFY(pages.isEmpty());
    // No timetable shown: nothing to print, and it says so.
    w.curprint();
    QVERIFY(pages.isEmpty());
    QCOMPARE(f.p.prompter.texts(), QStringList{QStringLiteral("没有显示课表，不能打印！")});
    w.List[0]->selectAll();
    w.VIEW1_Click(7);
    QCOMPARE(pages, QList<int>({1}));
    QCOMPARE(w.tag(), QStringLiteral("乙班"));
    w.curprint();
    QCOMPARE(pages, QList<int>({1, 1}));

    // The page of the shown timetable names its kind, not the kind of the tab in front.
    QStringList page;
    w.showReport = [&](const platform::ReportDocument &doc) { page = doc.page(0).dump(); };
    w.selectTab(1);
    w.curprint();
    QVERIFY(page.contains("text 1140 1197 班别:乙班"));
    // A teacher's timetable opened from its list, printed from the room tab.
    w.List[1]->setCurrentRow(0);
    w.VIEW1_Click(0);
    w.selectTab(2);
    w.curprint();
    QVERIFY(page.contains("text 1140 1197 教师:王老师"));
}

void tst_viewwindow::splitter()
{
    Fixture f;
    frmReport1 w(f.p.st);
    w.resize(600, 400);
    const int width = 600 * 15;
    w.dropSplitter(40);
    QCOMPARE(w.tab1->width(), 60 / 15);
    // Dropped near the right edge, the tabs take what the week grid leaves: its label columns and a weekday's
    // caption on one line for each day.
    const int gridMin = 690 + 750 * f.p.st.ndays;
    w.dropSplitter(width - 30);
    QCOMPARE(w.tab1->width(), (width - 100 - 19 - gridMin) / 15);
    QVERIFY(w.fgrid->width() * 15 >= gridMin - 15);
    w.dropSplitter(3049);
    QCOMPARE(w.tab1->width(), 3000 / 15);
    QCOMPARE(w.fgrid->x(), (50 + 3000 + 19) / 15);

    // Dragging with the mouse: the tabs end where the bar was let go.
    w.show();
    const int barLeft = w.Splitter->x();
    QTest::mousePress(w.Splitter, Qt::LeftButton, {}, QPoint(0, 10));
    QTest::mouseRelease(w.Splitter, Qt::LeftButton, {}, QPoint(-100, 10));
    QCOMPARE(w.tab1->width(), ((barLeft - 100) * 15 - 49) / 15);
    QCOMPARE(w.Splitter->x(), (50 + (barLeft - 100) * 15 - 49 - 1) / 15);
}

void tst_viewwindow::listsYieldToTheGrid_data()
{
    QTest::addColumn<int>("windowWidth"); // pixels
    QTest::addColumn<int>("tabWidth");    // twips, as the window shows them; -1: what the grid leaves
    QTest::addColumn<int>("days");
    // Five days: the grid needs 690 twips of label columns and 750 a weekday, 4440 twips (296 pixels).
    QTest::newRow("wide: the lists as they were") << 800 << 2655 << 5;
    QTest::newRow("tiled narrow: the lists narrow") << 400 << -1 << 5;
    QTest::newRow("narrower still: a strip of lists stays") << 320 << 900 << 5;
    // Seven days among four windows tiled on 1366 pixels: the grid scrolls rather than cut its captions.
    QTest::newRow("seven days, four tiled") << 341 << 900 << 7;
}

void tst_viewwindow::listsYieldToTheGrid()
{
    // A window made narrow (by 纵向平铺) keeps the week readable: the lists give up their width first.
    QFETCH(int, windowWidth);
    QFETCH(int, tabWidth);
    QFETCH(int, days);
    Fixture f;
    testing::teachUntil(f.p, days);
    const int gridMin = 690 + 750 * f.p.st.ndays;
    frmReport1 w(f.p.st);
    w.show();
    w.resize(windowWidth, 500);
    if (tabWidth < 0) {
        tabWidth = windowWidth * 15 - 100 - 19 - gridMin;
        QVERIFY(tabWidth > 900 && tabWidth < 2655);
    }
    QCOMPARE(w.shownTabWidth(), tabWidth);
    QCOMPARE(w.tab1->width(), tabWidth / 15);
    QCOMPARE(w.fgrid->x(), (50 + tabWidth + 19) / 15);
    if (tabWidth > 900) QVERIFY(w.fgrid->width() * 15 >= gridMin - 15);
    static const QString names = QStringLiteral("一二三四五六天");
    for (int j = 2; j < days + 2; ++j)
        QCOMPARE(w.fgrid->shownText(0, j), QStringLiteral("星期") + names.at(j - 2));
    // Wide again: the width the bar gave the lists comes back.
    w.resize(800, 500);
    QCOMPARE(w.tab1->width(), 2655 / 15);
}

void tst_viewwindow::rowsMeasuredOnceDrawnWhole()
{
    // Many teachers, of both scripts and of widths that differ, the widest neither first nor last in the
    // list's order.
    Fixture f;
    for (const char *name : {"A", "Featherstonehaugh-Wolfeschlegelsteinhausen", "欧阳12号", "李", "Zoe"})
        testing::addTeacher(f.p, QString::fromUtf8(name));
    for (int i = 1; i <= 60; ++i)
        testing::addTeacher(f.p, QStringLiteral("教师%1").arg(i));
    frmReport1 w(f.p.st);
    QListWidget *list = w.List[1];
    const int rows = list->count();
    QCOMPARE(rows, 66);
    MeasureCount count;
    list->setStyle(&count);
    w.resize(800, 500);
    w.show();
    w.selectTab(1);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(list->visualItemRect(list->item(rows - 1)).isValid());
    QCoreApplication::processEvents();
    // Opening a list of thousands measures a few rows, not each one.
    QVERIFY2(count.rows <= 4, qPrintable(QString::number(count.rows)));

    // Yet every row has at least the room it would take measured alone: drawn whole, its id at its end
    // reached by scrolling, as before.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    const QStyledItemDelegate alone;
    for (int i = 0; i < rows; ++i) {
        const QSize own = alone.sizeHint(option, list->model()->index(i, 0));
        const QRect shown = list->visualItemRect(list->item(i));
        QVERIFY2(shown.width() >= own.width() && shown.height() >= own.height(),
                 qPrintable(dwitemName(list->item(i)->text())));
    }
    list->setStyle(nullptr);
}

QTEST_MAIN(tst_viewwindow)
#include "tst_viewwindow.moc"
