// The report window: its toolbar as the users know it, closing, paging, zoom, and printing to PDF.
#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QSignalSpy>
#include <QtTest>
#include <cstdio>
#include <optional>

#include "platform/ui/rpttemplate.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/scriptedprompter.h"
#include "support/smalldisk.h"
#include "support/tempprogram.h"

using platform::ReportDocument;
using platform::ReportPage;
using platform::rpttemplate;

namespace
{
ReportDocument threePages()
{
    ReportDocument doc;
    for (int i = 1; i <= 3; ++i) {
        ReportPage p;
        p.setFont(QStringLiteral("宋体"), 12);
        p.drawText(1000, 1000, QStringLiteral("第%1页").arg(i));
        p.drawRect(900, 900, 3000, 600);
        doc.addPage(p);
    }
    return doc;
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The print dialog's answer "打印到文件(PDF)" with the file name path.
std::function<bool(QPrinter &, int)> toFile(const QString &path)
{
    return [path](QPrinter &printer, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    };
}

// The helper's step "print FILE [unprivileged]": the report window prints its pages to FILE; every box it
// shows is written out, one a line. Ends with 0 when printed, else 3.
int printAsHelper(int argc, char **argv, const QStringList &args)
{
    if (args.size() < 2) return 2;
    QApplication app(argc, argv);
    testing::ScriptedPrompter prompter;
    rpttemplate w(threePages());
    w.prompter = &prompter;
    w.choosePrinter = toFile(args.at(1));
    const bool printed = w.print();
    for (const QString &text : prompter.texts())
        std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
    return printed ? 0 : 3;
}
} // namespace

class tst_rpttemplate : public QObject
{
    Q_OBJECT
  private slots:
    void toolbar_data();
    void toolbar();
    void closeToolClosesOtherToolsDoNot();
    void paging();
    void printsToPdf();
    void printToAFile_data();
    void printToAFile();
    void aPrinterThatCannotPrint();
};

void tst_rpttemplate::toolbar_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("0") << 0 << "目录"
                       << "目录" << false;
    QTest::newRow("2") << 2 << "打印"
                       << "打印" << true;
    QTest::newRow("4") << 4 << "缩小"
                       << "缩小" << true;
    QTest::newRow("5") << 5 << "放大"
                       << "放大" << true;
    QTest::newRow("6") << 6 << "缩放比例"
                       << "缩放比例" << true;
    QTest::newRow("10") << 10 << "页码："
                        << "直接输入页码" << true;
    QTest::newRow("12") << 12 << "前一页"
                        << "前一页" << false;
    QTest::newRow("13") << 13 << "后一页"
                        << "后一页" << false;
    QTest::newRow("14") << 14 << "    关闭    "
                        << "关闭" << true;
}

void tst_rpttemplate::toolbar()
{
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    QFETCH(bool, enabled);
    rpttemplate w(threePages());
    QCOMPARE(w.windowTitle(), QStringLiteral("打印预览"));
    QCOMPARE(w.toolCount(), 15);
    QAction *a = w.tool(position);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->toolTip(), tooltip);
    QCOMPARE(a->isEnabled(), enabled);
    for (int sep : {1, 3, 7, 11})
        QVERIFY(w.tool(sep)->isSeparator());
}

void tst_rpttemplate::closeToolClosesOtherToolsDoNot()
{
    rpttemplate w(threePages());
    int printed = 0;
    w.choosePrinter = [&](QPrinter &, int) {
        ++printed;
        return false; // the user cancels the print dialog
    };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int p : {rpttemplate::ToolPrint, rpttemplate::ToolZoomOut, rpttemplate::ToolZoomIn,
                  rpttemplate::ToolPrevious, rpttemplate::ToolNext})
        w.tool(p)->trigger();
    QVERIFY(w.isVisible());
    QCOMPARE(printed, 1);

    // Disabled tools do nothing.
    w.toolClick(w.tool(rpttemplate::ToolBack));
    QVERIFY(w.isVisible());

    QSignalSpy rejected(&w, &QDialog::rejected);
    w.tool(rpttemplate::ToolClose)->trigger();
    QVERIFY(!w.isVisible());
    QCOMPARE(rejected.count(), 1);
}

