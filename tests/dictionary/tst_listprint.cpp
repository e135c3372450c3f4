// Fixed-width list print: fields, lines and sections against hand-worked text, and the temp.txt file.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "dictionary/listprint.h"
#include "platform/ui/windowtextviewer.h"
#include "shell/appstate.h"
#include "support/fakeopener.h"
#include "support/recordingviewer.h"
#include "support/scriptedprompter.h"

using namespace dictionary;

namespace
{
using testing::RecordingViewer;

} // namespace

// Checks the fixed-width list printing: printField pads or cuts one text to a column width,
// reportLines builds titled sections with rules, headers and rows, and showTextReport writes the
// lines to the file at textReportPath and hands them to the AppState's textviewer. The field cases
// run against hand-worked strings. The report cases plug a RecordingViewer or a WindowTextViewer
// into st.textviewer and a ScriptedPrompter into st.prompter, and expect no prompt in any of them.
// initTestCase turns on Qt's standard-paths test mode, so writable locations point at test
// folders.
class tst_listprint : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void field_data();
    void field();
    void sections();
    void fileWritten();
    void ownWindowWhateverTheDesktop_data();
    void ownWindowWhateverTheDesktop();
    void unwritableFile();
};

void tst_listprint::field_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("twips");
    QTest::addColumn<QString>("expected");
    // The rows read in cells: one unit of width is two cells, an ascii letter takes one cell and a
    // Chinese character two. So 1000 gives four units, which is eight cells.
    QTest::newRow("width 0 is one unit") << "a" << 0 << "a ";
    // 284 and 285 pin the boundary between one unit and two units.
    QTest::newRow("284 still one unit, ascii cut to c") << "abc" << 284 << "a ";
    QTest::newRow("285 two units") << "ab" << 285 << "ab  ";
    // "abcdef" at four units is cut to four letters and then padded to eight cells.
    QTest::newRow("ascii between c+1 and 2c is cut to c") << "abcdef" << 1000 << "abcd    ";
    QTest::newRow("chinese fitting in c cells") << "课程" << 1000 << "课程    ";
    // A Chinese text that is too long keeps four characters, which already fill the eight cells,
    // so no blank is added.
    QTest::newRow("chinese longer than c keeps c chars unpadded") << "讲授课程很多" << 1000 << "讲授课程";
    QTest::newRow("surrounding blanks removed") << "  x " << 1000 << "x       ";
    // At 600, which is three units or six cells, the cut is by character count: "a课b" keeps three
    // characters taking four cells, then two blanks.
    QTest::newRow("mixed cut by characters") << "a课b程" << 600 << "a课b  ";
    QTest::newRow("empty is all blanks") << "" << 600 << "      ";
    QTest::newRow("negative width one unit") << "" << -5 << "  ";
}

void tst_listprint::field()
{
    QFETCH(QString, text);
    QFETCH(int, twips);
    QFETCH(QString, expected);
    QCOMPARE(printField(text, twips), expected);
}

void tst_listprint::sections()
{
    // The second row has no second cell, so that column prints as blanks. The widths 1000 and 300
    // also size the rules.
    PrintSection a{QStringLiteral("分解前："),
                   {{QStringLiteral("课型"), 1000}, {QStringLiteral("人数"), 300}},
                   {{QStringLiteral("讲授课"), QStringLiteral("45")}, {QStringLiteral("预排课")}}};
    PrintSection b{QStringLiteral("分解后："), {{QStringLiteral("节数"), 0}}, {}};
    const QString rule20(20, QChar(0x2014));
    // Each section is its title, a rule, the header, a rule and its rows. One empty line separates
    // sections, and none follows the last.
    const QStringList expected{
        QStringLiteral("分解前："),
        rule20,
        QStringLiteral("课型     人数 "),
        rule20,
        QStringLiteral("讲授课   45  "),
        QStringLiteral("预排课       "),
        QString(),
        QStringLiteral("分解后："),
        QString(10, QChar(0x2014)),
        QStringLiteral("节 "),
        QString(10, QChar(0x2014)),
    };
    QCOMPARE(reportLines({a, b}), expected);
    // ruleLine's length is ten times its argument here: 12 gives 120.
    QCOMPARE(ruleLine(12).size(), 120);
}

