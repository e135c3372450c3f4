// The lists of lessons of manual scheduling: their rows read straight from the lesson table agree with the
// rows read one lesson at a time, keep each text once however many rows show it, and sort, take rows in and
// let rows go as the lists always did, keeping the selected lesson.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "manual/lessonitem.h"
#include "manual/ui/lessonlist.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{
QStringList textsOf(const manual::LessonRows &rows, qsizetype i)
{
    return rows.item(i).texts;
}

// A list of rows whose column 0 texts are given, keys F1, F2, ... in that order.
manual::LessonRows rowsOf(const QStringList &firsts)
{
    manual::LessonRows rows;
    for (int i = 0; i < firsts.size(); ++i)
        rows.append(
            manual::LessonItem{QStringLiteral("F%1").arg(i + 1), 2, {firsts.at(i), QStringLiteral("x")}});
    return rows;
}

QStringList column0(const manual::LessonList &lv)
{
    QStringList out;
    for (int i = 0; i < lv.count(); ++i)
        out << lv.text(i, 0);
    return out;
}
} // namespace

class tst_lessonlist : public QObject
{
    Q_OBJECT
  private slots:
    void readAsItemsAre_data();
    void readAsItemsAre();
    void textsKeptOnce();
    void sortsAsTheListsDid_data();
    void sortsAsTheListsDid();
    void rowsComingInAreSorted();
    void mergeKeepsTheSelectedLesson_data();
    void mergeKeepsTheSelectedLesson();
    void modelHoldsTogether();
    void sortsByAnyColumn_data();
    void sortsByAnyColumn();
    void mergeTellsRowsLeavingAndComing_data();
    void mergeTellsRowsLeavingAndComing();
    void menuAskedAsQtAsks();
    void picturesGoWithTheApplication();
};

void tst_lessonlist::readAsItemsAre_data()
{
    QTest::addColumn<bool>("pickList");
    QTest::newRow("lesson list") << false;
    QTest::newRow("pick list") << true;
}

void tst_lessonlist::readAsItemsAre()
{
    // The list's rows come from the file's bytes, texts found by them; an item read through a query is the
    // same lesson as the list shows it, a null text, a number kept in a text column and a time code alike.
    QFETCH(bool, pickList);
    TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 4, 2, 18, 2);
    LessonRow r;
    r.banc = QStringLiteral("计科2401、计科2402");
    r.lesson = QStringLiteral("高等数学");
    r.teacher = QStringLiteral("张三");
    r.area = QStringLiteral("东区");
    r.roomc = QStringLiteral("任何课室");
    r.times = QStringLiteral("AH1H2J3");
    r.weeks1 = QStringLiteral("1-16");
    r.w12 = 1;
    addLesson(p, r);
    r.lx = 2;
    r.js = 1;
    r.w12 = 2;
    r.times = QStringLiteral("BK5");
    r.flag = true;
    addLesson(p, r);
    r.lx = 3;
    r.w12 = 0;
    r.times = QStringLiteral("C");
    const int odd = addLesson(p, r);
    p.exec(QStringLiteral("update ") + p.st.conb() +
               QStringLiteral(" set teacher=null, banc=cast('2401' as blob) where conbid=?"),
           {odd});
    const manual::ItemOf itemOf = pickList ? manual::pickListItem : manual::lessonListItem;
    QList<manual::LessonItem> items;
    QVERIFY(manual::refreshconb(p.st, true, 0, items, itemOf));
    manual::LessonRows rows;
    QVERIFY(manual::refreshconb(p.st, true, 0, rows, itemOf));
    QCOMPARE(rows.size(), 3);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.key(i), items.at(i).key);
        QCOMPARE(rows.at(i).icon, items.at(i).icon);
        QCOMPARE(textsOf(rows, i), items.at(i).texts);
    }
    QCOMPARE(items.at(0).texts.at(6), QStringLiteral("单周"));
    QCOMPARE(items.at(1).key.left(1), QStringLiteral("T"));
    QCOMPARE(items.at(2).texts.at(1), QStringLiteral("2401"));
    QCOMPARE(items.at(2).texts.at(9), pickList ? QStringLiteral("1-16") : QStringLiteral("东区"));
}

