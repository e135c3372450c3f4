// Dictionary kinds: the kinds table, listing, adds, changes and deletes of every kind, lookups that create
// parents, names that hold quote and pattern characters, the width check, the recall and the class totals.
#include <QtTest>

#include "dictionary/zdkind.h"
#include "dictionary/zdkindentry.h"
#include "dictionary/zdkindstore.h"
#include "shell/kcbcomm.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using namespace dictionary;
using testing::TempProgram;

namespace
{
// Tests the seven dictionary kinds from zdkinds(), the lookup table from zdlookups(), and the work
// of ZdKindStore and ZdKindEntry against a TempProgram database. A test picks a kind with setKind,
// then calls start with a mode and the row for Changing. It fills the fields by position with
// setText, then calls save(store, p.st), which returns an Outcome with a result, the saved row and
// the refused field. Messages go to p.prompter and are checked by their text and icon. The helpers
// render a kind's fields as "header num/den column store", type and save a whole entry, list a
// kind's rows joined with '|', and count rows through a scalar query.
QString fieldsText(const ZdKind &k)
{
    QStringList out;
    for (const ZdField &f : k.fields) {
        const char *store = f.store == ZdStore::Text     ? "text"
                            : f.store == ZdStore::Lookup ? "lookup"
                                                         : "number";
        out << QStringLiteral("%1 %2/%3 %4 %5")
                   .arg(f.header)
                   .arg(f.widthNum)
                   .arg(f.widthDen)
                   .arg(f.column, QString::fromLatin1(store));
    }
    return out.join(QStringLiteral("; "));
}

// Opens the entry for the kind, types the texts into the fields and saves.
ZdKindEntry::Outcome enter(ZdKindEntry &e, ZdKindStore &store, TempProgram &p, ZdKindEntry::Mode mode,
                           const QStringList &texts, const ZdRow &row = ZdRow())
{
    // start takes the mode and, for Changing, the row being edited. Adding passes the default
    // empty ZdRow.
    e.start(mode, row);
    // Texts go in by field position. Fields past the list's end keep whatever start left in them.
    for (int i = 0; i < texts.size(); ++i)
        e.setText(i, texts.at(i));
    return e.save(store, p.st);
}

QStringList listed(ZdKindStore &store, const QString &caption)
{
    QList<ZdRow> rows;
    // A failed read becomes a "<failed>" entry, so a comparison shows the failure instead of
    // passing against an empty list.
    if (!store.rows(*zdkind(caption), &rows)) return {QStringLiteral("<failed>")};
    QStringList out;
    for (const ZdRow &r : rows)
        out << r.texts.join(QLatin1Char('|'));
    return out;
}

// The first column of the first row is read as an int; binds fill the ? markers in order.
int count(TempProgram &p, const QString &sql, const QVariantList &binds = {})
{
    return p.db.scalar(sql, binds).toInt();
}
} // namespace

class tst_zdkind : public QObject
{
    Q_OBJECT
  private slots:
    void kinds_data();
    void kinds();
    void lookupsTable();
    void addChangeDelete_data();
    void addChangeDelete();
    void lookupsCreateParents();
    void namesStoredExactly_data();
    void namesStoredExactly();
    void widthCheck_data();
    void widthCheck();
    void countsInRange_data();
    void countsInRange();
    void uses_data();
    void uses();
    void recall();
    void classTotals();
    void failedWriteChangesNothing();
    void changeOfVanishedRow();
};

