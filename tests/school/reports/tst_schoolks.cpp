// School period search: the period texts it accepts and refuses, and the busy or free classes, teachers and
// rooms, within a group in name order or all in table order.
#include <QtTest>

#include "school/reports/schoolks.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/tempprogram.h"

using reports::KsSlots;

class tst_schoolks : public QObject
{
    Q_OBJECT
  private slots:
    void periods_data();
    void periods();
    void search();
};

void tst_schoolks::periods_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("codes"); // Range only
    QTest::newRow("day") << "3" << int(KsSlots::Day) << "";
    QTest::newRow("day .*") << "3.*" << int(KsSlots::Day) << "";
    QTest::newRow("day 0") << "0" << int(KsSlots::None) << "";
    QTest::newRow("lone *") << "*" << int(KsSlots::None) << "";
    QTest::newRow("period") << "2.5" << int(KsSlots::Period) << "";
    QTest::newRow("period 12") << "2.12" << int(KsSlots::Period) << "";
    QTest::newRow("period 0") << "2.0" << int(KsSlots::None) << "";
    QTest::newRow("range") << "1.3-1.5" << int(KsSlots::Range) << "H3H4H5";
    QTest::newRow("range over days") << "1.7-2.2" << int(KsSlots::Range) << "H7H8I1I2";
    QTest::newRow("range past the day's 8 periods") << "1.7-1.11" << int(KsSlots::Range) << "H7H8";
    QTest::newRow("range beyond the day") << "1.9-1.11" << int(KsSlots::Range) << "";
    QTest::newRow("backwards") << "1.5-1.3" << int(KsSlots::None) << "";
    QTest::newRow("days backwards") << "3.1-2.4" << int(KsSlots::None) << "";
    QTest::newRow("two dashes") << "1.3-1.5-1.7" << int(KsSlots::None) << "";
    QTest::newRow("13") << "13" << int(KsSlots::None) << "";
    QTest::newRow("inner blanks") << "1 . 3" << int(KsSlots::Period) << "";
}

void tst_schoolks::periods()
{
    QFETCH(QString, text);
    QFETCH(int, form);
    QFETCH(QString, codes);
    const KsSlots s = reports::parseKsinput(text, 8);
    QCOMPARE(int(s.form), form);
    if (form == KsSlots::Range) QCOMPARE(s.codes, codes);
}

void tst_schoolks::search()
{
    testing::TempProgram p(true, &school::odrixEdition());
    p.addTimetable(QStringLiteral("课表"), 4, 4, 0, 0, 2);
    p.exec("insert into zdban (name,xbid) values ('乙班',0)");
    p.exec("insert into zdban (name,xbid) values ('甲班',0)");
    p.exec("insert into zdban (name,xbid) values ('丙班',0)");
    p.exec("insert into zdroom (name) values ('实验室')");
    // A two-period lesson of class 1 on Tuesday periods 4 and 5 in room 1.
    p.exec(
        QString(
            "insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,times,flag,"
            "roomid,room,xq,jieno) values (1,3,':1:3:','乙班、丙班',1,'物理',0,'',2,0,'','','',1,1,'实验室',"
            "2,4)")
            .arg(p.st.conb()));
    auto names = [](const reports::KsResult &found) {
        QStringList out;
        for (const auto &it : found.items)
            out << it.fields.join('|');
        return out;
    };
    const KsSlots p5 = reports::parseKsinput("2.5", 8);
    QCOMPARE(names(school::schoolSearchks(p.st, p5, 0, 0, "")), QStringList({"乙班", "丙班"}));
    QCOMPARE(names(school::schoolSearchks(p.st, p5, 0, 1, "")), QStringList({"甲班"}));
    QCOMPARE(names(school::schoolSearchks(p.st, reports::parseKsinput("2.5-2.6", 8), 2, 0, ":2:")),
             QStringList({"实验室"})); // rooms are never filtered
    // A group: its members in name order; a group without members filters nothing.
    QCOMPARE(names(school::schoolSearchks(p.st, reports::parseKsinput("2", 8), 0, 0, ":3:1:")),
             QStringList({"丙班", "乙班"}));
    QCOMPARE(names(school::schoolSearchks(p.st, reports::parseKsinput("2", 8), 0, 1, ":")),
             QStringList({"甲班"}));
    // A damaged member list still narrows to the members that are ids; with none left, nobody is found.
    QCOMPARE(names(school::schoolSearchks(p.st, reports::parseKsinput("3", 8), 0, 1, ":x:1:")),
             QStringList({"乙班"}));
    QCOMPARE(names(school::schoolSearchks(p.st, reports::parseKsinput("3", 8), 0, 1, ":x:")), QStringList());
    // Weekday 8 is no day of the week: nobody is listed, busy or free, and the search says why.
    const reports::KsResult eighth = school::schoolSearchks(p.st, reports::parseKsinput("8", 8), 0, 1, "");
    QVERIFY(eighth.ok() && eighth.outsideWeek);
    QCOMPARE(eighth.items.size(), 0);
    // The lessons cannot be read: the search stops with the reason, nobody is called free.
    p.exec(QStringLiteral("alter table %1 rename to conb_gone").arg(p.st.conb()));
    const reports::KsResult failed = school::schoolSearchks(p.st, reports::parseKsinput("2", 8), 0, 1, "");
    QVERIFY(!failed.ok());
    QVERIFY(failed.items.isEmpty());
    QCOMPARE(school::schoolKsColumn(1).header, QStringLiteral("姓名"));
    QCOMPARE(school::schoolKsColumn(2).fraction, 1.0);
}

QTEST_GUILESS_MAIN(tst_schoolks)
#include "tst_schoolks.moc"