void tst_lessonlist::textsKeptOnce()
{
    // A term's list shows the same classes, courses, teachers and restrictions in many rows: it keeps each
    // text once, not once a row.
    TempProgram p;
    p.addTimetable();
    LessonRow r;
    r.lesson = QStringLiteral("高等数学");
    r.teacher = QStringLiteral("张三");
    r.roomc = QStringLiteral("任何课室");
    p.db.begin();
    for (int i = 0; i < 300; ++i) {
        r.banc = QStringLiteral("计科%1").arg(i % 3);
        addLesson(p, r);
    }
    p.db.commit();
    manual::LessonRows rows;
    QVERIFY(manual::refreshconb(p.st, false, 0, rows));
    QCOMPARE(rows.size(), 300);
    QCOMPARE(rows.text(299, 1), QStringLiteral("计科2"));
    // The empty text, three classes and the type, course, students, teacher, periods, weeks, room and
    // times of every row.
    QVERIFY2(rows.textCount() <= 12, qPrintable(QString::number(rows.textCount())));
}

void tst_lessonlist::sortsAsTheListsDid_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");
    // Texts compare code by code: capitals before small letters, Chinese by their codes, not by pinyin.
    QTest::newRow("codes") << QStringList{"李", "b", "A", "张", "a"} << QStringList{"A", "a", "b", "张", "李"}
                           << QStringList{"李", "张", "b", "a", "A"};
    QTest::newRow("numbers as texts")
        << QStringList{"9", "10", "100", "2"} << QStringList{"10", "100", "2", "9"}
        << QStringList{"9", "2", "100", "10"};
}

void tst_lessonlist::sortsAsTheListsDid()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    manual::LessonList lv({QStringLiteral("课型"), QStringLiteral("班别")}, QStyle::SP_FileIcon);
    lv.fill(rowsOf(texts));
    lv.lessons()->sort(0, Qt::AscendingOrder);
    QCOMPARE(column0(lv), ascending);
    lv.lessons()->sort(0, Qt::DescendingOrder);
    QCOMPARE(column0(lv), descending);

    // Rows of the same text keep the order they had, in either order of the sort.
    lv.fill(rowsOf({"b", "a", "b", "a"}));
    lv.lessons()->sort(0, Qt::AscendingOrder);
    QCOMPARE(lv.keys(), (QStringList{"F2", "F4", "F1", "F3"}));
    lv.lessons()->sort(0, Qt::DescendingOrder);
    QCOMPARE(lv.keys(), (QStringList{"F1", "F3", "F2", "F4"}));
    // The lesson current before a sort is current after it.
    lv.selectKey(QStringLiteral("F4"));
    lv.lessons()->sort(1, Qt::AscendingOrder);
    QCOMPARE(lv.currentKey(), QStringLiteral("F4"));
    QVERIFY(lv.isRowSelected(lv.currentRow()));
}

void tst_lessonlist::rowsComingInAreSorted()
{
    manual::LessonList lv({QStringLiteral("课型"), QStringLiteral("班别")}, QStyle::SP_FileIcon);
    lv.fill(rowsOf({"c", "a"}));
    // Not sorted: a row comes in at the end, and is current.
    lv.add(manual::LessonItem{QStringLiteral("F9"), 2, {"b", "x"}});
    QCOMPARE(column0(lv), (QStringList{"c", "a", "b"}));
    QCOMPARE(lv.currentKey(), QStringLiteral("F9"));
    // Sorted: it takes its place, after the rows of the same text.
    lv.lessons()->sort(0, Qt::DescendingOrder);
    lv.add(manual::LessonItem{QStringLiteral("F8"), 2, {"b", "y"}});
    QCOMPARE(lv.keys(), (QStringList{"F1", "F9", "F8", "F2"}));
    QCOMPARE(lv.currentKey(), QStringLiteral("F8"));
    // A row rewritten keeps its place until rows come in; then the whole list sorts again.
    lv.lessons()->setTexts(0, {"a"});
    QCOMPARE(lv.keys(), (QStringList{"F1", "F9", "F8", "F2"}));
    lv.add(manual::LessonItem{QStringLiteral("F7"), 2, {"d", "z"}});
    QCOMPARE(lv.keys(), (QStringList{"F7", "F9", "F8", "F1", "F2"}));
    // A refill shows the rows as read, whatever the sort.
    lv.fill(rowsOf({"a", "c"}));
    QCOMPARE(column0(lv), (QStringList{"a", "c"}));
}

void tst_lessonlist::mergeKeepsTheSelectedLesson_data()
{
    QTest::addColumn<QString>("current"); // before the merge
    QTest::addColumn<QString>("after");   // current after it
    QTest::newRow("stays") << "F3"
                           << "F3";
    QTest::newRow("left: the next one left") << "F2"
                                             << "F3";
    QTest::newRow("left, the last: the one before") << "F5"
                                                    << "F4";
}