// position is the kind's index in zdkinds(). fields uses fieldsText's format, and the SQL columns
// hold each kind's own queries.
void tst_zdkind::kinds_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("listSql");
    QTest::addColumn<QString>("editSql");
    QTest::addColumn<QString>("deleteSql");

    // The list and edit queries are compared after simplified(), so spacing differs freely between
    // rows. The delete query must match exactly.
    QTest::newRow("区域") << 0 << "区域"
                          << "zdarea"
                          << "qyid"
                          << "区域名 1/1 name text"
                          << "select qyid as id,name as f1 from zdarea"
                          << "select qyid as id ,name as f1 from zdarea"
                          << "delete from zdarea where qyid=?";
    QTest::newRow("系别") << 1 << "系别"
                          << "zdpart"
                          << "xbid"
                          << "区域 1/8 qyid lookup; 系名 2/3 name text"
                          << "select xbid as id,zdarea.name as f1,zdpart.name as f2 from zdarea,zdpart where "
                             "zdarea.qyid=zdpart.qyid "
                          << "select xbid as id,qyid as f1,name as f2 from zdpart "
                          << "delete from zdpart where xbid=?";
    QTest::newRow("教师")
        << 2 << "教师"
        << "zdteacher"
        << "jsid"
        << "系别 1/3 xbid lookup; 姓名 1/3 name text"
        << "select jsid as id,zdpart.name as f1,zdteacher.name as f2 from zdpart,zdteacher where "
           "zdpart.xbid=zdteacher.xbid"
        << "select jsid as id,xbid as f1,name as f2 from zdteacher"
        << "delete from zdteacher where jsid=?";
    QTest::newRow("班别")
        << 3 << "班别"
        << "zdban"
        << "banid"
        << "班名 1/6 name text; 系别 1/5 xbid lookup; 男生 1/9 man number; 女生 1/9 woman number; "
           "总数 1/9 allren number; 班主任 1/8 bzr text"
        << "select banid as id,zdban.name as f1,zdpart.name as f2,man as f3,woman as f4,allren as "
           "f5,bzr as f6 from zdban,zdpart where zdban.xbid=zdpart.xbid "
        << "select banid as id,name as f1,xbid as f2,man as f3,woman as f4,allren as f5,bzr as f6 "
           "from zdban"
        << "delete from zdban where banid=?";
    QTest::newRow("课程")
        << 4 << "课程"
        << "zdlesson"
        << "lessonid"
        << "系别 1/3 xbid lookup; 课程名 1/3 name text"
        << "select lessonid as id,zdpart.name as f1,zdlesson.name as f2 from zdpart,zdlesson where "
           "zdpart.xbid=zdlesson.xbid "
        << "select lessonid as id,xbid as f1,name as f2 from zdlesson  "
        << "delete from zdlesson where lessonid=?";
    QTest::newRow("课室类型") << 5 << "课室类型"
                              << "zdroomlb"
                              << "lbid"
                              << "类别名称 1/3 name text"
                              << "select lbid as id,zdroomlb.name as f1 from zdroomlb"
                              << "select lbid as id,name as f1 from zdroomlb "
                              << "delete from zdroomlb where lbid=?";
    QTest::newRow("课室")
        << 6 << "课室"
        << "zdroom"
        << "roomid"
        << "区域 1/8 qyid lookup; 类别 1/6 lbid lookup; 课室 1/3 name text; 座位数 1/8 seat number"
        << "select roomid as id,zdarea.name as f1,zdroomlb.name as f2,zdroom.name as f3,seat as f4 "
           "from zdarea,zdroomlb,zdroom where zdroomlb.lbid=zdroom.lbid and zdarea.qyid=zdroom.qyid"
        << "select roomid as id,qyid as f1, lbid as f2,name as f3,seat as f4 from zdroom"
        << "delete from zdroom where roomid=?";
}

void tst_zdkind::kinds()
{
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, fields);
    QFETCH(QString, listSql);
    QFETCH(QString, editSql);
    QFETCH(QString, deleteSql);

    // Exactly seven kinds are expected, in the order of the rows below.
    QCOMPARE(zdkinds().size(), 7);
    const ZdKind &k = zdkinds().at(position);
    QCOMPARE(k.caption, caption);
    // zdkind gives a pointer into the same table: the address must match, not only the contents.
    QCOMPARE(zdkind(caption), &k);
    QCOMPARE(k.table, table);
    QCOMPARE(k.key, key);
    QCOMPARE(fieldsText(k), fields);
    QCOMPARE(k.listSql.simplified(), listSql.simplified());
    QCOMPARE(k.editSql.simplified(), editSql.simplified());
    QCOMPARE(k.deleteSql, deleteSql);
    // A field is a lookup exactly when its label says so.
    for (const ZdField &f : k.fields)
        QCOMPARE(isLookupLabel(f.label()), f.store == ZdStore::Lookup);
}

void tst_zdkind::lookupsTable()
{
    QStringList out;
    for (const ZdLookup &l : zdlookups())
        out << QStringLiteral("%1 %2 %3 %4").arg(l.label, l.table, l.resolveSql).arg(l.creates);
    QCOMPARE(out, QStringList({"区域: zdarea select qyid as id,name from zdarea where name=? 1",
                               "系别: zdpart select xbid as id,name from zdpart where name=? 1",
                               "类别: zdroomlb select lbid as id,name from zdroomlb where name=? 1",
                               "班主任: zdteacher  0"}));
    // The label is found even with blanks around it.
    QVERIFY(zdlookup(QStringLiteral(" 系别: ")));
    // 班主任 has a lookup entry, used for the teachers' names in comboItems, yet it does not count as
    // a lookup label. That is why the 班别 kind stores bzr as text.
    QVERIFY(!isLookupLabel(QStringLiteral("班主任:")));
    QVERIFY(!zdkind(QStringLiteral("专业"))); // majors are no kind of the window
}

