// The text viewer: the program's own read-only text window with copy and save-as, titled with the report's
// name; a long report in it, laid out only where drawn; the help page in it; the folder its save-as starts
// in; that it outlives the window that opened it; and the desktop's opener, started without waiting, whose
// failure is told when it comes.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QWindow>
#include <QtTest>

#include "platform/desktopopen.h"
#include "platform/exportfile.h"
#include "platform/settings.h"
#include "platform/ui/textwindow.h"
#include "platform/ui/windowtextviewer.h"
#include "support/fakeopener.h"
#include "support/temphome.h"

class tst_textviewer : public QObject
{
    Q_OBJECT
  private slots:
    void ownWindow();
    void longReport();
    void helpPage();
    void unreadableFile();
    void saveAsStartsInTheFolderUsedLast();
    void aLongReportGoesInAPartAtATime();
    void outlivesItsOpener();
    void staysInFrontOfTheMainWindow();
    void desktopOpener_data();
    void desktopOpener();
    void noOpener();
    void openerThatStays();
};

namespace
{
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("temp.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes);
    return path;
}
} // namespace

void tst_textviewer::ownWindow()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "课程表\r\n 王老师  32\r\n");
    platform::WindowTextViewer viewer;
    QVERIFY(viewer.open(path, QStringLiteral("教师工作量统计表")));
    auto *w = qobject_cast<platform::TextWindow *>(viewer.lastWindow());
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("教师工作量统计表"));
    QVERIFY(w->view->isReadOnly());
    QCOMPARE(w->text(), QStringLiteral("课程表\n 王老师  32\n"));
    QCOMPARE(w->copyButton->text(), QStringLiteral("复制"));
    QCOMPARE(w->saveButton->text(), QStringLiteral("另存为..."));

    // Copy with nothing selected takes the whole report.
    w->copyButton->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), w->text());

    // Save as writes the report as it was written: UTF-8, CR LF.
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    QVERIFY(w->saveTo(copy));
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("课程表\r\n 王老师  32\r\n"));
    QString error;
    QVERIFY(!w->saveTo(dir.filePath(QStringLiteral("missing/copy.txt")), &error));
    QVERIFY(!error.isEmpty());

    // Closing deletes the window.
    w->closeButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!viewer.lastWindow());
}

void tst_textviewer::longReport()
{
    // A report of a whole term: a plain text view, unwrapped in the monospaced face, that lays out the lines
    // it draws and leaves the rest until they are scrolled to; its text, copy and save are the report's.
    QStringList lines;
    QByteArray written;
    for (int i = 0; i < 20000; ++i) {
        const QString line = QStringLiteral("%1 高一(%2)班    语文        王老师").arg(i, 5).arg(i % 30);
        lines << line;
        written += line.toUtf8() + "\r\n";
    }
    platform::WindowTextViewer viewer;
    viewer.showText(QString::fromUtf8(written), QStringLiteral("登记条件"));
    auto *w = qobject_cast<platform::TextWindow *>(viewer.lastWindow());
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    auto *view = w->findChild<QPlainTextEdit *>();
    QVERIFY(view);
    QVERIFY(!w->findChild<QTextBrowser *>());
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(view->textInteractionFlags() & Qt::TextSelectableByMouse);
    // A Chinese character is two columns wide, as the report counts it.
    const QFontMetricsF metrics(view->font());
    QVERIFY(qAbs(metrics.horizontalAdvance(QStringLiteral("班")) - 2 * metrics.horizontalAdvance(u'a')) <
            0.5);
    QTextDocument *doc = view->document();
    QCOMPARE(doc->blockCount(), lines.size() + 1);
    QVERIFY(doc->firstBlock().layout()->lineCount() > 0);
    // (The view lays out the last screen's lines too, for the scroll bar's range.)
    QCOMPARE(doc->findBlockByNumber(int(lines.size() / 2)).layout()->lineCount(), 0);
    QCOMPARE(w->text(), lines.join(u'\n') + u'\n');

    // A selection of two lines is copied as two lines; nothing selected, the whole report.
    QTextCursor c(doc->findBlockByNumber(1));
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->setTextCursor(c);
    w->copyButton->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.mid(1, 2).join(u'\n'));
    view->setTextCursor(QTextCursor(doc));
    w->copyButton->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), w->text());

    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    QVERIFY(w->saveTo(copy));
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), written);
    w->close();
}

