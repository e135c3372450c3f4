// The text viewer: the desktop's program when there is one, otherwise the program's own read-only text window
// with copy and save-as.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "desktoptextviewer.h"
#include "textwindow.h"

class tst_textviewer : public QObject
{
    Q_OBJECT
  private slots:
    void desktopOpensIt();
    void ownWindowWhenTheDesktopCannot();
    void unreadableFile();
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

void tst_textviewer::desktopOpensIt()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "a\r\n");
    platform::DesktopTextViewer viewer;
    QStringList asked;
    viewer.desktopOpen = [&](const QString &p) {
        asked << p;
        return true;
    };
    QVERIFY(viewer.open(path));
    QCOMPARE(asked, QStringList{path});
    QVERIFY(!viewer.lastWindow());
}

void tst_textviewer::ownWindowWhenTheDesktopCannot()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "课程表\r\n 王老师  32\r\n");
    platform::DesktopTextViewer viewer;
    viewer.desktopOpen = [](const QString &) { return false; };
    QVERIFY(viewer.open(path));
    auto *w = qobject_cast<platform::TextWindow *>(viewer.lastWindow());
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("temp.txt"));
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

void tst_textviewer::unreadableFile()
{
    QTemporaryDir dir;
    platform::DesktopTextViewer viewer;
    viewer.desktopOpen = [](const QString &) { return false; };
    QVERIFY(!viewer.open(dir.filePath(QStringLiteral("missing.txt"))));
    QVERIFY(!viewer.lastWindow());
}

QTEST_MAIN(tst_textviewer)
#include "tst_textviewer.moc"