// Each kind: an add, its row read back through the kind's edit query and its list, a change, a delete.
void tst_zdkind::addChangeDelete_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("listedRow");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QString>("storedAfter");

    // Fixture ids: area 1 "东区", department 1 "计算机系" (area 1), room type 1 "多媒体".
    QTest::newRow("区域") << "区域" << QStringList{"西区"} << "西区"
                          << "西区" << QStringList{"北区"} << "北区";
    // The fixture area 东区 resolves to id 1, so the stored row holds 1 where the list shows the
    // name.
    QTest::newRow("系别") << "系别" << QStringList{"东区", "数学系"} << "1|数学系"
                          << "东区|数学系" << QStringList{"东区", "物理系"} << "1|物理系";
    QTest::newRow("教师") << "教师" << QStringList{"计算机系", "张三"} << "1|张三"
                          << "计算机系|张三" << QStringList{"计算机系", "李四"} << "1|李四";
    // Count fields keep only the number they start with: " 20" becomes 20 and "15人" becomes 15.
    // "abc" has none and is stored as 0.
    QTest::newRow("班别") << "班别" << QStringList{"计01", "计算机系", " 20", "15人", " 35", "王老师"}
                          << "计01|1|20|15|35|王老师"
                          << "计01|计算机系|20|15|35|王老师"
                          << QStringList{"计02", "计算机系", "abc", "3", " 3", "张三"} << "计02|1|0|3|3|张三";
    QTest::newRow("课程") << "课程" << QStringList{"计算机系", "高等数学"} << "1|高等数学"
                          << "计算机系|高等数学" << QStringList{"计算机系", "线性代数"} << "1|线性代数";
    QTest::newRow("课室类型") << "课室类型" << QStringList{"实验室"} << "实验室"
                              << "实验室" << QStringList{"机房"} << "机房";
    // "120座" is stored as 120 seats; the area and room type resolve to the fixture ids.
    QTest::newRow("课室") << "课室" << QStringList{"东区", "多媒体", "A101", "120座"} << "1|1|A101|120"
                          << "东区|多媒体|A101|120" << QStringList{"东区", "多媒体", "A102", "60"}
                          << "1|1|A102|60";
}

void tst_zdkind::addChangeDelete()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, added);
    QFETCH(QString, stored);
    QFETCH(QString, listedRow);
    QFETCH(QStringList, changed);
    QFETCH(QString, storedAfter);

    // One parent of each lookup kind with id 1, so no add in this test needs to create a parent.
    TempProgram p;
    testing::addArea(p, QStringLiteral("东区"));
    testing::addPart(p, QStringLiteral("计算机系"), 1);
    testing::addRoomType(p, QStringLiteral("多媒体"));
    const ZdKind &k = *zdkind(caption);
    ZdKindStore store(p.db);
    ZdKindEntry e;
    e.setKind(&k);
    // The row as the entry frame writes it (f1, f2 ... of the kind's edit query); empty when there is none.
    auto editRow = [&](int id) {
        QStringList out;
        platform::DbQuery q =
            p.db.query(QStringLiteral("select * from (%1) where id=?").arg(k.editSql), {id});
        if (q.next())
            for (int j = 1; j <= k.columnCount(); ++j)
                out << q.value(j).toString();
        // QVERIFY returns from the function it sits in, so it runs in a void lambda: editRow
        // itself must still return a list.
        [&] { QVERIFY2(q.result(), qPrintable(q.result().reason())); }();
        return out;
    };
    auto storedText = [&](int id) { return editRow(id).join(QLatin1Char('|')); };
    const int before = count(p, QStringLiteral("select count(*) from %1").arg(k.table));

    const ZdKindEntry::Outcome a = enter(e, store, p, ZdKindEntry::Adding, added);
    QCOMPARE(a.result, ZdKindEntry::Saved);
    QVERIFY(p.prompter.texts().isEmpty());
    QCOMPARE(a.row.texts, added); // the list shows the texts as typed until it is read again
    // After an add the frame stays in Adding, ready for the next row; after a change it goes back
    // to Browsing.
    QCOMPARE(e.mode(), ZdKindEntry::Adding);
    QCOMPARE(storedText(a.row.id), stored);
    QVERIFY(listed(store, caption).contains(listedRow));
    QCOMPARE(count(p, QStringLiteral("select count(*) from %1").arg(k.table)), before + 1);
    // No parent was created: the fixture held them all.
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdarea")),
             caption == QStringLiteral("区域") ? 2 : 1);
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdpart")),
             caption == QStringLiteral("系别") ? 2 : 1);

    ZdRow row = a.row;
    const ZdKindEntry::Outcome c = enter(e, store, p, ZdKindEntry::Changing, changed, row);
    QCOMPARE(c.result, ZdKindEntry::Saved);
    QCOMPARE(c.row.id, a.row.id);
    QCOMPARE(e.mode(), ZdKindEntry::Browsing);
    QCOMPARE(storedText(a.row.id), storedAfter);
    QCOMPARE(count(p, QStringLiteral("select count(*) from %1").arg(k.table)), before + 1);

    // remove returns a DbResult, which tests true on success.
    QVERIFY(store.remove(k, a.row.id));
    QVERIFY(editRow(a.row.id).isEmpty());
    QCOMPARE(count(p, QStringLiteral("select count(*) from %1").arg(k.table)), before);
}

