// The settings store: its file reads as Qt's settings class reads it and the other way round, and a save the
// disk cannot take leaves the older file as it was, with the reason told.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/settings.h"
#include "support/olderstore.h"
#include "support/smalldisk.h"

class tst_settings : public QObject
{
    Q_OBJECT
  private slots:
    void sameFileAsQtReads_data();
    void sameFileAsQtReads();
    void changesOfAnotherProgramStay();
    void fullDiskKeepsTheOlderFile();
};

void tst_settings::sameFileAsQtReads_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "Settings"
                           << "set1001"
                           << "第一中学";
    QTest::newRow("a folder") << "Settings"
                              << "ExportFolder"
                              << "/home/张三/文档/课表 2024";
    QTest::newRow("empty") << "Option"
                           << "TykNum"
                           << "";
    QTest::newRow("; , =") << "Option"
                           << "a"
                           << "a;b,c=d";
    QTest::newRow("blanks at the ends") << "Option"
                                        << "b"
                                        << "  two blanks  ";
    QTest::newRow("quotes and backslashes") << "Option"
                                            << "c"
                                            << "say \"\\n\" \\ here";
    QTest::newRow("line breaks and tabs") << "Option"
                                          << "d"
                                          << "one\ntwo\r\n\tthree";
    QTest::newRow("control characters, digits after")
        << "Option"
        << "e" << QStringLiteral("\x01") + "1f" + QChar(u'\0') + "7";
    QTest::newRow("starts with @") << "Option"
                                   << "f"
                                   << "@Invalid()";
    QTest::newRow("starts with @@") << "Option"
                                    << "g"
                                    << "@@x";
    QTest::newRow("the section General") << "General"
                                         << "h"
                                         << "2";
    QTest::newRow("a key in Chinese with blanks") << "选项"
                                                  << "学校 名称"
                                                  << "x";
    QTest::newRow("a character beyond the first plane") << "Option"
                                                        << "i"
                                                        << "𠀀 and 😀";
}

void tst_settings::sameFileAsQtReads()
{
    // A store written before by Qt's settings class reads the same here, and the file written here reads
    // the same there, whatever the value holds.
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString full = section + QLatin1Char('/') + key;
    QTemporaryDir dir;
    const QString byQt = dir.filePath(QStringLiteral("qt.ini"));
    {
        QSettings qt(byQt, QSettings::IniFormat);
        qt.setValue(full, value);
        qt.setValue(QStringLiteral("Other/after"), QStringLiteral("kept"));
        qt.sync();
        QCOMPARE(qt.status(), QSettings::NoError);
    }
    platform::Settings read(QStringLiteral("test"), byQt);
    QCOMPARE(read.get(section, key, QStringLiteral("<none>")), value);
    QCOMPARE(read.get(QStringLiteral("Other"), QStringLiteral("after"), QString()), QStringLiteral("kept"));

    const QString byUs = dir.filePath(QStringLiteral("ours.ini"));
    {
        QFile f(byUs);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(platform::iniBytes({{full, value}, {QStringLiteral("Other/after"), QStringLiteral("kept")}}));
    }
    QSettings qt(byUs, QSettings::IniFormat);
    QCOMPARE(qt.status(), QSettings::NoError);
    QCOMPARE(qt.allKeys().size(), 2);
    QCOMPARE(qt.value(full).toString(), value);
    QCOMPARE(qt.value(QStringLiteral("Other/after")).toString(), QStringLiteral("kept"));
    platform::Settings again(QStringLiteral("test"), byUs);
    QCOMPARE(again.get(section, key, QStringLiteral("<none>")), value);
}

void tst_settings::changesOfAnotherProgramStay()
{
    // Two programs on one store: a save writes its own changes over what the file holds now.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    platform::Settings first(QStringLiteral("test"), file);
    platform::Settings second(QStringLiteral("test"), file);
    first.set(QStringLiteral("Settings"), QStringLiteral("ExportFolder"), QStringLiteral("/tmp/a"));
    QVERIFY(first.sync());
    second.set(QStringLiteral("Option"), QStringLiteral("Near"), QStringLiteral("1"));
    QVERIFY(second.sync());
    first.remove(QStringLiteral("Settings"), QStringLiteral("ExportFolder"));
    first.set(QStringLiteral("Settings"), QStringLiteral("set1005"), QStringLiteral("0"));
    QVERIFY(first.sync());
    platform::Settings after(QStringLiteral("test"), file);
    QVERIFY(!after.contains(QStringLiteral("Settings"), QStringLiteral("ExportFolder")));
    QCOMPARE(after.get(QStringLiteral("Option"), QStringLiteral("Near"), QString()), QStringLiteral("1"));
    QCOMPARE(after.get(QStringLiteral("Settings"), QStringLiteral("set1005"), QString()),
             QStringLiteral("0"));
    // Nothing set since, or only set back to what the file holds: nothing written.
    QVERIFY(QFile::remove(file));
    first.set(QStringLiteral("Settings"), QStringLiteral("set1005"), QStringLiteral("1"));
    first.set(QStringLiteral("Settings"), QStringLiteral("set1005"), QStringLiteral("0"));
    QVERIFY(!first.changed());
    QVERIFY(first.sync());
    QVERIFY(!QFileInfo::exists(file));
}

void tst_settings::fullDiskKeepsTheOlderFile()
{
    // 4 KiB free: the new store does not fit beside the older one, which stays byte for byte; the failure is
    // told with the disk's reason, and what was set stays set here, so that a later save writes it.
    testing::SmallDisk disk(256 * 1024);
    SMALLDISK_OR_SKIP(disk);
    const QString file = disk.path(QStringLiteral("ulvix.ini"));
    testing::OlderStore older(file, {{QStringLiteral("Settings/set1001"), QStringLiteral("第一中学")},
                                     {QStringLiteral("Settings/set1002"), QStringLiteral("教务处")}});
    QVERIFY(older.saved());
    platform::Settings &store = older.store;
    QVERIFY(disk.fill(4096));
    for (int i = 0; i < 200; ++i)
        store.set(QStringLiteral("Option"), QStringLiteral("Key%1").arg(i),
                  QStringLiteral("选项的值 %1").arg(i));
    QVERIFY(store.changed());
    QVERIFY(!store.sync());
    QCOMPARE(store.errorText(), QStringLiteral("无法写入文件 %1：磁盘空间不足（%2）")
                                    .arg(QDir::toNativeSeparators(file), qt_error_string(ENOSPC)));
    QVERIFY(older.unchanged());
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("ulvix.ini")}));
    QVERIFY(store.changed());
    QCOMPARE(store.get(QStringLiteral("Option"), QStringLiteral("Key7"), QString()),
             QStringLiteral("选项的值 7"));

    QVERIFY(QFile::remove(disk.path(QStringLiteral("filler"))));
    QVERIFY(store.sync());
    QVERIFY(store.errorText().isEmpty());
    platform::Settings reread(QStringLiteral("ulvix"), file);
    QCOMPARE(reread.get(QStringLiteral("Option"), QStringLiteral("Key199"), QString()),
             QStringLiteral("选项的值 199"));
    QCOMPARE(reread.get(QStringLiteral("Settings"), QStringLiteral("set1001"), QString()),
             QStringLiteral("第一中学"));
}

QTEST_GUILESS_MAIN(tst_settings)
#include "tst_settings.moc"
