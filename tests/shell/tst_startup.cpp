// Start-up: the data file made from the template, its schema, the failure cases and the names.
#include <QFile>
#include <QtTest>

#include "createdata.h"
#include "edition.h"
#include "startup.h"
#include "tempprogram.h"

using testing::TempProgram;

class tst_startup : public QObject
{
    Q_OBJECT
  private slots:
    void firstStartCreatesTheTenTables();
    void missingTemplateEndsTheProgram_data();
    void missingTemplateEndsTheProgram();
    void foreignDataFileIsRefusedAndUntouched();
    void failedCreationRemovesTheHalfMadeFile();
    void createkcbAndTableexists();
    void namesFromSettings();
    void programFolderEndsInOneSlash();
};

void tst_startup::firstStartCreatesTheTenTables()
{
    TempProgram p(false);
    QVERIFY(!QFile::exists(p.st.datafile));
    QVERIFY(shell::opendb(p.st, p.folder()));
    QVERIFY(p.prompter.shown().isEmpty());
    QCOMPARE(p.st.kbid, 0);
    QCOMPARE(p.st.ndays, 6);
    QCOMPARE(p.st.js1, 4);
    QCOMPARE(p.st.js2, 3);
    QCOMPARE(p.st.js3, 0);
    QCOMPARE(p.st.days[1], QStringLiteral("110"));
    QCOMPARE(p.st.days[7], QStringLiteral("000"));

    QSqlQuery t =
        p.db.query(QStringLiteral("select name from sqlite_master where type='table' and name not like "
                                  "'sqlite_%' order by rowid"));
    QStringList tables;
    while (t.next())
        tables << t.value(0).toString();
    QCOMPARE(tables, QStringList({"info", "rule", "zdarea", "zdpart", "zdzy", "zdban", "zdteacher",
                                  "zdlesson", "zdroomlb", "zdroom"}));
    const QHash<QString, QStringList> expected = {
        {"info",
         {"kbid", "title", "near", "js1", "js2", "js3", "day1", "day2", "day3", "day4", "day5", "day6",
          "day7", "weeks", "curzt", "jhid"}},
        {"rule", {"gzid", "kid", "times", "text"}},
        {"zdarea", {"qyid", "name"}},
        {"zdpart", {"xbid", "qyid", "name"}},
        {"zdzy", {"zyid", "xbid", "name"}},
        {"zdban", {"banid", "name", "xbid", "zyid", "man", "woman", "allren", "bzr"}},
        {"zdteacher", {"jsid", "name", "xbid"}},
        {"zdlesson", {"lessonid", "name", "xbid"}},
        {"zdroomlb", {"lbid", "name", "qyid"}},
        {"zdroom", {"roomid", "name", "seat", "lbid", "qyid"}},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QSqlQuery q = p.db.query(QStringLiteral("pragma table_info(%1)").arg(it.key()));
        QStringList columns;
        while (q.next())
            columns << q.value(1).toString();
        QCOMPARE(columns, it.value());
        QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from %1").arg(it.key())).toInt(), 0);
    }
}

void tst_startup::missingTemplateEndsTheProgram_data()
{
    QTest::addColumn<bool>("dataFilePresent");
    QTest::newRow("no data file") << false;
    QTest::newRow("data file present") << true;
}

void tst_startup::missingTemplateEndsTheProgram()
{
    QFETCH(bool, dataFilePresent);
    TempProgram p(false);
    if (dataFilePresent) QVERIFY(QFile::copy(TempProgram::templatePath(), p.st.datafile));
    QVERIFY(QFile::remove(p.st.createfile));
    QVERIFY(!shell::opendb(p.st, p.folder()));
    QCOMPARE(p.prompter.texts(), QStringList{QString::fromUtf8(shell::kTemplateMissing)});
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QCOMPARE(QFile::exists(p.st.datafile), dataFilePresent);
    QVERIFY(!p.db.isOpen());
}

void tst_startup::foreignDataFileIsRefusedAndUntouched()
{
    TempProgram p(false);
    const QByteArray text("名单\r\nnot a database at all\r\n");
    {
        QFile f(p.st.datafile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QVERIFY(!shell::opendb(p.st, p.folder()));
    QCOMPARE(p.prompter.texts(), QStringList{QString::fromUtf8(shell::kDriverBroken)});
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Critical);
    QFile f(p.st.datafile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), text);
}