void tst_zdkind::lookupsCreateParents()
{
    TempProgram p;
    ZdKindStore store(p.db);
    ZdKindEntry e;

    // A department whose area is new creates the area with its name only.
    e.setKind(zdkind(QStringLiteral("系别")));
    // The blanks around " 南区 " are dropped before the lookup, so the new area is listed as 南区.
    QCOMPARE(
        enter(e, store, p, ZdKindEntry::Adding, {QStringLiteral(" 南区 "), QStringLiteral("化学系")}).result,
        ZdKindEntry::Saved);
    QCOMPARE(listed(store, QStringLiteral("区域")), QStringList{"南区"});
    QCOMPARE(listed(store, QStringLiteral("系别")), QStringList{"南区|化学系"});
    // tag holds the id the lookup resolved to, here the new area's qyid.
    const int area = e.tag(0);
    QCOMPARE(area, p.db.scalar(QStringLiteral("select qyid from zdarea where name='南区'")).toInt());
    QCOMPARE(e.text(0), QStringLiteral(" 南区 ")); // the lookup field keeps its text for the next row
    QVERIFY(e.text(1).isEmpty());
    // The next department of the same area finds it instead of adding another.
    e.setText(1, QStringLiteral("生物系"));
    // Saving again without start keeps the Adding frame. Field 0 still holds " 南区 ", so the lookup
    // finds the area it just created.
    QCOMPARE(e.save(store, p.st).result, ZdKindEntry::Saved);
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdarea")), 1);
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdpart where qyid=?"), {area}), 2);

    // A department created from a teacher has no area: not listed under 系别, the teacher is.
    e.setKind(zdkind(QStringLiteral("教师")));
    QCOMPARE(
        enter(e, store, p, ZdKindEntry::Adding, {QStringLiteral("外语系"), QStringLiteral("赵六")}).result,
        ZdKindEntry::Saved);
    // The inner join in 系别's list query drops 外语系, whose qyid is null.
    QCOMPARE(listed(store, QStringLiteral("系别")), QStringList({"南区|化学系", "南区|生物系"}));
    QCOMPARE(listed(store, QStringLiteral("教师")), QStringList{"外语系|赵六"});
    QVERIFY(p.db.scalar(QStringLiteral("select qyid from zdpart where name='外语系'")).isNull());

    // A room with a new area and a new room type creates both; the room type is listed like any other.
    e.setKind(zdkind(QStringLiteral("课室")));
    QCOMPARE(enter(e, store, p, ZdKindEntry::Adding,
                   {QStringLiteral("北区"), QStringLiteral("语音室"), QStringLiteral("B201"),
                    QStringLiteral("40")})
                 .result,
             ZdKindEntry::Saved);
    QCOMPARE(listed(store, QStringLiteral("课室类型")), QStringList{"语音室"});
    QCOMPARE(listed(store, QStringLiteral("课室")), QStringList{"北区|语音室|B201|40"});

    // The head teacher offers the teachers' names but stores free text and creates nobody.
    QCOMPARE(store.comboItems(QStringLiteral("班主任:")).value(), QStringList{"赵六"});
    QCOMPARE(store.comboItems(QStringLiteral("区域:")).value(), QStringList({"南区", "北区"}));
    e.setKind(zdkind(QStringLiteral("班别")));
    QCOMPARE(enter(e, store, p, ZdKindEntry::Adding,
                   {QStringLiteral("化01"), QStringLiteral("化学系"), QStringLiteral("1"),
                    QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("无名氏")})
                 .result,
             ZdKindEntry::Saved);
    // Still one teacher: 无名氏 went into bzr as free text and created no teacher row.
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdteacher")), 1);
    QCOMPARE(p.db.scalar(QStringLiteral("select bzr from zdban")).toString(), QStringLiteral("无名氏"));

    // Deleting an area leaves its departments and rooms in their tables, gone from the joined lists.
    QVERIFY(store.remove(*zdkind(QStringLiteral("区域")), area));
    QCOMPARE(listed(store, QStringLiteral("系别")), QStringList());
    // zdpart still holds 化学系, 生物系 and 外语系. The first two lost their area to the delete, and 外语系
    // never had one, so the joined list is empty.
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdpart")), 3);
}

void tst_zdkind::namesStoredExactly_data()
{
    QTest::addColumn<QString>("name");
    // Each name holds quote, wildcard or statement characters that must reach the database and
    // come back unchanged.
    QTest::newRow("single quote") << "O'Brien";
    QTest::newRow("double quote") << "\"甲\"系";
    QTest::newRow("percent and underscore") << "100%_系";
    QTest::newRow("statement text") << "x'); delete from zdpart; --";
    QTest::newRow("backslash and star") << "a\\b*c?[d]";
    QTest::newRow("chinese quotes") << "‘系’“别”";
}

void tst_zdkind::namesStoredExactly()
{
    QFETCH(QString, name);
    TempProgram p;
    // Neighbours that a pattern or case-blind match would find instead.
    testing::addPart(p, QStringLiteral("100x1系"));
    // An uppercase twin catches a case-blind match. Where uppercasing changes nothing, as in
    // Chinese, "别的" keeps the table at two neighbours, so the count below is always 3.
    testing::addPart(p, name.toUpper() == name ? QStringLiteral("别的") : name.toUpper());
    ZdKindStore store(p.db);
    ZdKindEntry e;
    e.setKind(zdkind(QStringLiteral("教师")));

    // The same text goes in as the department and as the teacher's name, so both columns are
    // checked against it.
    QCOMPARE(enter(e, store, p, ZdKindEntry::Adding, {name, name}).result, ZdKindEntry::Saved);
    const int xbid = e.tag(0);
    QCOMPARE(p.db.scalar(QStringLiteral("select name from zdpart where xbid=?"), {xbid}).toString(), name);
    QCOMPARE(p.db.scalar(QStringLiteral("select name from zdteacher")).toString(), name);
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdpart")), 3);

    // Found again by the same text: no second department.
    e.setText(1, QStringLiteral("第二位"));
    QCOMPARE(e.save(store, p.st).result, ZdKindEntry::Saved);
    // The second save resolves to the same xbid instead of matching a neighbour or adding a copy.
    QCOMPARE(e.tag(0), xbid);
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdpart")), 3);
    QCOMPARE(listed(store, QStringLiteral("教师")), QStringList({name + "|" + name, name + "|第二位"}));
}

