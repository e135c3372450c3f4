// Task book as a word-processor document: the document stand-in, and the class block, course table and
// weekly timetable written into it, with its merges, the file and the failure message.
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

#include "platform/worddocument.h"
#include "platform/zipstore.h"
#include "reports/taskword.h"
#include "support/builders.h"
#include "support/fakeopener.h"
#include "support/givendesk.h"
#include "support/temphome.h"
#include "support/tempprogram.h"
#include "support/zippackage.h"

using namespace reports;

namespace
{

// One table of an OpenDocument text as a word processor lays it out.
struct OdfTable {
    int columns = 0;          // its declared columns
    QList<int> places;        // places (cells and covered cells) in each row
    QList<QStringList> texts; // the text at each place; a covered place shows the text of its merged cell
    QStringList faults;       // places that no merged cell covers, or that two cells claim
    QSet<QString> sizes;      // the font sizes its paragraphs' styles give ("" where a style gives none)
};

// The paragraphs outside tables and the tables of content.xml.
struct OdfBody {
    QStringList paragraphs;
    QList<OdfTable> tables;
};

OdfBody readOdf(const QByteArray &xml)
{
    OdfBody out;
    struct Place {
        QString text;
        bool covered = false;
        int cols = 1, rows = 1;
    };
    QList<QList<Place>> grid;
    QString *into = nullptr; // the text being read
    QString paragraph;
    int depth = 0, cellParagraphs = 0;
    QHash<QString, QString> sizeOf; // style name -> fo:font-size
    QString style;                  // the style being read
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        const QStringView n = r.qualifiedName();
        if (r.isStartElement()) {
            const int repeat = std::max(1, r.attributes().value("table:number-columns-repeated").toInt());
            if (n == u"style:style") {
                style = r.attributes().value("style:name").toString();
            } else if (n == u"style:text-properties") {
                sizeOf[style] = r.attributes().value("fo:font-size").toString();
            } else if (n == u"table:table") {
                ++depth;
                out.tables.append(OdfTable{});
                grid.clear();
            } else if (n == u"table:table-column") {
                out.tables.last().columns += repeat;
            } else if (n == u"table:table-row") {
                grid.append(QList<Place>{});
            } else if (n == u"table:table-cell") {
                Place p;
                p.cols = std::max(1, r.attributes().value("table:number-columns-spanned").toInt());
                p.rows = std::max(1, r.attributes().value("table:number-rows-spanned").toInt());
                grid.last().append(p);
                into = &grid.last().last().text;
                cellParagraphs = 0;
            } else if (n == u"table:covered-table-cell") {
                for (int i = 0; i < repeat; ++i)
                    grid.last().append(Place{QString(), true});
            } else if (n == u"text:p") {
                if (depth > 0)
                    out.tables.last().sizes
                        << sizeOf.value(r.attributes().value("text:style-name").toString());
                if (depth == 0) {
                    paragraph.clear();
                    into = &paragraph;
                } else if (into && cellParagraphs++ > 0) {
                    *into += u'\n';
                }
            } else if (into && n == u"text:line-break") {
                *into += u'\n';
            } else if (into && n == u"text:tab") {
                *into += u'\t';
            } else if (into && n == u"text:s") {
                *into += QString(std::max(1, r.attributes().value("text:c").toInt()), u' ');
            }
        } else if (r.isCharacters() && into) {
            *into += r.text();
        } else if (r.isEndElement()) {
            if (n == u"text:p" && depth == 0) {
                out.paragraphs << paragraph;
                into = nullptr;
            } else if (n == u"table:table-cell") {
                into = nullptr;
            } else if (n == u"table:table") {
                --depth;
                OdfTable &t = out.tables.last();
                QList<QList<int>> owner(grid.size());
                for (int row = 0; row < grid.size(); ++row) {
                    t.places << int(grid[row].size());
                    owner[row] = QList<int>(grid[row].size(), -1);
                    t.texts << QStringList(grid[row].size(), QString());
                }
                for (int row = 0; row < grid.size(); ++row)
                    for (int col = 0; col < grid[row].size(); ++col) {
                        const Place &p = grid[row][col];
                        if (p.covered) continue;
                        for (int i = row; i < row + p.rows; ++i)
                            for (int j = col; j < col + p.cols; ++j) {
                                const bool origin = i == row && j == col;
                                if (i >= grid.size() || j >= grid[i].size() ||
                                    (!origin && !grid[i][j].covered) || owner[i][j] >= 0) {
                                    t.faults << QStringLiteral("%1,%2").arg(i).arg(j);
                                    continue;
                                }
                                owner[i][j] = row * 1000 + col;
                                t.texts[i][j] = p.text;
                            }
                    }
                for (int row = 0; row < grid.size(); ++row)
                    for (int col = 0; col < grid[row].size(); ++col)
                        if (owner[row][col] < 0)
                            t.faults << QStringLiteral("%1,%2 covered by none").arg(row).arg(col);
            }
        }
    }
    if (r.hasError()) qWarning() << r.errorString();
    return out;
}

} // namespace