void tst_listprint::fileWritten()
{
    shell::AppState st;
    testing::ScriptedPrompter prompter;
    RecordingViewer viewer;
    st.prompter = &prompter;
    st.textviewer = &viewer;

    const QString path = textReportPath();
    // The report file has a real folder that is not the working directory, so a test run never
    // writes beside the sources.
    QVERIFY(!QFileInfo(path).absolutePath().isEmpty());
    QVERIFY(QFileInfo(path).absolutePath() != QDir::currentPath());
    QVERIFY(showTextReport(st, QStringLiteral("字典：班别"),
                           {QStringLiteral("字典：班别"), QStringLiteral("a b")}));
    // The viewer gets the title and the lines joined with CR LF, with one after every line,
    // including the last.
    QCOMPARE(viewer.shown, QStringList{QStringLiteral("字典：班别\r\na b\r\n")});
    QCOMPARE(viewer.titles, QStringList{QStringLiteral("字典：班别")});
    QVERIFY(prompter.texts().isEmpty());
    // The file holds the same text with CR LF line ends, compared byte for byte below.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QByteArray("\xe5\xad\x97\xe5\x85\xb8\xef\xbc\x9a\xe7\x8f\xad\xe5\x88\xab\r\na b\r\n"));
}

void tst_listprint::ownWindowWhateverTheDesktop_data()
{
    QTest::addColumn<int>("opener");
    QTest::newRow("the desktop opens files") << 0;
    QTest::newRow("the desktop has no program for it") << 4;
}

void tst_listprint::ownWindowWhateverTheDesktop()
{
    // The report is shown in the program's own text window under its name; the desktop is not asked.
    QFETCH(int, opener);
    // Whatever the data row makes the desktop answer, the check below expects it never to be
    // asked.
    testing::FakeOpener desktop(opener);
    shell::AppState st;
    testing::ScriptedPrompter prompter;
    platform::WindowTextViewer viewer;
    st.prompter = &prompter;
    st.textviewer = &viewer;
    QVERIFY(showTextReport(st, QStringLiteral("教师工作量统计表"),
                           {QStringLiteral("教师工作量统计表"), QStringLiteral(" 王老师  32")}));
    QVERIFY(desktop.asked().isEmpty());
    QVERIFY(prompter.texts().isEmpty());
    QVERIFY(viewer.lastWindow() && viewer.lastWindow()->isVisible());
    QCOMPARE(viewer.lastWindow()->windowTitle(), QStringLiteral("教师工作量统计表"));
    auto *text = viewer.lastWindow()->findChild<QPlainTextEdit *>();
    QVERIFY(text);
    // The window shows plain LF line ends, unlike the CR LF of the file.
    QCOMPARE(text->toPlainText(), QStringLiteral("教师工作量统计表\n 王老师  32\n"));
    // Closed here so the visible window does not outlast the data row.
    viewer.lastWindow()->close();
}

void tst_listprint::unwritableFile()
{
    // temp.txt cannot be written (a folder stands where it should go): the report is shown all the same, in
    // the program's own window, which needs no file; nothing is said about the file.
    shell::AppState st;
    testing::ScriptedPrompter prompter;
    platform::WindowTextViewer viewer;
    st.prompter = &prompter;
    st.textviewer = &viewer;
    const QString path = textReportPath();
    // Any earlier file is removed first, so that mkpath can put a folder at that exact path.
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    const bool ok =
        showTextReport(st, QStringLiteral("课时查询"), {QStringLiteral("课时查询"), QStringLiteral("甲班")});
    // Removed before the checks, because a failing QVERIFY returns early and would leave the
    // folder in place for later runs.
    QDir(path).removeRecursively();
    QVERIFY(ok);
    QVERIFY(prompter.texts().isEmpty());
    QVERIFY(viewer.lastWindow() && viewer.lastWindow()->isVisible());
    QCOMPARE(viewer.lastWindow()->windowTitle(), QStringLiteral("课时查询"));
    QCOMPARE(viewer.lastWindow()->findChild<QPlainTextEdit *>()->toPlainText(),
             QStringLiteral("课时查询\n甲班\n"));
    viewer.lastWindow()->close();

    QTemporaryDir dir;
    // A plain file named sub makes sub/temp.txt impossible to create, which exercises
    // writeTextReport's failure path on its own.
    QFile blocker(dir.filePath(QStringLiteral("sub")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!writeTextReport(dir.filePath(QStringLiteral("sub/temp.txt")), {QStringLiteral("x")}, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(tst_listprint)
#include "tst_listprint.moc"