void tst_zdkind::widthCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString ok;
    // The limit is 50 cells: a Chinese character counts two and a latin letter one, so 24 Chinese
    // characters and 2 letters make exactly 50.
    const QString tooLong = QStringLiteral("字符串内容超长，最多为25个汉字！");
    const QString empty = QStringLiteral("姓名必须输入内容！");
    QTest::newRow("25 chinese") << QString(25, QChar(0x8BFE)) << ok;
    QTest::newRow("26 chinese") << QString(26, QChar(0x8BFE)) << tooLong;
    QTest::newRow("50 latin") << QString(50, 'a') << ok;
    QTest::newRow("51 latin") << QString(51, 'a') << tooLong;
    QTest::newRow("24 chinese and 2 latin") << QString(24, QChar(0x8BFE)) + "ab" << ok;
    QTest::newRow("24 chinese and 3 latin") << QString(24, QChar(0x8BFE)) + "abc" << tooLong;
    // Only the trimmed text is measured: 50 letters pass despite the six blanks around them.
    QTest::newRow("surrounding blanks do not count") << "   " + QString(50, 'a') + "   " << ok;
    QTest::newRow("only blanks") << "    " << empty;
    QTest::newRow("only tabs and line breaks") << "\t\r\n\t" << empty;
    // The ideographic blank U+3000 counts as a blank, so this text is empty too.
    QTest::newRow("blanks, tabs and an ideographic blank") << " \t\u3000 " << empty;
    QTest::newRow("empty") << "" << empty;
}

void tst_zdkind::widthCheck()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const ZdKind *teacher = zdkind(QStringLiteral("教师"));
    // checkText gives an empty string when the text passes, and otherwise the message the prompter
    // will show.
    QCOMPARE(ZdKindEntry::checkText(teacher->fields.at(1), text), message);

    TempProgram p;
    ZdKindStore store(p.db);
    ZdKindEntry e;
    e.setKind(teacher);
    // The name field fails or passes the same way; a failing field writes nothing and keeps the memory.
    const ZdKindEntry::Outcome o =
        enter(e, store, p, ZdKindEntry::Adding, {QStringLiteral("计算机系"), text});
    const int teachers = count(p, QStringLiteral("select count(*) from zdteacher"));
    if (message.isEmpty()) {
        QCOMPARE(o.result, ZdKindEntry::Saved);
        QCOMPARE(teachers, 1);
        // Kept as typed, unless its surrounding blanks would make it wider than the column.
        QCOMPARE(p.db.scalar(QStringLiteral("select name from zdteacher")).toString(),
                 shell::ansilen(text) > 50 ? shell::Trim(text) : text);
    } else {
        QCOMPARE(o.result, ZdKindEntry::Refused);
        QCOMPARE(o.field, 1);
        QCOMPARE(p.prompter.last(), message);
        QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
        QCOMPARE(teachers, 0);
        // The department is new, yet zdpart stays empty: the text checks run before any lookup
        // creates a parent.
        QCOMPARE(count(p, QStringLiteral("select count(*) from zdpart")), 0); // the lookup did not run
        // A refused save leaves the memory untouched, so field 0's last text is still empty.
        QVERIFY(e.lastText(0).isEmpty());
        QCOMPARE(e.text(1), text);
    }
}

void tst_zdkind::countsInRange_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<int>("stored");
    // Counts must lie in 0..99999, and each field's message names it. Text after a number is
    // ignored, and a text with no number saves 0.
    const QString boys = QStringLiteral("男生只能是0到99999之间的数！");
    const QString seats = QStringLiteral("座位数只能是0到99999之间的数！");
    // The stored column is only read when message is empty, that is when the row saves.
    QTest::newRow("boys 0") << "班别" << 2 << "0" << QString() << 0;
    QTest::newRow("boys 99999") << "班别" << 2 << " 99999" << QString() << 99999;
    QTest::newRow("boys 100000") << "班别" << 2 << "100000" << boys << 0;
    QTest::newRow("boys far too many") << "班别" << 2 << "99999999999" << boys << 0;
    QTest::newRow("boys negative") << "班别" << 2 << "-5" << boys << 0;
    QTest::newRow("girls negative") << "班别" << 3 << "-1" << QStringLiteral("女生只能是0到99999之间的数！")
                                    << 0;
    QTest::newRow("boys with a word") << "班别" << 2 << "30人" << QString() << 30;
    QTest::newRow("boys without a number") << "班别" << 2 << "abc" << QString() << 0;
    QTest::newRow("seats 120") << "课室" << 3 << "120" << QString() << 120;
    QTest::newRow("seats negative") << "课室" << 3 << "-40" << seats << 0;
    QTest::newRow("seats far too many") << "课室" << 3 << "99999999999" << seats << 0;
    QTest::newRow("no head teacher") << "班别" << 5 << "  " << QStringLiteral("班主任必须输入内容！") << 0;
    QTest::newRow("no department") << "班别" << 1 << "" << QStringLiteral("系别必须输入内容！") << 0;
}