void tst_textviewer::helpPage()
{
    // A page is shown as a page: its text without the markup; save-as keeps the page.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ulvix.html"));
    const QByteArray page =
        "<html><head><title>指南</title></head><body><h1>使用指南</h1><p>第一步</p></body></html>";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(page);
    f.close();
    platform::WindowTextViewer viewer;
    QVERIFY(viewer.open(path, QStringLiteral("帮助")));
    auto *w = qobject_cast<platform::TextWindow *>(viewer.lastWindow());
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("帮助"));
    QCOMPARE(w->text(), QStringLiteral("使用指南\n第一步"));
    // The page keeps its rich view, which follows the links within it.
    auto *browser = w->findChild<QTextBrowser *>();
    QVERIFY(browser);
    QVERIFY(browser->openLinks());
    QVERIFY(!w->findChild<QPlainTextEdit *>());
    const QString copy = dir.filePath(QStringLiteral("copy.html"));
    QVERIFY(w->saveTo(copy));
    QFile saved(copy);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), page);
    w->close();
}

void tst_textviewer::unreadableFile()
{
    QTemporaryDir dir;
    platform::WindowTextViewer viewer;
    QVERIFY(!viewer.open(dir.filePath(QStringLiteral("missing.txt")), QStringLiteral("x")));
    QVERIFY(!viewer.lastWindow());
}

void tst_textviewer::desktopOpener_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("reason");
    QTest::newRow("opened") << 0 << true << QString();
    QTest::newRow("present, but no program for it") << 4 << false << QStringLiteral("xdg-open 返回代码 4");
    QTest::newRow("a tool it needs is missing") << 3 << false << QStringLiteral("xdg-open 返回代码 3");
}

void tst_textviewer::saveAsStartsInTheFolderUsedLast()
{
    // Save-as offers the report's name in the folder the user saved or exported to last, as the exports do,
    // and remembers the folder it saved in.
    testing::TempHome home;
    QTemporaryDir dir;
    platform::Settings settings(QStringLiteral("test"), dir.filePath(QStringLiteral("settings.ini")));
    platform::WindowTextViewer viewer(&settings);
    viewer.showText(QStringLiteral("课时查询\r\n甲班\r\n"), QStringLiteral("课时查询"));
    auto *w = qobject_cast<platform::TextWindow *>(viewer.lastWindow());
    QVERIFY(w);
    QStringList offered;
    QString answer;
    w->askPath = [&](const QString &suggested, const QString &) {
        offered << suggested;
        return answer;
    };
    // Nothing saved yet: Documents.
    w->saveAs();
    QCOMPARE(offered.last(), home.path(QStringLiteral("Documents/课时查询.txt")));
    // Saved in a folder of the user's: the next save-as, and the next export, start there.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
    answer = dir.filePath(QStringLiteral("out/查询.txt"));
    w->saveAs();
    QFile saved(answer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("课时查询\r\n甲班\r\n"));
    answer.clear();
    w->saveAs();
    QCOMPARE(offered.last(), dir.filePath(QStringLiteral("out/课时查询.txt")));
    QCOMPARE(platform::exportSuggestion(&settings, QStringLiteral("总表.xlsx")),
             dir.filePath(QStringLiteral("out/总表.xlsx")));
    // A folder remembered from an export is where the text window starts too.
    settings.set(QStringLiteral("Settings"), QStringLiteral("ExportFolder"), dir.path());
    w->saveAs();
    QCOMPARE(offered.last(), dir.filePath(QStringLiteral("课时查询.txt")));
    const auto ask = w->askPath;
    w->close();
    // A report whose name a file cannot hold is offered under that name made safe.
    viewer.showText(QStringLiteral("甲班\r\n"), QStringLiteral("统计/汇总"));
    auto *other = qobject_cast<platform::TextWindow *>(viewer.lastWindow());
    QVERIFY(other);
    other->askPath = ask;
    other->saveAs();
    QCOMPARE(offered.last(), dir.filePath(QStringLiteral("统计_汇总.txt")));
    other->close();
}

void tst_textviewer::aLongReportGoesInAPartAtATime()
{
    // A whole term's report goes into its window a part at a time, the work's turns between the parts, and
    // shows whole; stopped at a turn, no window shows.
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("第%1行 讲授课 计算机1班 高等数学\r\n").arg(i);
    platform::WindowTextViewer viewer;
    QList<qint64> done;
    QVERIFY(viewer.showText(text, QStringLiteral("课程条件"), [&](qint64 at, qint64 total) {
        done << at;
        return total == text.size();
    }));
    QVERIFY(done.size() > 4);
    QCOMPARE(done.last(), text.size());
    auto *w = qobject_cast<platform::TextWindow *>(viewer.lastWindow());
    QVERIFY(w);
    QCOMPARE(w->view->document()->blockCount(), 20001);
    QCOMPARE(w->view->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    w->close();
    QTRY_VERIFY(!viewer.lastWindow());
    int turns = 0;
    QVERIFY(!viewer.showText(text, QStringLiteral("课程条件"), [&](qint64, qint64) { return ++turns < 3; }));
    QCOMPARE(turns, 3);
    QVERIFY(!viewer.lastWindow());
}

void tst_textviewer::outlivesItsOpener()
{
    // A report asked for from a dialog stays when the dialog closes, and is freed when it is closed itself.
    platform::WindowTextViewer viewer;
    auto *opener = new QDialog;
    opener->show();
    QApplication::setActiveWindow(opener);
    viewer.showText(QStringLiteral("甲班\r\n"), QStringLiteral("课时查询"));
    const QPointer<QWidget> w = viewer.lastWindow();
    QVERIFY(w);
    QVERIFY(w->isWindow());
    QVERIFY(!w->parentWidget());
    delete opener;
    QVERIFY(w);
    QVERIFY(w->isVisible());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);

    // One still open when the viewer goes (the program ends) goes with it.
    QPointer<QWidget> left;
    {
        platform::WindowTextViewer ending;
        ending.showText(QStringLiteral("x\r\n"), QStringLiteral("x"));
        left = ending.lastWindow();
        QVERIFY(left);
    }
    QVERIFY(!left);
}