void tst_startup::failedCreationRemovesTheHalfMadeFile()
{
    TempProgram p(false);
    // A template that is not a database: the copy succeeds, the creation of the tables cannot.
    QVERIFY(QFile::remove(p.st.createfile));
    {
        QFile f(p.st.createfile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("garbage");
    }
    QVERIFY(!shell::opendb(p.st, p.folder()));
    QCOMPARE(p.prompter.texts(), QStringList{QString::fromUtf8(shell::kDriverBroken)});
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    QVERIFY(!QFile::exists(p.st.datafile));

    // With a good template the next start creates the file afresh.
    QVERIFY(QFile::remove(p.st.createfile));
    QVERIFY(QFile::copy(TempProgram::templatePath(), p.st.createfile));
    QVERIFY(shell::opendb(p.st, p.folder()));
    QVERIFY(shell::tableexists(p.db, QStringLiteral("zdroom")));
}

void tst_startup::createkcbAndTableexists()
{
    TempProgram p;
    QVERIFY(!shell::tableexists(p.db, QStringLiteral("cona12")));
    QVERIFY(shell::createkcb(p.st, 12));
    QVERIFY(shell::tableexists(p.db, QStringLiteral("cona12")));
    QVERIFY(shell::tableexists(p.db, QStringLiteral("conb12")));
    QSqlQuery q = p.db.query(QStringLiteral("pragma table_info(conb12)"));
    QStringList columns;
    while (q.next())
        columns << q.value(1).toString();
    QCOMPARE(columns, QStringList({"conbid", "conaid",  "lx",    "bans",  "banc",  "kid",    "lesson",
                                   "jsid",   "teacher", "qyid",  "area",  "man",   "woman",  "allren",
                                   "js",     "w12",     "rooms", "roomc", "times", "weeks1", "weeks2",
                                   "flag",   "roomid",  "room",  "xq",    "jieno"}));
    q = p.db.query(QStringLiteral("pragma table_info(cona12)"));
    columns.clear();
    while (q.next())
        columns << q.value(1).toString();
    QCOMPARE(columns, QStringList({"conaid",  "lx",    "bans",  "banc",  "kid",   "lesson", "jsid",
                                   "teacher", "qyid",  "area",  "man",   "woman", "allren", "jspw",
                                   "jspw1",   "jspw2", "rooms", "roomc", "times", "weeks1", "weeks2"}));

    // An existing table is left as it is, rows included.
    p.exec(QStringLiteral("insert into cona12 (lx) values (1)"));
    QVERIFY(shell::createkcb(p.st, 12));
    QCOMPARE(p.db.scalar(QStringLiteral("select count(*) from cona12")).toInt(), 1);

    QVERIFY(!shell::tableexists(p.db, QStringLiteral("nosuch")));
    QVERIFY(!shell::tableexists(p.db, QStringLiteral("info; drop table info")));
    p.db.close();
    QVERIFY(!shell::tableexists(p.db, QStringLiteral("info")));
}

void tst_startup::namesFromSettings()
{
    TempProgram p;
    QString panel2;
    p.st.statusPanel = [&](int panel, const QString &t) {
        if (panel == 2) panel2 = t;
    };
    shell::getschool(p.st);
    QCOMPARE(p.st.schoolname, QStringLiteral("学校名称"));
    QCOMPARE(p.st.username, QStringLiteral("用户名"));
    QCOMPARE(panel2, QStringLiteral("学校名称"));
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1001"), QStringLiteral("  东湖大学 "));
    p.settings->set(QStringLiteral("Settings"), QStringLiteral("set1002"), QStringLiteral(" 王 "));
    shell::getschool(p.st);
    QCOMPARE(p.st.schoolname, QStringLiteral("东湖大学"));
    QCOMPARE(p.st.username, QStringLiteral("王"));
    QCOMPARE(panel2, QStringLiteral("东湖大学"));
}

void tst_startup::programFolderEndsInOneSlash()
{
    QCOMPARE(shell::programFolder(QStringLiteral("/")), QStringLiteral("/"));
    QCOMPARE(shell::programFolder(QStringLiteral("/opt/zorvik")), QStringLiteral("/opt/zorvik/"));
    QCOMPARE(shell::programFolder(QStringLiteral("/opt/zorvik/")), QStringLiteral("/opt/zorvik/"));
}

QTEST_GUILESS_MAIN(tst_startup)
#include "tst_startup.moc"