void tst_zdkind::countsInRange()
{
    QFETCH(QString, caption);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, stored);
    TempProgram p;
    const ZdKind &k = *zdkind(caption);
    ZdKindStore store(p.db);
    ZdKindEntry e;
    e.setKind(&k);
    // A valid base row per kind; only the field under test is replaced.
    QStringList texts = caption == QStringLiteral("班别")
                            ? QStringList{"计01", "计算机系", "1", "1", "2", "王老师"}
                            : QStringList{"东区", "多媒体", "A101", "60"};
    texts[field] = text;
    const ZdKindEntry::Outcome o = enter(e, store, p, ZdKindEntry::Adding, texts);
    const QString column = k.fields.at(field).column;
    if (message.isEmpty()) {
        QCOMPARE(o.result, ZdKindEntry::Saved);
        QVERIFY(p.prompter.texts().isEmpty());
        QCOMPARE(p.db.scalar(QStringLiteral("select %1 from %2").arg(column, k.table)).toInt(), stored);
    } else {
        // Refused with the field named, nothing written (not even a parent) and the typed text kept.
        QCOMPARE(o.result, ZdKindEntry::Refused);
        QCOMPARE(o.field, field);
        QCOMPARE(p.prompter.texts(), QStringList{message});
        QCOMPARE(count(p, QStringLiteral("select count(*) from %1").arg(k.table)), 0);
        // The base rows name 计算机系 and 东区, which do not exist yet, so zero rows in zdpart and
        // zdarea prove the refused save created no parent.
        QCOMPARE(count(p, QStringLiteral("select count(*) from zdpart")), 0);
        QCOMPARE(count(p, QStringLiteral("select count(*) from zdarea")), 0);
        QCOMPARE(e.text(field), text);
    }
}

// Conditions and lessons of two timetables, and a timetable that lost its tables, naming dictionary rows.
void tst_zdkind::uses_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("uses");
    // Class 1 appears in ":1:2:" in spring and ":1:" in autumn, giving 2. Class 2 appears only in
    // ":1:2:".
    QTest::newRow("class in both timetables") << "班别" << 1 << 2;
    QTest::newRow("class beside another") << "班别" << 2 << 1;
    // Class 12 comes from ":12: ", whose trailing blank must not hide it.
    QTest::newRow("class of a changed condition") << "班别" << 12 << 1;
    QTest::newRow("class nobody takes") << "班别" << 3 << 0;
    QTest::newRow("teacher") << "教师" << 1 << 2;
    QTest::newRow("other teacher") << "教师" << 2 << 1;
    QTest::newRow("course") << "课程" << 1 << 2;
    QTest::newRow("room only in") << "课室" << 1 << 1;
    // Room 2 is named in "A:1:2:" and "B:2:". Room 1 is named only in the first.
    QTest::newRow("room only in and not in") << "课室" << 2 << 2;
    QTest::newRow("room nobody names") << "课室" << 12 << 0;
    QTest::newRow("class of a fixed lesson only") << "班别" << 4 << 1;
    QTest::newRow("teacher of a fixed lesson only") << "教师" << 4 << 1;
    QTest::newRow("course of a fixed lesson only") << "课程" << 4 << 1;
    QTest::newRow("room of a fixed lesson only") << "课室" << 4 << 1;
    // Condition five and its two lessons each count once: 1 + 2 = 3.
    QTest::newRow("class of a condition and its two lessons") << "班别" << 5 << 3;
    QTest::newRow("teacher of a condition and its two lessons") << "教师" << 5 << 3;
    QTest::newRow("course of a condition and its two lessons") << "课程" << 5 << 3;
    // Room 5 holds the placed autumn lesson and the spring lesson inserted straight into conb.
    QTest::newRow("room holding lessons of two timetables") << "课室" << 5 << 2;
    QTest::newRow("room kept by a lesson taken out") << "课室" << 6 << 1;
    // Areas, departments and room types are never named by conditions or lessons, so their count
    // is 0.
    QTest::newRow("area") << "区域" << 1 << 0;
    QTest::newRow("department") << "系别" << 1 << 0;
    QTest::newRow("room type") << "课室类型" << 1 << 0;
}