class tst_taskword : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void wordDocument();
    void columns();
    void document();
    void documentXml();
    void damagedPackage_data();
    void damagedPackage();
    void written();
};

void tst_taskword::wordDocument()
{
    platform::WordDocument doc;
    doc.addParagraph(QStringLiteral("一\r\n二"));
    const int t = doc.addTable(2, 3);
    QCOMPARE(t, 1);
    QVERIFY(doc.setCellText(t, 1, 1, QStringLiteral("a\r\nb")));
    QCOMPARE(doc.cellText(t, 1, 1), QStringLiteral("a\nb"));
    QVERIFY(!doc.setCellText(t, 3, 1, QStringLiteral("x")));
    QVERIFY(doc.insertRowBefore(t, 1));
    QCOMPARE(doc.rowCount(t), 3);
    QCOMPARE(doc.cellText(t, 2, 1), QStringLiteral("a\nb"));
    doc.setCellText(t, 2, 2, QStringLiteral("x"));
    QVERIFY(doc.mergeCells(t, 2, 2, 1, 2));
    QCOMPARE(doc.cellSpan(t, 2, 2), QSize(2, 1));
    QCOMPARE(doc.cellText(t, 2, 2), QStringLiteral("x"));
    QVERIFY(!doc.mergeCells(t, 3, 3, 1, 2));
    QVERIFY(doc.plainText().startsWith(QStringLiteral("一\n二")));
    QTemporaryDir dir;
    const QString path = dir.filePath("a.odt");
    const QDateTime when(QDate(2026, 3, 2), QTime(8, 30));
    QVERIFY(doc.save(path, when));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An OpenDocument package; the same document saved at the same time is the same file.
    QCOMPARE(f.readAll(), doc.odfPackage(when));
    QVERIFY(doc.odfPackage(when) != doc.odfPackage(when.addDays(1)));
    QVERIFY(doc.odfPackage(when).startsWith("PK"));
    QVERIFY(!doc.save(dir.filePath("missing/a.odt"), when));
}

void tst_taskword::columns()
{
    QCOMPARE(wordPeriodColumn(1), 2);
    QCOMPARE(wordPeriodColumn(4), 5);
    QCOMPARE(wordPeriodColumn(5), 7);
    QCOMPARE(wordPeriodColumn(7), 9);
    QCOMPARE(wordPeriodColumn(8), 11);
}