void tst_rpttemplate::paging()
{
    rpttemplate w(threePages());
    QCOMPARE(w.currentPage(), 0);
    QVERIFY(!w.tool(rpttemplate::ToolPrevious)->isEnabled());
    w.toolClick(w.tool(rpttemplate::ToolNext));
    w.toolClick(w.tool(rpttemplate::ToolNext));
    w.toolClick(w.tool(rpttemplate::ToolNext)); // already on the last page
    QCOMPARE(w.currentPage(), 2);
    QVERIFY(!w.tool(rpttemplate::ToolNext)->isEnabled());
    w.setCurrentPage(-5);
    QCOMPARE(w.currentPage(), 0);

    QCOMPARE(w.zoom(), 1.0);
    w.toolClick(w.tool(rpttemplate::ToolZoomIn));
    QVERIFY(w.zoom() > 1.0);
    for (int i = 0; i < 20; ++i)
        w.zoomOut();
    QVERIFY(w.zoom() > 0);

    // Pages added after the window was made show once it refreshes (as on showing it).
    rpttemplate empty;
    QCOMPARE(empty.document().pageCount(), 0);
    empty.document().addPage(ReportPage());
    empty.refresh();
    QCOMPARE(empty.currentPage(), 0);
}

void tst_rpttemplate::printsToPdf()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    ReportDocument doc = threePages();
    doc.setOrientation(ReportDocument::Landscape);
    rpttemplate w(doc);
    int offered = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    w.choosePrinter = [&](QPrinter &printer, int pageCount) {
        offered = pageCount;
        orientation = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    };
    QVERIFY(w.print());
    QCOMPARE(offered, 3);
    QCOMPARE(orientation, QPageLayout::Landscape);
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);
}

void tst_rpttemplate::printToAFile_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("target"); // the file chosen in the print dialog
    QTest::addColumn<QString>("reason"); // why it was not written; "%1": the data file; empty: printed
    const QString inUse = QStringLiteral("它是本系统正在使用的数据文件 %1，不能被覆盖");
    const QString full = QStringLiteral("磁盘空间不足（%1）").arg(qt_error_string(ENOSPC));
    for (const char *edition : {"ulvix", "odrix"}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", edition, name) << QString::fromLatin1(edition);
        };
        row("an older file of that name") << "older" << QString();
        row("the data file") << "data file" << inUse;
        row("the data file through a link") << "link" << inUse;
        row("the lock file") << "lock file"
                             << QStringLiteral("它是本系统正在使用的数据文件 %1 的锁文件，不能被覆盖");
        row("a read-only file, as a user without rights")
            << "read-only"
            << QStringLiteral("文件是只读的，没有改写它的权限（%1）").arg(qt_error_string(EACCES));
        row("a full disk") << "full disk" << full;
        row("a disk with room for a part of the file") << "nearly full disk" << full;
    }
}