void tst_lessonlist::mergeKeepsTheSelectedLesson()
{
    QFETCH(QString, current);
    QFETCH(QString, after);
    manual::LessonList lv({QStringLiteral("课型"), QStringLiteral("班别")}, QStyle::SP_FileIcon);
    lv.fill(rowsOf({"a", "b", "c", "d", "e"}));
    lv.selectKey(current);
    // F2 and F5 left, F3 changed its text, F6 is new; F1 and F4 are as they were.
    manual::LessonRows now = lv.lessons()->rows().emptyLike();
    now.append(manual::LessonItem{QStringLiteral("F1"), 2, {"a", "x"}});
    now.append(manual::LessonItem{QStringLiteral("F3"), 2, {"c", "changed"}});
    now.append(manual::LessonItem{QStringLiteral("F4"), 2, {"d", "x"}});
    now.append(manual::LessonItem{QStringLiteral("F6"), 2, {"f", "x"}});
    QSignalSpy changed(lv.model(), &QAbstractItemModel::dataChanged);
    lv.merge(std::move(now));
    QCOMPARE(lv.keys(), (QStringList{"F1", "F3", "F4", "F6"}));
    QCOMPARE(lv.text(1, 1), QStringLiteral("changed"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(lv.currentKey(), after);
    QVERIFY(lv.isRowSelected(lv.currentRow()));
    QCOMPARE(lv.selectionModel()->selectedRows().size(), 1);
}

void tst_lessonlist::modelHoldsTogether()
{
    // Every way the lists change their rows keeps the model's promises to its views.
    manual::LessonList lv({QStringLiteral("课型"), QStringLiteral("班别")}, QStyle::SP_FileIcon);
    QAbstractItemModelTester tester(lv.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    lv.fill(rowsOf({"c", "a", "b"}));
    lv.selectKey(QStringLiteral("F2"));
    lv.lessons()->sort(0, Qt::AscendingOrder);
    lv.add(manual::LessonItem{QStringLiteral("F4"), 3, {"a", "y"}});
    lv.removeRow(0);
    manual::LessonRows now = lv.lessons()->rows().emptyLike();
    now.append(manual::LessonItem{QStringLiteral("F3"), 4, {"b", "x"}});
    now.append(manual::LessonItem{QStringLiteral("F5"), 4, {"a", "z"}});
    lv.merge(std::move(now));
    QCOMPARE(lv.keys(), (QStringList{"F5", "F3"}));
    QCOMPARE(lv.picture(1), 4);
    lv.lessons()->setTexts(1, {"z"});
    QCOMPARE(lv.text(1, 0), QStringLiteral("z"));
}

void tst_lessonlist::sortsByAnyColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending"); // keys
    QTest::addColumn<QStringList>("descending");
    // Column 0 reads c, a, b, d; column 1 y, z, x, y; column 2 2, 3, 1, 10.
    QTest::newRow("column 1") << 1 << QStringList{"F3", "F1", "F4", "F2"}
                              << QStringList{"F2", "F1", "F4", "F3"};
    QTest::newRow("column 2") << 2 << QStringList{"F3", "F4", "F1", "F2"}
                              << QStringList{"F2", "F1", "F4", "F3"};
}

void tst_lessonlist::sortsByAnyColumn()
{
    // The rows sort by the texts of the column clicked, whichever it is.
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    manual::LessonList lv({QStringLiteral("课型"), QStringLiteral("班别"), QStringLiteral("课程")},
                          QStyle::SP_FileIcon);
    manual::LessonRows rows;
    const QStringList texts[] = {{"c", "y", "2"}, {"a", "z", "3"}, {"b", "x", "1"}, {"d", "y", "10"}};
    for (int i = 0; i < 4; ++i)
        rows.append(manual::LessonItem{QStringLiteral("F%1").arg(i + 1), 2, texts[i]});
    lv.fill(std::move(rows));
    lv.lessons()->sort(column, Qt::AscendingOrder);
    QCOMPARE(lv.keys(), ascending);
    lv.lessons()->sort(column, Qt::DescendingOrder);
    QCOMPARE(lv.keys(), descending);
    // Rows that come in take their places by that column too.
    lv.lessons()->sort(column, Qt::AscendingOrder);
    lv.add(manual::LessonItem{QStringLiteral("F9"), 2, {"a", "a", "0"}});
    QCOMPARE(lv.keys().first(), QStringLiteral("F9"));
}

void tst_lessonlist::mergeTellsRowsLeavingAndComing_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::newRow("as read") << false;
    QTest::newRow("sorted") << true;
}

void tst_lessonlist::mergeTellsRowsLeavingAndComing()
{
    // A merge tells the views of the rows that leave as rows removed, a run of neighbours at a time, and of
    // the rows that come as rows inserted; a sorted list then sorts them in as a change of its layout.
    QFETCH(bool, sorted);
    manual::LessonList lv({QStringLiteral("课型"), QStringLiteral("班别")}, QStyle::SP_FileIcon);
    QAbstractItemModelTester tester(lv.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    lv.fill(rowsOf({"a", "b", "c", "d", "e", "f", "g"}));
    if (sorted) lv.lessons()->sort(0, Qt::DescendingOrder);
    lv.selectKey(QStringLiteral("F3"));
    // F2, F3 and F6 leave (F3 current), F4 changes its text, F8 and F9 come.
    manual::LessonRows now = lv.lessons()->rows().emptyLike();
    const QList<QPair<QString, QStringList>> fresh{{"F1", {"a", "x"}}, {"F4", {"d", "changed"}},
                                                   {"F5", {"e", "x"}}, {"F7", {"g", "x"}},
                                                   {"F8", {"h", "x"}}, {"F9", {"i", "x"}}};
    for (const auto &[key, texts] : fresh)
        now.append(manual::LessonItem{key, 2, texts});
    QSignalSpy removed(lv.model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(lv.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy relaid(lv.model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(lv.model(), &QAbstractItemModel::dataChanged);
    lv.merge(std::move(now));
    const auto rangesOf = [](const QSignalSpy &spy) {
        QList<QPair<int, int>> out;
        for (const QList<QVariant> &signal : spy)
            out << qMakePair(signal.at(1).toInt(), signal.at(2).toInt());
        return out;
    };
    // As read, F2 and F3 are rows 1 and 2, F6 then row 3; sorted (descending), F6 is row 1, F3 and F2 then
    // rows 3 and 4.
    const QList<QPair<int, int>> runs =
        sorted ? QList<QPair<int, int>>{{1, 1}, {3, 4}} : QList<QPair<int, int>>{{1, 2}, {3, 3}};
    QCOMPARE(rangesOf(removed), runs);
    QCOMPARE(rangesOf(inserted), (QList<QPair<int, int>>{{4, 5}}));
    QCOMPARE(relaid.count(), sorted ? 1 : 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(lv.keys(), sorted ? (QStringList{"F9", "F8", "F7", "F5", "F4", "F1"})
                               : (QStringList{"F1", "F4", "F5", "F7", "F8", "F9"}));
    QCOMPARE(lv.text(lv.rowOfKey(QStringLiteral("F4")), 1), QStringLiteral("changed"));
    // The current lesson left: the next one left after it takes its place, selected.
    QCOMPARE(lv.currentKey(), sorted ? QStringLiteral("F1") : QStringLiteral("F4"));
    QVERIFY(lv.isRowSelected(lv.currentRow()));
    QCOMPARE(lv.selectionModel()->selectedRows().size(), 1);
}

void tst_lessonlist::menuAskedAsQtAsks()
{
    // The list's menu is asked for as Qt asks any widget's, by the mouse or by the keyboard's menu key.
    manual::LessonList lv({QStringLiteral("课型"), QStringLiteral("班别")}, QStyle::SP_FileIcon);
    lv.fill(rowsOf({"a", "b"}));
    lv.resize(300, 200);
    QSignalSpy asked(&lv, &QWidget::customContextMenuRequested);
    const QPoint at = lv.visualRect(lv.model()->index(1, 0)).center();
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, at, lv.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(lv.viewport(), &byMouse);
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            lv.viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(lv.viewport(), &byKey);
    QCOMPARE(asked.count(), 2);
    QCOMPARE(asked.at(0).at(0).toPoint(), at);
}

void tst_lessonlist::picturesGoWithTheApplication()
{
    // The pictures belong to the application: they go with it, and a list of a later one makes its own.
    const QIcon first = manual::lessonPicture(3, QStyle::SP_FileIcon);
    QVERIFY(!first.isNull());
    QObject *pictures =
        qApp->findChild<QObject *>(QStringLiteral("lessonPictures"), Qt::FindDirectChildrenOnly);
    QVERIFY(pictures);
    QCOMPARE(manual::lessonPicture(3, QStyle::SP_FileIcon).cacheKey(), first.cacheKey());
    delete pictures; // as the application's end deletes it
    const QIcon again = manual::lessonPicture(3, QStyle::SP_FileIcon);
    QVERIFY(!again.isNull());
    QVERIFY(again.cacheKey() != first.cacheKey());
    QVERIFY(qApp->findChild<QObject *>(QStringLiteral("lessonPictures"), Qt::FindDirectChildrenOnly));
}

QTEST_MAIN(tst_lessonlist)
#include "tst_lessonlist.moc"
