// Candidate marking in both programs reads the lesson table a bounded number of times, however many cells
// the week has and however many classes the lesson has: its cells are answered from one read of the placed
// lessons of the lesson's teacher and classes.
#include <QtTest>

#include "manual/candidatemark.h"
#include "platform/gridmodel.h"
#include "school/manual/schoolmanplace.h"
#include "school/shell/odrixedition.h"
#include "shell/kcbgrid.h"
#include "support/statementcount.h"
#include "support/tempprogram.h"

using namespace testing;

namespace
{

// A timetable of five days of 4+4+2 periods holding 120 placed lessons of six classes and seven teachers.
struct Program {
    TempProgram p;
    bool school;
    explicit Program(bool isSchool) : p(true, isSchool ? &school::odrixEdition() : nullptr), school(isSchool)
    {
        p.addTimetable(QStringLiteral("课表"), 4, 4, 2);
        platform::Transaction tx(p.db);
        for (int i = 0; i < 120; ++i)
            lesson(QStringLiteral(":%1:").arg(i % 6 + 1), i % 7 + 1, i % 3, true, i / 10 % 5 + 1, i % 10 + 1);
        if (!tx.commit()) qFatal("the placed lessons were not written");
    }
    // A one-period lesson; the university's may go to any room, the school's to special room 5.
    int lesson(const QString &bans, int jsid, int w12, bool flag = false, int xq = 0, int jieno = 0)
    {
        p.exec(QStringLiteral(
                   "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,w12,flag,roomid,room,"
                   "xq,jieno,js,rooms,roomc,times) values (1,1,?,'班',1,'数学',?,'',?,?,0,'',?,?,1,?,'',"
                   "'C')")
                   .arg(p.st.conb()),
               {bans, jsid, w12, flag ? 1 : 0, xq, jieno,
                school ? QStringLiteral("B:5:") : QStringLiteral("C")});
        return int(p.db.lastInsertId());
    }
    // Marks lesson id on the grid of room 5 (an empty grid): the number of candidate starts.
    int mark(int id)
    {
        platform::GridModel g;
        g.setWidth(14000);
        g.setHeight(8600);
        g.setFixedRows(1);
        g.setFixedCols(2);
        shell::setkcbgrid(g, p.st, 1);
        if (school) return school::manBeginChk(p.st, g, {5, QStringLiteral("C实验室")}, id);
        manual::ManState ms;
        ms.curroom = 5;
        ms.curnode = QStringLiteral("R5[60座][东区]");
        return manual::BeginChk(p.st, g, ms, id);
    }
};

} // namespace

class tst_candidatemark : public QObject
{
    Q_OBJECT
  private slots:
    void readsTheLessonsOnce_data()
    {
        QTest::addColumn<bool>("school");
        QTest::addColumn<int>("jsid");
        QTest::addColumn<QString>("bans");
        QTest::addColumn<int>("starts"); // of the 50 periods of the week
        for (const bool school : {false, true}) {
            const char *edition = school ? "school" : "university";
            QTest::addRow("%s: a teacher and a class", edition) << school << 1 << ":1:" << 20;
            QTest::addRow("%s: a teacher and two classes", edition) << school << 1 << ":1:4:" << 7;
            QTest::addRow("%s: classes only", edition) << school << 0 << ":2:3:" << 10;
            QTest::addRow("%s: a list edited outside the program", edition) << school << 0 << ":01:" << 30;
        }
    }
    void readsTheLessonsOnce()
    {
        QFETCH(bool, school);
        QFETCH(int, jsid);
        QFETCH(QString, bans);
        QFETCH(int, starts);
        Program s(school);
        const int id = s.lesson(bans, jsid, 0);
        const qint64 rows =
            s.p.db.scalar(QStringLiteral("select count(*) from ") + s.p.st.conb()).toLongLong();
        StatementCount count(s.p.db, s.p.st.conb());
        QCOMPARE(s.mark(id), starts);
        // The lesson's own row, and the placed lessons once.
        QVERIFY2(count.statements() <= 2, qPrintable(QString::number(count.statements())));
        QVERIFY2(count.scannedRows() <= rows,
                 qPrintable(QStringLiteral("%1 rows read of %2").arg(count.scannedRows()).arg(rows)));
        QVERIFY(s.p.prompter.texts().isEmpty());
    }
};

QTEST_MAIN(tst_candidatemark)
#include "tst_candidatemark.moc"
