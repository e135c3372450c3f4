// The text viewer: the program's own read-only text window with copy and save-as, titled with the report's
// name; the help page in it; and the desktop's opener, whose answer is waited for.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "platform/desktopopen.h"
#include "platform/ui/textwindow.h"
#include "platform/ui/windowtextviewer.h"
#include "support/fakeopener.h"

class tst_textviewer : public QObject
{
    Q_OBJECT
  private slots:
    void ownWindow();
    void helpPage();
    void unreadableFile();
    void desktopOpener_data();
    void desktopOpener();
    void noOpener();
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

void tst_textviewer::desktopOpener()
{
    // The opener's exit code is the answer, not that a process was started.
    QFETCH(int, code);
    QFETCH(bool, opened);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    testing::FakeOpener desktop(code);
    const platform::DesktopOpen r = platform::openOnDesktop(dir.path());
    QCOMPARE(desktop.asked(), QStringList{dir.path()});
    QCOMPARE(r.opened, opened);
    QCOMPARE(r.reason, reason);
    if (!opened)
        QCOMPARE(platform::desktopOpenFailure(QStringLiteral("文件夹"), dir.path(), r),
                 QStringLiteral("桌面无法打开文件夹 %1（%2）。").arg(dir.path(), r.reason));
}

void tst_textviewer::noOpener()
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    const platform::DesktopOpen r = platform::openOnDesktop(empty.path());
    qputenv("PATH", path);
    QVERIFY(!r.opened);
    QCOMPARE(r.reason, QStringLiteral("没有找到 xdg-open"));
}

QTEST_MAIN(tst_textviewer)
#include "tst_textviewer.moc"
