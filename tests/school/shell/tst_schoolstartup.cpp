// School start-up: its own data file and template copy, the school schema and the per-timetable tables.
#include <QFile>
#include <QtTest>

#include "school/shell/odrixedition.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/startup.h"
#include "support/tempprogram.h"

using testing::TempProgram;

namespace
{
QStringList columnsOf(platform::Db &db, const QString &table)
{
    platform::DbQuery q = db.query(QStringLiteral("pragma table_info(%1)").arg(table));
    QStringList out;
    while (q.next())
        out << q.value(1).toString();
    return out;
}
} // namespace

// Each test builds its own TempProgram with the school edition, so no test sees the files or
// database of another.
class tst_schoolstartup : public QObject
{
    Q_OBJECT
  private slots:
    void firstStartCreatesTheSchoolFile();
    void templateCopyIsWrittenOnceAndNeverOverwritten();
    void missingTemplateStopsEvenWithDataFile();
    void timetableTablesOfTheSchool();
    void universityFileIsRefusedAndUntouched();
    void missingSchoolTablesAreCreated();
};

// A first start in an empty folder names the data file odrix.dat and writes the template copy
// odrix.tmp without any prompt. It makes no university file, fills the default period counts and
// creates the school's eight tables empty.
void tst_schoolstartup::firstStartCreatesTheSchoolFile()
{
    TempProgram p(false, &school::odrixEdition());
    QVERIFY(p.st.datafile.endsWith(QStringLiteral("/odrix.dat")));
    QVERIFY(shell::opendb(p.st, p.folder()));
    QVERIFY(p.prompter.shown().isEmpty());
    QVERIFY(QFile::exists(p.path(QStringLiteral("odrix.tmp"))));
    QVERIFY(!QFile::exists(p.path(QStringLiteral("ulvix.dat"))));
    QCOMPARE(p.st.js1, 4);
    QCOMPARE(p.st.js2, 3);
    QCOMPARE(p.st.days[6], QStringLiteral("110"));

    // The names come back ordered by rowid in sqlite_master, which follows creation order, so the
    // comparison also checks the order the tables are made in. The 'sqlite_%' filter leaves out
    // SQLite's own tables.
    platform::DbQuery t =
        p.db.query(QStringLiteral("select name from sqlite_master where type='table' and name not like "
                                  "'sqlite_%' order by rowid"));
    QStringList tables;
    while (t.next())
        tables << t.value(0).toString();
    QCOMPARE(tables,
             QStringList({"info", "rule", "zdpart", "zdban", "zdkz", "zdteacher", "zdlesson", "zdroom"}));
    const QHash<QString, QStringList> expected = {
        {"info",
         {"kbid", "title", "js1", "js2", "js3", "day1", "day2", "day3", "day4", "day5", "day6", "day7",
          "curzt"}},
        {"rule", {"gzid", "kid", "times", "text"}},
        {"zdpart", {"xbid", "name", "member"}},
        {"zdban", {"banid", "name", "xbid"}},
        {"zdkz", {"kzid", "name", "member"}},
        {"zdteacher", {"jsid", "name", "kzid"}},
        {"zdlesson", {"lessonid", "name"}},
        {"zdroom", {"roomid", "name"}},
    };
    // QHash walks its entries in no set order, but each step checks one table by itself, so that
    // order does not matter.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QCOMPARE(columnsOf(p.db, it.key()), it.value());
        QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1").arg(it.key())).toInt(), 0);
    }
    // A member list longer than any text(n) limit is kept whole.
    const QString members = QStringLiteral(":1:").repeated(400);
    p.exec(QStringLiteral("insert into zdpart (name,member) values (?,?)"),
           {QStringLiteral("初一"), members});
    QCOMPARE(p.db.scalar(QStringLiteral("select member from zdpart")).toString(), members);
}

// A template copy that is already in the folder is kept byte for byte when the program starts.
// Only a copy that is missing is written again.
void tst_schoolstartup::templateCopyIsWrittenOnceAndNeverOverwritten()
{
    TempProgram p(false, &school::odrixEdition());
    const QString copy = p.path(QStringLiteral("odrix.tmp"));
    {
        QFile f(copy);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    QVERIFY(shell::opendb(p.st, p.folder()));
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("mine"));
    f.close();

    // Deleted, it comes back at the next start.
    p.db.close();
    QVERIFY(QFile::remove(copy));
    QVERIFY(shell::opendb(p.st, p.folder()));
    QVERIFY(QFile::exists(copy));
}

