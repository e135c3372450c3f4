// Backup and restore of the whole data file.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "backup.h"
#include "createdata.h"
#include "tempprogram.h"

using platform::Prompter;
using testing::TempProgram;

namespace
{
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int timetables(TempProgram &p)
{
    return p.db.scalar(QStringLiteral("select count(*) from info")).toInt();
}

struct Run {
    int childrenClosed = 0;
    QString panel = QStringLiteral("<untouched>");
};

Run backdata(TempProgram &p, const QString &folder)
{
    Run r;
    p.st.statusPanel = [&r](int n, const QString &t) {
        if (n == 1) r.panel = t;
    };
    shell::backdata(
        p.st, [folder] { return folder; }, [&r] { ++r.childrenClosed; });
    p.st.statusPanel = nullptr;
    return r;
}
} // namespace

class tst_backup : public QObject
{
    Q_OBJECT
  private slots:
    void roundTrip();
    void restoreRefusesForeignFiles_data();
    void restoreRefusesForeignFiles();
    void restoreWithoutBackup();
    void cancelledOnTheWay_data();
    void cancelledOnTheWay();
    void backupIntoAFolderThatCannotBeWritten();
    void restoreFailureKeepsTheDataFile();
};

void tst_backup::roundTrip()
{
    TempProgram p;
    QTemporaryDir store;
    p.addTimetable(QStringLiteral("备份前"));
    QFile::remove(store.filePath(QStringLiteral("ulvix1.bak")));
    QFile old(store.filePath(QStringLiteral("ulvix1.bak")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();

    p.prompter.answer({Prompter::AnswerYes});
    Run r = backdata(p, store.path()); // no "/" at the end
    QCOMPARE(p.prompter.last(), QStringLiteral("备份完成!"));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Exclamation);
    QCOMPARE(p.prompter.shown().first().buttons, Prompter::YesNoCancel);
    QVERIFY(p.prompter.shown().first().text.contains(QStringLiteral("\r\n\r\n    否（N）：恢复数据\r\n")));
    QVERIFY(p.db.isOpen());
    QCOMPARE(bytes(store.filePath(QStringLiteral("ulvix1.bak"))), bytes(p.st.datafile));
    QCOMPARE(r.childrenClosed, 0);
    QCOMPARE(r.panel, QStringLiteral("<untouched>"));

    // Work goes on after the backup, then the backup comes back.
    p.addTimetable(QStringLiteral("备份后"));
    const QByteArray before = bytes(p.st.datafile);
    p.prompter.clear();
    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    r = backdata(p, store.path() + QStringLiteral("/"));
    QCOMPARE(
        p.prompter.texts().at(1),
        QStringLiteral(
            "恢复数据，要求其他用户必须关闭系统，并且恢复后，现有数据将不复存在，所有数据恢复到备份前的状态，"
            "您确定要恢复吗？"));
    QCOMPARE(p.prompter.last(), QStringLiteral("恢复完成!"));
    QVERIFY(p.db.isOpen());
    QCOMPARE(timetables(p), 1);
    QCOMPARE(p.db.scalar(QStringLiteral("select title from info")).toString(), QStringLiteral("备份前"));
    QCOMPARE(bytes(p.path(QStringLiteral("temp.bak"))), before);
    QCOMPARE(p.st.kbid, 0);
    QCOMPARE(p.st.curzt, 0);
    QCOMPARE(r.childrenClosed, 1);
    QCOMPARE(r.panel, QString());
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".restore")));
}

void tst_backup::restoreRefusesForeignFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("sqliteWithoutInfo");
    QTest::newRow("text file") << QByteArray("not a database at all\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("SQLite header, damaged")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(600, 'x') << false;
    QTest::newRow("other SQLite database") << QByteArray() << true;
}