void tst_taskword::document()
{
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 2, 16, 2);
    p.st.schoolname = QStringLiteral("一中");
    const int part = testing::addPart(p, QStringLiteral("计算机系"));
    const int c = testing::addClass(p, QStringLiteral("计一"), 30, 12, part);
    p.exec("update zdban set bzr=? where banid=?", {QStringLiteral("李老师"), c});
    const int room = testing::addRoom(p, QStringLiteral("101"), 60);
    const QString key = QStringLiteral(":%1:").arg(c);
    auto cond = [&](int kid, int lx, const QString &lesson, const QString &jspw, const QString &jspw1 = " ") {
        testing::ConditionRow r;
        r.kid = kid;
        r.lx = lx;
        r.bans = key;
        r.lesson = lesson;
        r.teacher = QStringLiteral("T%1").arg(kid);
        r.jspw = jspw;
        r.jspw1 = jspw1;
        testing::addCondition(p, r);
    };
    cond(1, 1, "甲", "2");
    cond(2, 1, "乙", "22", "1");
    cond(2, 2, "乙", "2");
    cond(3, 1, "丙", "2");
    auto lesson = [&](int xq, int jieno, int js, const QString &name, const QString &banc, int w12 = 0) {
        testing::LessonRow r;
        r.bans = key;
        r.banc = banc;
        r.lesson = name;
        r.w12 = w12;
        r.roomid = room;
        r.flag = true;
        r.xq = xq;
        r.jieno = jieno;
        r.js = js;
        testing::addLesson(p, r);
    };
    lesson(2, 5, 2, "乙", "计一");          // Tuesday periods 5-6: merged
    lesson(3, 8, 2, "晚", "计一");          // evening: both periods in column 11
    lesson(1, 1, 1, "单", "计一、计二", 1); // shared lesson, odd weeks
    lesson(1, 1, 1, "双", "计一", 2);

    platform::WordDocument doc;
    buildTaskDocument(p.st, c, doc);
    const QString text = doc.plainText();
    QVERIFY(text.startsWith(QStringLiteral("一中\n教 学 任 务 书\n课表\n")));
    QVERIFY(text.contains(QStringLiteral(
        "一、班别：计一  男生：30人  女生：12人  总数：42人   班主任：李老师\n    系别：计算机系")));
    QCOMPARE(doc.tableCount(), 3);

    // Course table: the courses in their order, lecture and practical of 乙 on one row.
    QCOMPARE(doc.rowCount(1), 3 + 3);
    QCOMPARE(doc.cellText(1, 4, 1), QStringLiteral("甲"));
    QCOMPARE(doc.cellText(1, 5, 1), QStringLiteral("乙"));
    QCOMPARE(doc.cellText(1, 5, 3), QStringLiteral("4.5"));
    QCOMPARE(doc.cellText(1, 5, 6), QStringLiteral("T2"));
    QCOMPARE(doc.cellText(1, 6, 1), QStringLiteral("丙"));
    QCOMPARE(doc.cellSpan(1, 1, 1), QSize(9, 1));

    // Calendar: 16 weeks and the label column.
    QCOMPARE(doc.colCount(2), 17);

    // Timetable.
    QCOMPARE(doc.cellText(3, 2, 2), QStringLiteral("单(单)\n计一、计二\n双(双)"));
    QCOMPARE(doc.cellText(3, 4, 7), QStringLiteral("乙"));
    QCOMPARE(doc.cellSpan(3, 4, 7), QSize(2, 1));
    QCOMPARE(doc.cellText(3, 5, 7), QStringLiteral("101"));
    QCOMPARE(doc.cellSpan(3, 5, 7), QSize(2, 1));
    QCOMPARE(doc.cellText(3, 6, 11), QStringLiteral("晚")); // once, though it lasts two periods
    QCOMPARE(doc.cellText(3, 7, 11), QStringLiteral("101"));
    // Free periods of a part of the day join too; the morning never joins the afternoon.
    QCOMPARE(doc.cellSpan(3, 2, 3), QSize(3, 1));
    QCOMPARE(doc.cellSpan(3, 4, 2), QSize(4, 1));
    QCOMPARE(doc.cellText(3, 2, 1), QStringLiteral("一"));
    QCOMPARE(doc.cellText(3, 3, 1), QStringLiteral("课室"));

    // TastWeeks adds the weeks text.
    p.settings->set("Option", "TastWeeks", "1");
    p.exec(QStringLiteral("update %1 set weeks1=?").arg(p.st.conb()), {QStringLiteral("1-16")});
    platform::WordDocument doc2;
    buildTaskDocument(p.st, c, doc2);
    QCOMPARE(doc2.cellText(3, 4, 7), QStringLiteral("乙1-16"));
}