void tst_zdkind::uses()
{
    QFETCH(QString, caption);
    QFETCH(int, id);
    QFETCH(int, uses);
    TempProgram p;
    p.addTimetable(QStringLiteral("春季"));
    testing::ConditionRow r;
    // bans and rooms are colon-separated id lists. r is reused, so each condition below changes
    // only the fields it sets.
    r.bans = QStringLiteral(":1:2:");
    r.jsid = 1;
    r.kid = 1;
    r.rooms = QStringLiteral("A:1:2:");
    testing::addCondition(p, r);
    r.bans = QStringLiteral(":12: ");
    r.jsid = 2;
    r.rooms = QStringLiteral("B:2:");
    testing::addCondition(p, r);
    p.addTimetable(QStringLiteral("秋季"));
    r.bans = QStringLiteral(":1:");
    r.jsid = 1;
    r.kid = 2;
    r.rooms = QStringLiteral("C");
    testing::addCondition(p, r);
    // A condition decomposed into two lessons, one placed in room 5, one taken out again keeping room 6.
    r.bans = QStringLiteral(":5:");
    r.jsid = 5;
    r.kid = 5;
    const int five = testing::addCondition(p, r);
    testing::LessonRow l;
    l.conaid = five;
    l.bans = r.bans;
    l.jsid = r.jsid;
    l.kid = r.kid;
    // The second lesson clears flag but keeps room 6, which still counts as a use.
    l.flag = true;
    l.roomid = 5;
    l.xq = l.jieno = 1;
    testing::addLesson(p, l);
    l.flag = false;
    l.roomid = 6;
    testing::addLesson(p, l);
    // A fixed lesson set by pre-scheduling has no condition: it is a lesson of condition 0.
    p.exec(QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,jsid,js,w12,rooms,roomid,flag,xq,jieno) "
                          "values (0,1,':4: ','班4',4,4,1,0,'A',4,1,1,1)")
               .arg(p.st.conb()));
    // A lesson of the spring timetable placed in room 5 too.
    const int spring = p.st.kbid - 1;
    p.exec(QStringLiteral("insert into conb%1 (conaid,lx,bans,kid,jsid,js,w12,rooms,roomid,flag,xq,jieno) "
                          "values (9,1,':7:',7,7,2,0,'C',5,1,2,1)")
               .arg(spring));
    const int lost = p.addTimetable(QStringLiteral("无表"));
    // With cona dropped, this timetable's conditions cannot be read. The counts must still come
    // out as for the two intact timetables.
    p.exec(QStringLiteral("drop table cona%1").arg(lost));

    ZdKindStore store(p.db);
    QCOMPARE(store.uses(*zdkind(caption), id), uses);
    // With no uses the question is a plain confirmation. Otherwise it gives the count and the
    // kind's caption.
    const QString question = zdDeleteQuestion(*zdkind(caption), uses);
    QCOMPARE(question, uses == 0
                           ? QStringLiteral("您确定要删除此条记录吗？")
                           : QStringLiteral(
                                 "有%1个条件和课用到此%2，删除后这些条件和课将无法正确显示，您确定要删除吗？")
                                 .arg(uses)
                                 .arg(caption));
}

void tst_zdkind::recall()
{
    TempProgram p;
    ZdKindStore store(p.db);
    ZdKindEntry e;
    e.setKind(zdkind(QStringLiteral("课室")));
    e.start(ZdKindEntry::Adding);
    // Right after opening the memory is empty: ".." empties the field and its tag is 0.
    QVERIFY(e.setText(0, QStringLiteral(" .. ")));
    QCOMPARE(e.text(0), QString());
    QCOMPARE(e.tag(0), 0);
    // A single "." is no recall code, so setText returns false.
    QVERIFY(!e.setText(0, QStringLiteral(".")));

    QCOMPARE(enter(e, store, p, ZdKindEntry::Adding,
                   {QStringLiteral("东区"), QStringLiteral("多媒体"), QStringLiteral("A101"),
                    QStringLiteral("120")})
                 .result,
             ZdKindEntry::Saved);
    const int area = e.tag(0);
    QVERIFY(area > 0);
    QCOMPARE(e.text(2), QString()); // a text field is emptied after the add
    // A text field is emptied after an add, yet ".." brings back its last saved text. The
    // full-width "。。" recalls too.
    QVERIFY(e.setText(2, QStringLiteral("..")));
    QCOMPARE(e.text(2), QStringLiteral("A101"));
    QVERIFY(e.setText(3, QStringLiteral("。。")));
    QCOMPARE(e.text(3), QStringLiteral("120"));
    // The tags remembered are those the fields held when the save began (before its lookups).
    QCOMPARE(e.lastId(0), 0);

    // A second save remembers the resolved tag; the memory belongs to the position, not to the kind.
    e.setText(2, QStringLiteral("A102"));
    QCOMPARE(e.save(store, p.st).result, ZdKindEntry::Saved);
    QCOMPARE(e.lastId(0), area);
    // The memory is kept by position across setKind, so position 0 of 区域 recalls the 课室 area with
    // its id.
    e.setKind(zdkind(QStringLiteral("区域")));
    e.start(ZdKindEntry::Adding);
    QVERIFY(e.setText(0, QStringLiteral("..")));
    QCOMPARE(e.text(0), QStringLiteral("东区"));
    QCOMPARE(e.tag(0), area);
}

