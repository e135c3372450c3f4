// School timetable documents: creation and properties without weeks, the statistics text, clearing the
// scheduling, deletion with the temporary table, and backup and restore under the school's file names.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "school/shell/odrixedition.h"
#include "shell/backup.h"
#include "shell/clearpk.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbdoc.h"
#include "shell/kcbinfo.h"
#include "shell/options.h"
#include "support/tempprogram.h"

using testing::tableAbsent;
using testing::TempProgram;

namespace
{
// Adds one lesson row to the open timetable's conb table for the class ':1:'. A fixed lesson (lx
// 3) gets conaid 0 and any other lx gets 1. A placed row gets flag 1, roomid 7, xq 2 and jieno 3,
// and an unplaced row gets zeros. The room text is stored as given in both cases.
void addLesson(TempProgram &p, int lx, int js, bool placed, const QString &room = QString())
{
    p.exec(QStringLiteral("insert into %1 (conaid,lx,bans,js,w12,rooms,flag,roomid,room,xq,jieno) "
                          "values (?,?,':1:',?,0,'A',?,?,?,?,?)")
               .arg(p.st.conb()),
           {lx == 3 ? 0 : 1, lx, js, placed ? 1 : 0, placed ? 7 : 0, room, placed ? 2 : 0, placed ? 3 : 0});
}
} // namespace

class tst_schooldocuments : public QObject
{
    Q_OBJECT
  private slots:
    void createAndChangeWithoutWeeks();
    void statisticsBeforeDecomposition();
    void statisticsAfterDecomposition();
    void clearKeepsOrDropsFixedLessons_data();
    void clearKeepsOrDropsFixedLessons();
    void openAndDelete();
    void backupAndRestore();
};

void tst_schooldocuments::createAndChangeWithoutWeeks()
{
    TempProgram p(true, &school::odrixEdition());
    shell::InfoInput in;
    in.title = QStringLiteral("  秋季课表 ");
    in.periods[0] = QStringLiteral("4");
    in.periods[1] = QStringLiteral("3");
    in.periods[2] = QStringLiteral("0");
    // The school keeps no weeks: an empty weeks box is no reason to refuse.
    QVERIFY(shell::checkInfo(in, false).ok());
    QVERIFY(!shell::checkInfo(in, true).ok());
    // Creation trims the title: "  秋季课表 " is saved and greeted as "秋季课表", and it makes the cona,
    // conb and conc tables suffixed with the new kbid.
    QVERIFY(shell::saveInfo(p.st, shell::InfoMode::Create, in));
    QVERIFY(p.st.kbid > 0);
    QCOMPARE(p.st.kbtitle, QStringLiteral("秋季课表"));
    QCOMPARE(p.prompter.texts(), QStringList{QStringLiteral("《秋季课表》建立成功！")});
    for (const char *t : {"cona", "conb", "conc"})
        QVERIFY(shell::tableexists(p.db, QString::fromLatin1(t) + QString::number(p.st.kbid)).value());
    // The three period counts 4, 3 and 0 are expected to be stored as day7 "110", and a new
    // timetable starts at curzt 0.
    QCOMPARE(p.db.scalar(QStringLiteral("select day7 from info where kbid=?"), {p.st.kbid}).toString(),
             QStringLiteral("110"));
    QCOMPARE(p.db.scalar(QStringLiteral("select curzt from info where kbid=?"), {p.st.kbid}).toInt(), 0);

    in.title = QStringLiteral("春季课表");
    in.pattern = QStringLiteral("110110110110110000000");
    // Properties mode rewrites the same info row rather than adding one, so the row count stays 1
    // after the title and pattern change.
    QVERIFY(shell::saveInfo(p.st, shell::InfoMode::Properties, in));
    QCOMPARE(p.db.scalar(QStringLiteral("select title from info where kbid=?"), {p.st.kbid}).toString(),
             QStringLiteral("春季课表"));
    QCOMPARE(p.st.ndays, 5);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from info")).toInt(), 1);
}

void tst_schooldocuments::statisticsBeforeDecomposition()
{
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable();
    QString text = shell::setinfo(p.st).value();
    QCOMPARE(text.split(QStringLiteral("\r\n")),
             QStringList({"", "  尚未排课，条件分解前各类条件如下：", "  " + QString(34, '='), "  ",
                          "    讲授课共0条。", "  ", "  " + QString(34, '='), "  合计：0条", "    "}));
    for (int i = 0; i < 3; ++i)
        p.exec(QStringLiteral("insert into %1 (lx) values (1)").arg(p.st.cona()));
    text = shell::setinfo(p.st).value();
    QCOMPARE(text.split(QStringLiteral("\r\n")).at(4), QStringLiteral("    讲授课共3条。"));
    QCOMPARE(text.split(QStringLiteral("\r\n")).at(7), QStringLiteral("  合计：3条"));
}

void tst_schooldocuments::statisticsAfterDecomposition()
{
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 0, 1);
    // Worked numbers: ten normal lessons, two of two hours and eight of one, give 10 lessons and
    // 12 hours. Two placed fixed lessons add 2 lessons and 2 hours, so the totals are 12 lessons
    // and 14 hours. Since 2 of 14 hours succeeded, the rate is 14.29%.
    for (int i = 0; i < 10; ++i)
        addLesson(p, 1, i < 2 ? 2 : 1, false);
    addLesson(p, 3, 1, true);
    addLesson(p, 3, 1, true);
    const QStringList lines = shell::setinfo(p.st).value().split(QStringLiteral("\r\n"));
    QCOMPARE(lines, QStringList({"", "  尚未排课，课程条件统计如下：", "  " + QString(29, '='), "    ",
                                 "    正常课：共10次课，计12课时；", "      成功：共0次课，计0课时；", "  ",
                                 "    预排课：共2次课，计2课时；", "      成功：共2次课，计2课时；", "  ",
                                 "  " + QString(29, '='), "  合计：12次课，共14课时；",
                                 "  成功：2次课，共2课时。", "    ", "  ", "  成功率：14.29%"}));
    // With conb empty, the success-rate line reads 0%.
    p.exec(QStringLiteral("delete from %1").arg(p.st.conb()));
    QVERIFY(shell::setinfo(p.st).value().endsWith(QStringLiteral("  成功率：0%")));
}