void tst_rpttemplate::printToAFile()
{
    // A print to a file is written as every file the user keeps: the data file in use and its lock file are
    // refused however they are named, so is a file the user may not write, and a disk without room keeps the
    // older file byte for byte. Each is told with the file's name and the reason, and the print is not
    // reported as done; nothing is left beside.
    QFETCH(QString, edition);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    const shell::Edition &ed =
        edition == QLatin1String("odrix") ? school::odrixEdition() : shell::ulvixEdition();
    testing::TempProgram p(true, &ed);
    const QByteArray data = bytes(p.st.datafile);
    QTemporaryDir dir;
    std::optional<testing::SmallDisk> disk;
    QString path = dir.filePath(QStringLiteral("课程总表.pdf"));
    if (target == QLatin1String("data file")) {
        path = p.st.datafile;
    } else if (target == QLatin1String("lock file")) {
        path = platform::DataFileLock::lockPath(p.st.datafile);
    } else if (target == QLatin1String("link")) {
        QVERIFY(QFile::link(p.st.datafile, path));
    } else if (target.endsWith(QLatin1String("disk"))) {
        disk.emplace(256 * 1024);
        SMALLDISK_OR_SKIP(*disk);
        path = disk->path(QStringLiteral("课程总表.pdf"));
    }
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray older(3000, 'o');
    if (!QFileInfo::exists(path)) QVERIFY(platform::writeWholeFile(path, older));
    const QByteArray before = bytes(path);
    if (target == QLatin1String("nearly full disk")) {
        // Room for a part of the print, not for the whole of it beside the older file.
        rpttemplate w(threePages());
        w.choosePrinter = toFile(dir.filePath(QStringLiteral("size.pdf")));
        QVERIFY(w.print());
        const qint64 size = QFileInfo(dir.filePath(QStringLiteral("size.pdf"))).size();
        QVERIFY(disk->fill(size / 2));
        QVERIFY(disk->freeBytes() > 0);
    } else if (disk) {
        QVERIFY(disk->fill(0));
    }
    const QStringList beside = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    bool printed = false;
    QStringList told;
    if (target == QLatin1String("read-only")) {
        // Root may write any file: the print runs as a user with no rights of its own, who may enter the
        // folder and write in it.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::WriteOther |
                                                      QFile::ExeOther));
        std::unique_ptr<QProcess> print = testing::startHelper({"print", path, "unprivileged"});
        QVERIFY(print->waitForFinished(120000));
        if (print->exitCode() == 77)
            QSKIP("run as root and cannot give up its rights: permissions do not apply");
        printed = print->exitCode() == 0;
        QVERIFY2(print->exitCode() == 0 || print->exitCode() == 3, "the print ended with an error");
        told = QString::fromUtf8(print->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    } else {
        rpttemplate w(threePages());
        w.prompter = &p.prompter;
        w.choosePrinter = toFile(path);
        printed = w.print();
        told = p.prompter.texts();
    }

    if (reason.isEmpty()) {
        QVERIFY(printed);
        QCOMPARE(told, QStringList());
        const QByteArray pdf = bytes(path);
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    } else {
        QVERIFY(!printed);
        if (reason.contains(QLatin1String("%1")))
            reason = reason.arg(QDir::toNativeSeparators(p.st.datafile));
        QCOMPARE(told,
                 QStringList{QStringLiteral("无法写入文件 %1：%2")
                                 .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason)});
        QCOMPARE(bytes(path), before);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), beside);
    // The program's data file is as it was and still in use.
    QCOMPARE(bytes(p.st.datafile), data);
    QVERIFY(p.db.hold().holds(p.st.datafile));
    QVERIFY(p.db.exec(QStringLiteral("insert into zdteacher (name) values ('打印后')")));
}

void tst_rpttemplate::aPrinterThatCannotPrint()
{
    // A printer that cannot be opened prints nothing, and the print is told as not done.
    rpttemplate w(threePages());
    testing::ScriptedPrompter prompter;
    w.prompter = &prompter;
    w.choosePrinter = [](QPrinter &printer, int) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(QStringLiteral("不存在的打印机"));
        return true;
    };
    QVERIFY(!w.print());
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("打印没有完成：无法使用所选的打印机。")});
    QCOMPARE(prompter.lastIcon(), platform::Prompter::Critical);
}

int main(int argc, char *argv[])
{
    if (testing::isHelperRun(argc, argv))
        return testing::runHelper(argc, argv, {{QStringLiteral("print"), printAsHelper}});
    QApplication app(argc, argv);
    tst_rpttemplate tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_rpttemplate.moc"