void tst_zdkind::classTotals()
{
    ZdKindEntry e;
    e.setKind(zdkind(QStringLiteral("班别")));
    e.start(ZdKindEntry::Adding);
    // leave tidies a count field it can read a number from, and returns true when it changed
    // something. "20人" becomes " 20", and the total follows as boys + girls.
    e.setText(2, QStringLiteral("20人"));
    QVERIFY(e.leave(2));
    QCOMPARE(e.text(2), QStringLiteral(" 20"));
    QCOMPARE(e.text(4), QStringLiteral(" 20"));
    e.setText(3, QStringLiteral("15"));
    QVERIFY(e.leave(3));
    QCOMPARE(e.text(3), QStringLiteral(" 15"));
    // After girls 15, the total becomes 20 + 15 = 35, written with the same leading blank.
    QCOMPARE(e.text(4), QStringLiteral(" 35"));
    // A typed total gives way to boys + girls once it is left.
    e.setText(4, QStringLiteral("99"));
    QVERIFY(e.leave(4));
    QCOMPARE(e.text(4), QStringLiteral(" 35"));
    QVERIFY(!e.leave(1)); // other fields are left alone
    // The total already reads " 35", so leaving it again changes nothing and returns false.
    QVERIFY(!e.leave(4)); // nothing to tidy any more

    e.setKind(zdkind(QStringLiteral("课室")));
    e.start(ZdKindEntry::Adding);
    // The 课室 seat count is not tidied on leave, though a save still stores only its number.
    e.setText(3, QStringLiteral("40座"));
    QVERIFY(!e.leave(3));
    QCOMPARE(e.text(3), QStringLiteral("40座"));
}

void tst_zdkind::failedWriteChangesNothing()
{
    TempProgram p;
    ZdKindStore store(p.db);
    ZdKindEntry e;
    e.setKind(zdkind(QStringLiteral("教师")));
    QCOMPARE(
        enter(e, store, p, ZdKindEntry::Adding, {QStringLiteral("计算机系"), QStringLiteral("张三")}).result,
        ZdKindEntry::Saved);
    const int part = e.tag(0);

    // The trigger aborts any insert into zdteacher with a known message, so the save fails after
    // its lookup created 新系.
    p.exec(
        QStringLiteral("create trigger refuse before insert on zdteacher begin select raise(abort, 'refused "
                       "by test'); end"));
    e.setText(0, QStringLiteral("新系"));
    e.setText(1, QStringLiteral("李四"));
    const ZdKindEntry::Outcome o = e.save(store, p.st);
    // A failed write shows exactly one message, which carries the database's reason, with the
    // exclamation icon.
    QCOMPARE(o.result, ZdKindEntry::Failed);
    QCOMPARE(p.prompter.texts().size(), 1);
    QVERIFY(p.prompter.last().contains(QStringLiteral("refused by test")));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    // The department the lookup created went back with the refused row.
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdpart")), 1);
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdteacher")), 1);
    // The frame and the memory are as they were.
    QCOMPARE(e.mode(), ZdKindEntry::Adding);
    QCOMPARE(e.text(0), QStringLiteral("新系"));
    QCOMPARE(e.text(1), QStringLiteral("李四"));
    // The field's tag goes back to the department id it held before the lookup ran, since that
    // department was rolled back.
    QCOMPARE(e.tag(0), part);
    // The memory still holds the last saved teacher, 张三, not the refused 李四.
    QCOMPARE(e.lastText(1), QStringLiteral("张三"));

    // A refused delete leaves the row.
    p.exec(QStringLiteral(
        "create trigger keep before delete on zdteacher begin select raise(abort, 'kept'); end"));
    // The refused delete comes back as a false DbResult whose reason holds the trigger's text.
    const platform::DbResult removed = store.remove(*zdkind(QStringLiteral("教师")), 1);
    QVERIFY(!removed);
    QVERIFY2(removed.reason().contains(QStringLiteral("kept")), qPrintable(removed.reason()));
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdteacher")), 1);
}

void tst_zdkind::changeOfVanishedRow()
{
    TempProgram p;
    ZdKindStore store(p.db);
    ZdKindEntry e;
    e.setKind(zdkind(QStringLiteral("区域")));
    // No row 42 exists in the empty table, so the change has nothing to update.
    ZdRow gone;
    gone.id = 42;
    gone.texts = QStringList{QStringLiteral("东区")};
    const ZdKindEntry::Outcome o = enter(e, store, p, ZdKindEntry::Changing, {QStringLiteral("西区")}, gone);
    // The change fails with one message, the frame stays in Changing, and nothing is inserted in
    // place of the missing row.
    QCOMPARE(o.result, ZdKindEntry::Failed);
    QCOMPARE(p.prompter.texts().size(), 1);
    QCOMPARE(e.mode(), ZdKindEntry::Changing);
    QCOMPARE(count(p, QStringLiteral("select count(*) from zdarea")), 0);
}

QTEST_GUILESS_MAIN(tst_zdkind)
#include "tst_zdkind.moc"