void tst_taskword::documentXml()
{
    // What a word processor reads: every row as wide as its table, each lesson under its period, whatever
    // line breaks its neighbours hold.
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 2, 16, 2);
    const int part = testing::addPart(p, QStringLiteral("计算机系"));
    const int c = testing::addClass(p, QStringLiteral("计一"), 30, 12, part);
    p.exec("update zdban set bzr=? where banid=?", {QStringLiteral("李老师"), c});
    const int room = testing::addRoom(p, QStringLiteral("101"), 60);
    const QString key = QStringLiteral(":%1:").arg(c);
    testing::ConditionRow cond;
    cond.kid = 1;
    cond.lx = 1;
    cond.bans = key;
    cond.lesson = QStringLiteral("甲");
    cond.teacher = QStringLiteral("T1");
    cond.jspw = QStringLiteral("2");
    testing::addCondition(p, cond);
    auto lesson = [&](int xq, int jieno, int js, const QString &name, const QString &banc, int w12 = 0) {
        testing::LessonRow r;
        r.bans = key;
        r.banc = banc;
        r.lesson = name;
        r.w12 = w12;
        r.roomid = room;
        r.flag = true;
        r.xq = xq;
        r.jieno = jieno;
        r.js = js;
        testing::addLesson(p, r);
    };
    lesson(1, 1, 1, "单", "计一、计二", 1); // shared, odd weeks
    lesson(1, 1, 1, "双", "计一", 2);       // even weeks, same period
    lesson(1, 2, 1, "丁", "计一");
    lesson(1, 7, 1, "戊", "计一");
    lesson(2, 5, 2, "乙", "计一"); // two periods: one merged cell
    lesson(2, 7, 1, "己", "计一");
    lesson(3, 8, 1, "晚", "计一"); // two evening lessons in the one evening column
    lesson(3, 9, 1, "夜", "计一");

    platform::WordDocument doc;
    buildTaskDocument(p.st, c, doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("任务书.odt"));
    QVERIFY(doc.save(path, QDateTime::currentDateTime()));
    // The package as an office suite opens it: every checksum right, the stored mimetype first.
    const testing::ZipPackage package = testing::readZipPackageFile(path);
    QVERIFY2(package.faults.isEmpty(), qPrintable(package.faults.join(u'\n')));
    QCOMPARE(package.entries.first().name, QStringLiteral("mimetype"));
    QCOMPARE(package.entry(QStringLiteral("mimetype")),
             QByteArrayLiteral("application/vnd.oasis.opendocument.text"));
    const OdfBody body = readOdf(package.entry(QStringLiteral("content.xml")));
    QCOMPARE(body.tables.size(), 3);
    for (const OdfTable &t : body.tables) {
        QVERIFY(t.columns > 0);
        for (int w : t.places)
            QCOMPARE(w, t.columns);
        QVERIFY2(t.faults.isEmpty(), qPrintable(t.faults.join(u' ')));
    }
    QVERIFY(body.paragraphs.contains(
        QStringLiteral("一、班别：计一  男生：30人  女生：12人  总数：42人   班主任：李老师")));
    QVERIFY(body.paragraphs.contains(QStringLiteral("    系别：计算机系")));

    const OdfTable &week = body.tables.at(2);
    const QStringList heads = week.texts.at(0);
    auto under = [&](int row, const QString &head) { return week.texts.at(row).at(heads.indexOf(head)); };
    QCOMPARE(under(1, "1"), QStringLiteral("单(单)\n计一、计二\n双(双)"));
    QCOMPARE(under(1, "2"), QStringLiteral("丁"));
    QCOMPARE(under(1, "7"), QStringLiteral("戊"));
    QCOMPARE(under(1, "晚上"), QString());
    QCOMPARE(under(2, "1"), QStringLiteral("101"));
    QCOMPARE(under(3, "5"), QStringLiteral("乙"));
    QCOMPARE(under(3, "6"), QStringLiteral("乙"));
    QCOMPARE(under(3, "7"), QStringLiteral("己"));
    QCOMPARE(under(5, "7"), QString());
    QCOMPARE(under(5, "晚上"), QStringLiteral("晚\n夜"));
    QCOMPARE(under(6, "晚上"), QStringLiteral("101"));
    QCOMPARE(week.texts.at(5).at(0), QStringLiteral("三"));
    // Every paragraph of the timetable, the empty cells' too, is set in the table's own size rather than
    // the document's 12 pt: a page of empty 12 pt rows would not be the page the program shows.
    QCOMPARE(week.sizes, QSet<QString>{QStringLiteral("9pt")});
}

void tst_taskword::damagedPackage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("fault"); // what the reader names
    QTest::newRow("every checksum wrong") << "checksums"
                                          << "CRC-32";
    QTest::newRow("a byte of content.xml changed") << "content"
                                                   << "content.xml: CRC-32";
    QTest::newRow("mimetype compressed") << "method"
                                         << "not a stored mimetype";
    QTest::newRow("mimetype last") << "order"
                                   << "not a stored mimetype";
}