void tst_schooldocuments::clearKeepsOrDropsFixedLessons_data()
{
    // ClearPrePk "0" keeps the placed fixed lessons (lx 3) through a clear, and "1" unplaces them
    // too.
    QTest::addColumn<QString>("clearPrePk");
    QTest::newRow("keep fixed") << "0";
    QTest::newRow("drop fixed") << "1";
}

void tst_schooldocuments::clearKeepsOrDropsFixedLessons()
{
    QFETCH(QString, clearPrePk);
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 0, 2);
    shell::setOption(*p.settings, QStringLiteral("ClearPrePk"), clearPrePk);
    addLesson(p, 1, 2, true, QStringLiteral("实验室"));
    addLesson(p, 3, 1, true);
    p.prompter.answerYes();
    QVERIFY(shell::clearpk(p.st));
    // Clearing sets curzt to 1 both in the program's state and in the timetable's info row.
    QCOMPARE(p.st.curzt, 1);
    QCOMPARE(p.db.scalar(QStringLiteral("select curzt from info where kbid=?"), {p.st.kbid}).toInt(), 1);
    platform::DbQuery q =
        p.db.query(QStringLiteral("select flag,roomid,xq,jieno,room from %1 where lx=1").arg(p.st.conb()));
    QVERIFY(q.next());
    // All four values were written non-negative, so a sum of 0 means flag, roomid, xq and jieno
    // were each reset.
    QCOMPARE(q.value(0).toInt() + q.value(1).toInt() + q.value(2).toInt() + q.value(3).toInt(), 0);
    QCOMPARE(q.value(4).toString(), QStringLiteral("实验室")); // the room text stays
    const int fixed =
        p.db.scalar(QStringLiteral("select count(*) from %1 where lx=3 and flag=1").arg(p.st.conb())).toInt();
    QCOMPARE(fixed, clearPrePk == QLatin1String("1") ? 0 : 1);
    QCOMPARE(p.prompter.last(), QStringLiteral("清除排课成功！"));
}

void tst_schooldocuments::openAndDelete()
{
    TempProgram p(true, &school::odrixEdition());
    const int first = p.addTimetable(QStringLiteral("一"), 4, 3, 0, 0, 2);
    const int second = p.addTimetable(QStringLiteral("二"));
    shell::openTimetable(p.st, first);
    QCOMPARE(p.st.kbid, first);
    QCOMPARE(p.st.kbtitle, QStringLiteral("一"));
    // Opening the first timetable loads its kbid, title, curzt and js2. Here js2 is 3, from the 4
    // and 3 passed to addTimetable.
    QCOMPARE(p.st.curzt, 2);
    QCOMPARE(p.st.js2, 3);

    // The open timetable cannot be deleted. Another one is deleted only after a yes, which drops
    // its three tables and its info row while the open one's tables stay.
    QCOMPARE(shell::deleteTimetable(p.st, first, QStringLiteral("一")), shell::DeleteResult::Refused);
    p.prompter.answerYes();
    QCOMPARE(shell::deleteTimetable(p.st, second, QStringLiteral("二")), shell::DeleteResult::Deleted);
    for (const char *t : {"cona", "conb", "conc"})
        QVERIFY(tableAbsent(p.db, QString::fromLatin1(t) + QString::number(second)));
    QVERIFY(shell::tableexists(p.db, QStringLiteral("conc%1").arg(first)).value());
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from info")).toInt(), 1);
}

void tst_schooldocuments::backupAndRestore()
{
    TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("备份前"));
    QTemporaryDir folder;
    // The school's backup is written as odrix1.bak in the chosen folder, and the data file stays
    // open afterwards.
    QVERIFY(shell::backupTo(p.st, folder.path()));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("odrix1.bak"))));
    QVERIFY(p.db.isOpen());

    p.exec(QStringLiteral("insert into info (title,curzt) values ('备份后',0)"));
    // Restoring brings back the file as it was at the backup, so the row added afterwards is gone.
    // The restore also leaves temp.bak in the program folder.
    QCOMPARE(shell::restoreFrom(p.st, folder.path()), shell::RestoreResult::Done);
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from info")).toInt(), 1);
    QVERIFY(QFile::exists(p.path(QStringLiteral("temp.bak"))));

    // A data file of the university program under the school's backup name is refused, nothing changes.
    TempProgram other;
    // The university program's data file is closed before it is copied under the school's backup
    // name.
    other.db.close();
    QTemporaryDir foreign;
    QVERIFY(QFile::copy(other.st.datafile, foreign.filePath(QStringLiteral("odrix1.bak"))));
    // The restore refuses the foreign file. The school's file stays open with its own zdkz table,
    // so nothing was replaced.
    QCOMPARE(shell::restoreFrom(p.st, foreign.path()), shell::RestoreResult::NotADataFile);
    QVERIFY(p.db.isOpen());
    QVERIFY(shell::tableexists(p.db, QStringLiteral("zdkz")).value());
}

// These tests make no widgets, so they run under QTEST_GUILESS_MAIN, which creates only a
// QCoreApplication.
QTEST_GUILESS_MAIN(tst_schooldocuments)
#include "tst_schooldocuments.moc"