void tst_textviewer::staysInFrontOfTheMainWindow()
{
    // The period search's 输出: opened from the modeless search (university), the report stands in front of
    // the main window; opened from the modal search (school), in front of that search, free to use while it
    // is open, and in front of the main window once it has closed. Clicking the main window never hides it.
    QWidget main;
    main.show();
    platform::WindowTextViewer viewer;
    viewer.setOwner(&main);
    QDialog modeless(&main);
    modeless.show();
    viewer.showText(QStringLiteral("甲班\r\n"), QStringLiteral("课时查询"));
    QWidget *first = viewer.lastWindow();
    QVERIFY(first && first->windowHandle());
    QCOMPARE(first->windowHandle()->transientParent(), main.windowHandle());
    QVERIFY(!first->parentWidget());

    auto *search = new QDialog(&main);
    search->setWindowModality(Qt::WindowModal);
    search->show();
    QCOMPARE(QApplication::activeModalWidget(), search);
    viewer.showText(QStringLiteral("乙班\r\n"), QStringLiteral("课时查询"));
    const QPointer<QWidget> second = viewer.lastWindow();
    QVERIFY(second && second->windowHandle());
    QCOMPARE(second->windowHandle()->transientParent(), search->windowHandle());
    QVERIFY(!second->parentWidget());
    search->hide();
    delete search;
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QCOMPARE(second->windowHandle()->transientParent(), main.windowHandle());
}

void tst_textviewer::desktopOpener()
{
    // The opener's exit code is the answer, not that a process was started; it comes from the event loop.
    QFETCH(int, code);
    QFETCH(bool, opened);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    testing::FakeOpener desktop(code);
    QStringList failures;
    const QPointer<QObject> opener =
        platform::openOnDesktop(dir.path(), nullptr, [&](const QString &r) { failures << r; });
    QVERIFY(opener);
    QTRY_VERIFY(!opener);
    QCOMPARE(desktop.asked(), QStringList{dir.path()});
    QCOMPARE(failures, opened ? QStringList() : QStringList{reason});
    if (!opened)
        QCOMPARE(platform::desktopOpenFailure(QStringLiteral("文件夹"), dir.path(), reason),
                 QStringLiteral("桌面无法打开文件夹 %1（%2）。").arg(dir.path(), reason));

    // The one who asked is gone before the answer: nobody is told.
    failures.clear();
    auto *context = new QObject;
    const QPointer<QObject> second =
        platform::openOnDesktop(dir.path(), context, [&](const QString &r) { failures << r; });
    delete context;
    QTRY_VERIFY(!second);
    QVERIFY(failures.isEmpty());
}

void tst_textviewer::noOpener()
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    QStringList failures;
    const QPointer<QObject> opener =
        platform::openOnDesktop(empty.path(), nullptr, [&](const QString &r) { failures << r; });
    qputenv("PATH", path);
    QVERIFY(!opener);
    QCOMPARE(failures, QStringList{QStringLiteral("没有找到 xdg-open")});
}

void tst_textviewer::openerThatStays()
{
    // Many desktops' openers stay while the program they started shows the file. The call does not wait
    // for the opener, and a running opener is an opening: nothing is said until it ends with a failure.
    QTemporaryDir dir;
    testing::FakeOpener desktop(4, testing::FakeOpener::WhenReleased);
    QStringList failures;
    const QPointer<QObject> opener =
        platform::openOnDesktop(dir.path(), nullptr, [&](const QString &r) { failures << r; });
    QTRY_COMPARE(desktop.asked(), QStringList{dir.path()});
    QCOMPARE(desktop.ended(), QStringList());
    QVERIFY(opener);
    QVERIFY(failures.isEmpty());

    desktop.release();
    QTRY_COMPARE(failures, QStringList{QStringLiteral("xdg-open 返回代码 4")});
    QCOMPARE(desktop.ended(), QStringList{dir.path()});
    QTRY_VERIFY(!opener);
}

QTEST_MAIN(tst_textviewer)
#include "tst_textviewer.moc"
