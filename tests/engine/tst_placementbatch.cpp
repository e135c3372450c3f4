// PlacementBatch: the placements of a run between two commits, written in the order of their rows, and due
// with the time their writes will take counted in.
#include <QtTest>

#include "engine/placementbatch.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace testing;

class tst_placementbatch : public QObject
{
    Q_OBJECT
  private slots:
    void writesCountTowardsThePace()
    {
        TempProgram p;
        p.addTimetable("t", 4, 4, 2, 18, 1);
        LessonRow r;
        r.bans = ":1:";
        QList<int> ids;
        {
            platform::Transaction tx(p.db);
            for (int i = 0; i < 3000; ++i)
                ids << addLesson(p, r);
            QVERIFY(tx.commit());
        }
        engine::PlacementBatch batch;
        QVERIFY(batch.prepare(p.db, p.st.conb(), true));
        batch.begin();
        QVERIFY(!batch.due(60000));
        // Kept in reverse: written in the order of the rows all the same.
        for (int i = int(ids.size()) - 1; i >= 0; --i)
            batch.keep({ids.at(i), i % 2 ? 7 : 0, 1 + i % 5, 1 + i % 8, i % 2 == 1, QString("R%1").arg(i)});
        // Three thousand writes still to come take more than a millisecond: the batch is due at once.
        QVERIFY(batch.due(1));
        QVERIFY(!batch.due(60000));
        int written = 0;
        platform::Transaction tx(p.db);
        QVERIFY(batch.write(written));
        QVERIFY(tx.commit());
        QCOMPARE(written, 3000);
        QVERIFY(batch.isEmpty());
        QCOMPARE(rowsOf(p, QString("select roomid,room,xq,jieno from %1 where conbid=%2")
                               .arg(p.st.conb())
                               .arg(ids.at(1))),
                 QString("7:R1:2:2"));
        QCOMPARE(rowsOf(p, QString("select roomid,room,xq,jieno from %1 where conbid=%2")
                               .arg(p.st.conb())
                               .arg(ids.at(2))),
                 QString("0:R2:3:3"));
        QCOMPARE(p.db.scalar(QString("select count(*) from %1 where flag=1").arg(p.st.conb())).toInt(), 3000);
    }
};

QTEST_GUILESS_MAIN(tst_placementbatch)
#include "tst_placementbatch.moc"