// The package reader of the test above refuses what an office suite refuses: a damaged document never
// passes it.
void tst_taskword::damagedPackage()
{
    QFETCH(QString, damage);
    QFETCH(QString, fault);
    platform::WordDocument doc;
    doc.addParagraph(QStringLiteral("一、班别：计一"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("任务书.odt"));
    QVERIFY(doc.save(path, QDateTime::currentDateTime()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    const testing::ZipPackage sound = testing::readZipPackage(bytes);
    QVERIFY2(sound.faults.isEmpty(), qPrintable(sound.faults.join(u'\n')));
    QVERIFY(sound.entries.size() >= 3);

    auto flip = [&bytes](qsizetype at, char bits) { bytes[at] = char(bytes.at(at) ^ bits); };
    if (damage == QLatin1String("checksums")) {
        // Written wrong by the writer: the directory and the local headers agree, the contents do not.
        for (const testing::ZipPackage::Entry &e : sound.entries) {
            flip(e.localHeader + 14, 0x01);
            flip(e.centralHeader + 16, 0x01);
        }
    } else if (damage == QLatin1String("content")) {
        for (const testing::ZipPackage::Entry &e : sound.entries)
            if (e.name == QLatin1String("content.xml"))
                flip(e.localHeader + 30 + e.name.toUtf8().size() + e.content.size() / 2, 0x20);
    } else if (damage == QLatin1String("method")) {
        flip(sound.entries.first().localHeader + 8, 0x08);
        flip(sound.entries.first().centralHeader + 10, 0x08);
    } else {
        QList<std::pair<QString, QByteArray>> entries;
        for (const testing::ZipPackage::Entry &e : sound.entries)
            entries.append({e.name, e.content});
        entries.append(entries.takeFirst());
        bytes = platform::zipStored(entries, QDateTime::currentDateTime());
    }
    const testing::ZipPackage damaged = testing::readZipPackage(bytes);
    QVERIFY(!damaged.faults.isEmpty());
    QVERIFY2(damaged.faults.join(u'\n').contains(fault), qPrintable(damaged.faults.join(u'\n')));
    if (damage == QLatin1String("checksums")) QCOMPARE(damaged.faults.size(), sound.entries.size());
}

void tst_taskword::written()
{
    testing::TempHome home;
    testing::TempProgram p;
    p.addTimetable(QStringLiteral("课表"), 4, 3, 0, 16, 2);
    const int c = testing::addClass(p, QStringLiteral("计一/甲"));
    testing::GivenDesk given;
    given.path = p.path(QStringLiteral("任务书.odt"));
    QCOMPARE(wordrws(p.st, 0, given.desk()), platform::ExportOutcome::Cancelled);
    QVERIFY(given.suggested.isEmpty());
    QVERIFY(p.prompter.texts().isEmpty());

    // Written where the user chose, under the class's name by default; the notice names the file. Its
    // folder is opened only when the user asks.
    testing::FakeOpener desktop(4);
    QCOMPARE(wordrws(p.st, c, given.desk()), platform::ExportOutcome::Saved);
    QCOMPARE(QFileInfo(given.suggested.at(0)).fileName(), QStringLiteral("教学任务书_计一_甲.odt"));
    QVERIFY(QFile::exists(given.path));
    const QString notice = QStringLiteral("文件已保存在：\n") + QDir::toNativeSeparators(given.path);
    QCOMPARE(p.prompter.texts(), QStringList{notice});
    QCOMPARE(p.prompter.shown().last().action, QStringLiteral("打开所在文件夹"));
    QVERIFY(desktop.asked().isEmpty());

    // The desktop cannot open the folder: it says so, naming the folder; the file stays saved.
    p.prompter.clear();
    p.prompter.answerYes();
    QCOMPARE(wordrws(p.st, c, given.desk()), platform::ExportOutcome::Saved);
    const QString folder = QDir::toNativeSeparators(p.folder().chopped(1));
    QTRY_COMPARE(desktop.asked(), QStringList{folder});
    QTRY_COMPARE(p.prompter.texts().size(), 2);
    QCOMPARE(p.prompter.texts().at(0), notice);
    QVERIFY(p.prompter.last().startsWith(QStringLiteral("桌面无法打开文件夹 %1（").arg(folder)));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Exclamation);
    p.prompter.clear();

    // A place that cannot be written: the file, its place and why, not the office suite.
    given.path = p.path(QStringLiteral("missing/任务书.odt"));
    QCOMPARE(wordrws(p.st, c, given.desk()), platform::ExportOutcome::Failed);
    QCOMPARE(p.prompter.last(), QStringLiteral("无法写入文件 %1：文件夹 %2 不存在")
                                    .arg(QDir::toNativeSeparators(given.path),
                                         QDir::toNativeSeparators(p.path(QStringLiteral("missing")))));
    QCOMPARE(p.prompter.lastIcon(), platform::Prompter::Critical);
}

QTEST_MAIN(tst_taskword)
#include "tst_taskword.moc"