void tst_backup::restoreRefusesForeignFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, sqliteWithoutInfo);
    TempProgram p;
    const int open = p.addTimetable();
    QTemporaryDir store;
    const QString bak = store.filePath(QStringLiteral("ulvix1.bak"));
    if (sqliteWithoutInfo) {
        platform::Db other;
        QFile f(bak);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(other.open(bak));
        QVERIFY(other.exec(QStringLiteral("create table notes (x integer)")));
        other.close();
    } else {
        QFile f(bak);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QByteArray backupBytes = bytes(bak);
    const QByteArray dataBytes = bytes(p.st.datafile);
    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    const Run r = backdata(p, store.path());
    QCOMPARE(p.prompter.last(), QStringLiteral("此文件夹中的 ulvix1.bak 不是本系统的数据文件，恢复不成功！"));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QCOMPARE(bytes(bak), backupBytes);
    QVERIFY(!QFile::exists(p.path(QStringLiteral("temp.bak"))));
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".restore")));
    QVERIFY(p.db.isOpen());
    QCOMPARE(timetables(p), 1);
    QCOMPARE(p.st.kbid, open);
    QCOMPARE(r.childrenClosed, 0);
    QCOMPARE(r.panel, QStringLiteral("<untouched>"));
}

void tst_backup::restoreWithoutBackup()
{
    TempProgram p;
    const int open = p.addTimetable();
    QTemporaryDir store;
    const QByteArray dataBytes = bytes(p.st.datafile);
    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    backdata(p, store.path());
    QCOMPARE(p.prompter.last(), QStringLiteral("此文件夹没有备份文件，恢复不成功！"));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QVERIFY(p.db.isOpen());
    QCOMPARE(p.st.kbid, open);
}

void tst_backup::cancelledOnTheWay_data()
{
    QTest::addColumn<int>("first");   // answer to the first question
    QTest::addColumn<int>("confirm"); // answer to the restore question, -1 none asked
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("boxes");
    QTest::newRow("cancel") << int(Prompter::AnswerCancel) << -1 << "/tmp" << 1;
    QTest::newRow("restore not confirmed")
        << int(Prompter::AnswerNo) << int(Prompter::AnswerNo) << "/tmp" << 2;
    QTest::newRow("backup, no folder") << int(Prompter::AnswerYes) << -1 << "" << 1;
    QTest::newRow("restore, blank folder")
        << int(Prompter::AnswerNo) << int(Prompter::AnswerYes) << "  " << 2;
}

void tst_backup::cancelledOnTheWay()
{
    QFETCH(int, first);
    QFETCH(int, confirm);
    QFETCH(QString, folder);
    QFETCH(int, boxes);
    TempProgram p;
    const int open = p.addTimetable();
    const QByteArray dataBytes = bytes(p.st.datafile);
    p.prompter.answer({Prompter::Answer(first)});
    if (confirm >= 0) p.prompter.answer({Prompter::Answer(confirm)});
    backdata(p, folder);
    QCOMPARE(p.prompter.shown().size(), boxes);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QVERIFY(p.db.isOpen());
    QCOMPARE(p.st.kbid, open);
}

void tst_backup::backupIntoAFolderThatCannotBeWritten()
{
    TempProgram p;
    p.addTimetable();
    p.prompter.answer({Prompter::AnswerYes});
    backdata(p, p.path(QStringLiteral("no/such/folder")));
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("设备错误，操作不成功！")));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    QCOMPARE(p.prompter.shown().size(), 2);
    QVERIFY(p.db.isOpen());
    QCOMPARE(timetables(p), 1);
}

void tst_backup::restoreFailureKeepsTheDataFile()
{
    TempProgram p;
    QTemporaryDir store;
    p.addTimetable(QStringLiteral("备份里的"));
    QVERIFY(shell::backupTo(p.st, store.path()));
    const int open = p.addTimetable(QStringLiteral("现在的"));
    const QByteArray dataBytes = bytes(p.st.datafile);
    // The safety copy cannot be written: a folder stands in its place.
    QVERIFY(QDir(p.folder()).mkdir(QStringLiteral("temp.bak")));
    p.prompter.answer({Prompter::AnswerNo, Prompter::AnswerYes});
    const Run r = backdata(p, store.path());
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("设备错误，操作不成功！数据仍是恢复前的数据。")));
    QCOMPARE(p.prompter.lastIcon(), Prompter::Critical);
    QCOMPARE(bytes(p.st.datafile), dataBytes);
    QVERIFY(p.db.isOpen());
    QCOMPARE(timetables(p), 2);
    QCOMPARE(p.st.kbid, open);
    QCOMPARE(r.childrenClosed, 0);
    QVERIFY(!QFile::exists(p.st.datafile + QStringLiteral(".restore")));
}

QTEST_GUILESS_MAIN(tst_backup)
#include "tst_backup.moc"