// Even with a data file present, removing the template file makes opendb fail. It shows only the
// kTemplateMissing text and leaves the database closed.
void tst_schoolstartup::missingTemplateStopsEvenWithDataFile()
{
    TempProgram p(true, &school::odrixEdition());
    p.db.close();
    QVERIFY(QFile::remove(p.st.createfile));
    QVERIFY(!shell::opendb(p.st, p.folder()));
    QCOMPARE(p.prompter.texts(), QStringList{QString::fromUtf8(shell::kTemplateMissing)});
    QVERIFY(!p.db.isOpen());
}

void tst_schoolstartup::timetableTablesOfTheSchool()
{
    TempProgram p(true, &school::odrixEdition());
    // The timetable is added through the school edition, and its title is read back from the info
    // row with the kbid that addTimetable returns.
    const int kbid = p.addTimetable(QStringLiteral("秋季"), 4, 3, 0, 18, 0);
    QCOMPARE(p.db.scalar(QStringLiteral("select title from info where kbid=?"), {kbid}).toString(),
             QStringLiteral("秋季"));
    // createkcb builds the per-timetable tables cona, conb and conc with the given number as their
    // suffix, here 12. Each list below is checked in declared column order.
    QVERIFY(shell::createkcb(p.st, 12));
    QCOMPARE(columnsOf(p.db, QStringLiteral("cona12")),
             QStringList({"conaid", "lx", "bans", "banc", "kid", "lesson", "jsid", "teacher", "jspw", "jspw1",
                          "jspw2", "rooms", "roomc", "times"}));
    QCOMPARE(columnsOf(p.db, QStringLiteral("conb12")),
             QStringList({"conbid", "conaid", "lx", "bans", "banc", "kid", "lesson", "jsid", "teacher", "js",
                          "w12", "rooms", "roomc", "times", "flag", "roomid", "room", "xq", "jieno"}));
    QCOMPARE(columnsOf(p.db, QStringLiteral("conc12")),
             QStringList({"concid", "conbid", "lx", "bans", "banc", "kid", "lesson", "jsid", "teacher", "w12",
                          "flag", "roomid", "room", "xq", "jieno"}));
}

// A data file made by the default TempProgram, which has no school edition, is copied to where the
// school expects odrix.dat. Opening it must fail with a critical message that joins kDriverBroken
// with the reason, and the file's bytes must stay as they were.
void tst_schoolstartup::universityFileIsRefusedAndUntouched()
{
    TempProgram university;
    university.addTimetable(QStringLiteral("大学的课表"));
    university.db.close();
    TempProgram p(false, &school::odrixEdition());
    QVERIFY(QFile::copy(university.st.datafile, p.st.datafile));
    QFile f(p.st.datafile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    QVERIFY(!shell::opendb(p.st, p.folder()));
    QCOMPARE(p.prompter.texts(), QStringList{QString::fromUtf8(shell::kDriverBroken) +
                                             QStringLiteral("\n原因：odrix.dat 是 Zorvik(大学版) 的数据文件，"
                                                            "不能由本程序使用。")});
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Critical);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(!p.db.isOpen());
}

// Tables dropped from an existing school file are created again at the next start, with no prompt
// and with their full columns. Rows already in the tables that remain, here the one in zdkz, are
// kept.
void tst_schoolstartup::missingSchoolTablesAreCreated()
{
    TempProgram p(true, &school::odrixEdition());
    p.exec(QStringLiteral("insert into zdkz (name,member) values ('语文组',':1:')"));
    p.exec(QStringLiteral("drop table zdroom"));
    p.exec(QStringLiteral("drop table zdpart"));
    p.db.unlock();
    QVERIFY(shell::opendb(p.st, p.folder()));
    QVERIFY(p.prompter.shown().isEmpty());
    QCOMPARE(columnsOf(p.db, QStringLiteral("zdpart")), QStringList({"xbid", "name", "member"}));
    QCOMPARE(columnsOf(p.db, QStringLiteral("zdroom")), QStringList({"roomid", "name"}));
    QCOMPARE(p.db.scalar(QStringLiteral("select member from zdkz")).toString(), QStringLiteral(":1:"));
}

QTEST_GUILESS_MAIN(tst_schoolstartup)
#include "tst_schoolstartup.moc"
