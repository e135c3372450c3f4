// The report window: its toolbar as the users know it, closing, paging, zoom, and printing to PDF.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/ui/rpttemplate.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/ui/mainflow.h"
#include "support/heldpool.h"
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

// Pages of a timetable's table: every page the same grid of wrapped lesson texts, as a whole term's print
// has many alike.
ReportDocument gridPages(int count)
{
    platform::GridModel grid(4, 5);
    grid.setWordWrap(true);
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setColWidth(c, 1800);
        for (int r = 0; r < grid.rows(); ++r) {
            grid.setRowHeight(r, 900);
            grid.setAlignment(r, c, Qt::AlignCenter);
            grid.setText(r, c,
                         QStringLiteral("高等数学").repeated(c % 3 + 1) +
                             QStringLiteral("\n计科%1班\nA101").arg(r));
        }
    }
    ReportDocument doc;
    for (int i = 1; i <= count; ++i) {
        ReportPage p;
        p.drawText(1000, 600, QStringLiteral("第%1页").arg(i));
        p.drawGrid(grid, 1000, 1000, grid.contentWidth(), grid.contentHeight());
        doc.addPage(p);
    }
    return doc;
}

// Pages of a table whose texts each take a size of their own, the same on every page: more sizes than Qt
// keeps the fonts of when nothing holds them. Above and below it, a heading and a line of signs other fonts
// have.
ReportDocument manySizePages(int count)
{
    platform::GridModel grid(2, 130);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setColWidth(c, 3 * (60 + c) + 80); // three characters of 60 twips and more, and the margins
        for (int r = 0; r < grid.rows(); ++r) {
            grid.setRowHeight(r, 400);
            grid.setText(r, c, QStringLiteral("课程表"));
            grid.setCellFontBold(r, c, r == 1);
        }
    }
    ReportDocument doc;
    for (int i = 1; i <= count; ++i) {
        ReportPage p;
        p.setFont(QStringLiteral("黑体"), 18, true);
        p.drawText(300, 100, QStringLiteral("教 学 任 务 书"));
        p.drawGrid(grid, 300, 600, 11000, 600);
        p.setFont(QStringLiteral("宋体"), 9);
        p.drawText(300, 1400, QStringLiteral("教学←→  课程设计О  实习◎  考试□"));
        doc.addPage(p);
    }
    return doc;
}

// How many times a font was matched to a request through fontconfig: Qt does so for every font it makes for a
// size (its engine). The calls go on to fontconfig as ever.
std::atomic<int> fontsMatched{0};

// How much count rose while doc was printed to a PDF file in dir; -1 where it was not printed.
template <typename Count>
qint64 roseWhilePrinted(const QTemporaryDir &dir, const ReportDocument &doc, Count count)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("%1.pdf").arg(doc.pageCount())));
    const qint64 before = count();
    if (!rpttemplate::printDocument(printer, doc)) return -1;
    return count() - before;
}

// What a print's window was told, and the clerk's stop: from the stopAt-th step on (0: never), or from the
// first step that finds stopAtPages pages drawn (0: never).
struct WorkRecord {
    QStringList labels;                 // the window's line of text at its start
    QList<QPair<qint64, qint64>> steps; // done, total of every step
    QStringList pastStop;               // the line of text once the print could no longer be stopped
    int finished = 0;
    int stopAt = 0;
    qint64 stopAtPages = 0;
    std::function<bool()>
        stopNow; // the clerk stops at the step where this first answers true (asked at every step)
    bool stopped = false;
};

class RecordedWork : public platform::LongWork
{
  public:
    explicit RecordedWork(WorkRecord &r) : m_r(r) {}
    bool step(qint64 done, qint64 total) override
    {
        m_r.steps.append({done, total});
        const bool now = m_r.stopNow && m_r.stopNow(); // asked at every step, past the stop too
        if (m_r.pastStop.isEmpty() && ((m_r.stopAt > 0 && m_r.steps.size() >= m_r.stopAt) ||
                                       (m_r.stopAtPages > 0 && total > 1 && done >= m_r.stopAtPages) || now))
            m_r.stopped = true;
        return !m_r.stopped;
    }
    void pastStop(const QString &label) override { m_r.pastStop << label; }
    void finish() override { ++m_r.finished; }

  private:
    WorkRecord &m_r;
};

platform::LongWorkMaker recorded(WorkRecord &r)
{
    return [&r](const QString &label) {
        r.labels << label;
        return std::make_unique<RecordedWork>(r);
    };
}

// A printer that keeps what it is given to itself: its pages, whether the job was aborted or ended (sent to
// the spooler), and whether it can take a job back at all, as not every printer's engine can.
class FakePrinter : public QPrinter
{
  public:
    explicit FakePrinter(bool abortable) : QPrinter(QPrinter::HighResolution), m_engine(abortable)
    {
        setEngines(&m_engine, &m_engine);
    }
    int pages() const { return m_engine.pages; }
    bool aborted() const { return m_engine.aborted; }
    bool sent() const { return m_engine.sent; }
    // Called at the first text the printer draws, on the thread that draws: a page that takes it long.
    void atFirstText(std::function<void()> slow) { m_engine.firstText = std::move(slow); }

  private:
    struct Engine : QPaintEngine, QPrintEngine {
        explicit Engine(bool abortable) : QPaintEngine(AllFeatures), canAbort(abortable) {}
        bool begin(QPaintDevice *) override
        {
            pages = 1;
            state = QPrinter::Active;
            return true;
        }
        bool end() override
        {
            if (state == QPrinter::Active) sent = true;
            state = QPrinter::Idle;
            return true;
        }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &) override
        {
            if (firstText) std::exchange(firstText, {})();
        }
        Type type() const override { return QPaintEngine::User; }
        void setProperty(PrintEnginePropertyKey key, const QVariant &value) override
        {
            properties[key] = value;
        }
        QVariant property(PrintEnginePropertyKey key) const override
        {
            if (key == PPK_QPageLayout && !properties.contains(key))
                return QVariant::fromValue(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
            if (key == PPK_Resolution) return 1200;
            return properties.value(key);
        }
        bool newPage() override
        {
            ++pages;
            return true;
        }
        bool abort() override
        {
            if (!canAbort) return false;
            aborted = true;
            state = QPrinter::Aborted;
            return true;
        }
        int metric(QPaintDevice::PaintDeviceMetric m) const override
        {
            switch (m) {
            case QPaintDevice::PdmWidth:
                return 9921; // A4 at 1200 dots an inch
            case QPaintDevice::PdmHeight:
                return 14031;
            case QPaintDevice::PdmWidthMM:
                return 210;
            case QPaintDevice::PdmHeightMM:
                return 297;
            case QPaintDevice::PdmDpiX:
            case QPaintDevice::PdmDpiY:
            case QPaintDevice::PdmPhysicalDpiX:
            case QPaintDevice::PdmPhysicalDpiY:
                return 1200;
            case QPaintDevice::PdmDepth:
                return 32;
            case QPaintDevice::PdmNumColors:
                return INT_MAX;
            case QPaintDevice::PdmDevicePixelRatio:
                return 1;
            case QPaintDevice::PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            }
            return 0;
        }
        QPrinter::PrinterState printerState() const override { return state; }

        bool canAbort;
        std::function<void()> firstText;
        QHash<int, QVariant> properties;
        QPrinter::PrinterState state = QPrinter::Idle;
        int pages = 0;
        bool aborted = false, sent = false;
    };
    Engine m_engine;
};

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

extern "C" void *FcFontMatch(void *config, void *pattern, int *result)
{
    using Match = void *(*)(void *, void *, int *);
    static const auto next = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    ++fontsMatched;
    return next(config, pattern, result);
}

class tst_rpttemplate : public QObject
{
    Q_OBJECT
  private slots:
    void toolbar_data();
    void toolbar();
    void closeToolClosesOtherToolsDoNot();
    void closedPreviewFreedAside();
    void paging();
    void printsToPdf();
    void printToAFile_data();
    void printToAFile();
    void aPrinterThatCannotPrint();
    void aPrintShowsItsPages();
    void aSlowFolderKeepsTheWindowTurning();
    void aPdfGivesBackTheTextDrawn_data();
    void aPdfGivesBackTheTextDrawn();
    void aStopKeepsTheOlderFile_data();
    void aStopKeepsTheOlderFile();
    void aPrinterStopped_data();
    void aPrinterStopped();
    void aStopIsHeardWhileThePrinterDraws();
    void textsFittedOnceAPrint();
    void fontsMadeOnceAPrint();
    void aFileRefusedBeforeTheDialogOpensIt_data();
    void aFileRefusedBeforeTheDialogOpensIt();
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

void tst_rpttemplate::closedPreviewFreedAside()
{
    // A whole term's pages are hundreds of thousands of small blocks: once the window that holds them last
    // is closed they are freed on a thread of the pool, not on the window's.
    ReportDocument doc = gridPages(3);
    const std::weak_ptr<const platform::GridModel> grid = doc.page(2).ops().last().grid;
    QVERIFY(!grid.expired());
    testing::HeldPool pool;
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    rpttemplate::showModal(std::move(doc), nullptr, nullptr);
    QVERIFY(!grid.expired());
    pool.release();
    QVERIFY(grid.expired());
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

void tst_rpttemplate::aPrintShowsItsPages()
{
    // A print is work on the whole term: its window counts the pages drawn, and once they all are, the file
    // is written as the work's last step, which is no longer stopped.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("课表.pdf"));
    rpttemplate w(gridPages(12));
    WorkRecord r;
    w.printWork = recorded(r);
    w.choosePrinter = toFile(file);
    QVERIFY(w.print());
    QCOMPARE(r.labels, QStringList{QStringLiteral("正在打印，请稍候...")});
    QCOMPARE(r.pastStop, QStringList{QStringLiteral("正在写入文件，请稍候...")});
    QCOMPARE(r.finished, 1);
    QList<qint64> pages;
    for (const auto &[done, total] : std::as_const(r.steps))
        if (total == 12) pages << done;
    QVERIFY(!pages.isEmpty());
    QVERIFY(std::is_sorted(pages.cbegin(), pages.cend()));
    QCOMPARE(pages.last(), 12);
    const QByteArray pdf = bytes(file);
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 12);
}

void tst_rpttemplate::aSlowFolderKeepsTheWindowTurning()
{
    // A folder that takes its bytes slowly (a stick, a network folder) holds the thread that writes the
    // print, never the window's: the window has its turns while the disk takes the file, and the file is
    // whole once the print is done.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("课表.pdf"));
    std::atomic<bool> writing{false}, turned{false};
    std::atomic<int> onWindowThread{0};
    platform::DiskSteps slow;
    slow.write = [&](int fd, const char *data, size_t size) {
        if (QThread::currentThread() == qApp->thread()) ++onWindowThread;
        writing = true;
        // The disk answers once the window has turned meanwhile (at most a few seconds, to end a test that
        // would otherwise wait for ever).
        for (int i = 0; i < 5000 && !turned && QThread::currentThread() != qApp->thread(); ++i)
            QThread::msleep(1);
        return long(::write(fd, data, std::min<size_t>(size, 64 * 1024)));
    };
    rpttemplate w(gridPages(12));
    WorkRecord r;
    r.stopNow = [&] {
        if (writing) turned = true;
        return false;
    };
    w.printWork = recorded(r);
    w.choosePrinter = toFile(file);
    const platform::DiskSteps usual = platform::useDiskSteps(slow);
    const bool printed = w.print();
    platform::useDiskSteps(usual);
    QVERIFY(printed);
    QCOMPARE(onWindowThread.load(), 0);
    QVERIFY(turned);
    QCOMPARE(r.pastStop, QStringList{QStringLiteral("正在写入文件，请稍候...")});
    const QByteArray pdf = bytes(file);
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
}

void tst_rpttemplate::aPdfGivesBackTheTextDrawn_data()
{
    QTest::addColumn<QString>("family"); // empty: a table's cell in the table's own font
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    const QString common = QStringLiteral("一二大文老日用方 语文 李老师 A101 第3节");
    for (const char *family : {"宋体", "黑体", "楷体_GB2312"})
        for (const bool bold : {false, true})
            QTest::addRow("%s%s", family, bold ? ", bold" : "")
                << QString::fromUtf8(family) << bold << common;
    QTest::newRow("a table's cell") << QString() << false << common;
    // A radical the clerk typed shares its glyph with the ideograph in this face: alone, it is what was
    // typed.
    QTest::newRow("a radical typed") << QStringLiteral("黑体") << false << QStringLiteral("部首⼤⽂");
}

void tst_rpttemplate::aPdfGivesBackTheTextDrawn()
{
    // The text layer of a printed PDF is the text drawn, in every face a print takes: an ideograph that
    // shares its glyph with a radical look-alike (大 and ⼤ in the Noto faces) is read back as the
    // ideograph, a digit in a Latin run ("A101") as the digit. A search of the file finds what was typed.
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    shell::installFontSubstitutions();
    ReportPage p;
    if (family.isEmpty()) {
        platform::GridModel grid(1, 1);
        grid.setColWidth(0, 6000);
        grid.setRowHeight(0, 600);
        grid.setText(0, 0, text);
        p.drawGrid(grid, 1000, 1000, grid.contentWidth(), grid.contentHeight());
    } else {
        p.setFont(family, 12, bold);
        p.drawText(1000, 1000, text);
    }
    ReportDocument doc;
    doc.addPage(p);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("课表.pdf"));
    rpttemplate w(doc);
    w.choosePrinter = toFile(file);
    QVERIFY(w.print());
    QProcess read;
    read.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!read.waitForStarted()) QSKIP("pdftotext (poppler-utils) is not installed");
    QVERIFY(read.waitForFinished(60000));
    QString back = QString::fromUtf8(read.readAllStandardOutput());
    back.remove(QRegularExpression(QStringLiteral("\\s")));
    QCOMPARE(back, QString(text).remove(QLatin1Char(' ')));
}

void tst_rpttemplate::aStopKeepsTheOlderFile_data()
{
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<int>("stopAtPages");
    QTest::newRow("at the first page") << 1 << 0;
    QTest::newRow("once every page is drawn, before the file is written") << 0 << 12;
}

void tst_rpttemplate::aStopKeepsTheOlderFile()
{
    // 停止 before the file is written: the older file stays byte for byte, nothing is left beside it and
    // nothing is said; the print is not done.
    QFETCH(int, stopAt);
    QFETCH(int, stopAtPages);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("课表.pdf"));
    const QByteArray older(3000, 'o');
    QVERIFY(platform::writeWholeFile(file, older));
    const QStringList beside = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    testing::ScriptedPrompter prompter;
    rpttemplate w(gridPages(12));
    w.prompter = &prompter;
    WorkRecord r;
    r.stopAt = stopAt;
    r.stopAtPages = stopAtPages;
    w.printWork = recorded(r);
    w.choosePrinter = toFile(file);
    QVERIFY(!w.print());
    QVERIFY(r.stopped);
    QCOMPARE(r.pastStop, QStringList());
    QCOMPARE(r.finished, 1);
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(bytes(file), older);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), beside);
}

void tst_rpttemplate::aPrinterStopped_data()
{
    QTest::addColumn<bool>("abortable"); // the printer can take a job back
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("icon");
    QTest::newRow("printed whole") << true << 0 << QString() << int(platform::Prompter::NoIcon);
    QTest::newRow("stopped, the job aborted") << true << 1 << QStringLiteral("打印已停止，没有打印任何内容。")
                                              << int(platform::Prompter::Information);
    QTest::newRow("stopped, a printer that cannot take the job back")
        << false << 1
        << QStringLiteral(
               "打印已停止，但所选的打印机不能撤销已经开始的打印任务：已经生成的页面仍会打印出来。")
        << int(platform::Prompter::Exclamation);
}

void tst_rpttemplate::aPrinterStopped()
{
    // A stopped print aborts the printer's job, and the clerk is told that nothing was printed, or, where
    // the printer cannot take the job back, that the pages drawn still come out. A print not stopped goes to
    // the printer whole, and the last step (the job given to the printer) is no longer stopped.
    QFETCH(bool, abortable);
    QFETCH(int, stopAt);
    QFETCH(QString, told);
    QFETCH(int, icon);
    testing::ScriptedPrompter prompter;
    rpttemplate w(gridPages(12));
    w.prompter = &prompter;
    WorkRecord r;
    r.stopAt = stopAt;
    w.printWork = recorded(r);
    FakePrinter printer(abortable);
    QCOMPARE(w.printOn(printer), told.isEmpty());
    QCOMPARE(r.finished, 1);
    if (told.isEmpty()) {
        QCOMPARE(prompter.texts(), QStringList());
        QCOMPARE(printer.pages(), 12);
        QVERIFY(printer.sent());
        QCOMPARE(r.pastStop, QStringList{QStringLiteral("正在把打印内容送往打印机，请稍候...")});
        return;
    }
    QCOMPARE(prompter.texts(), QStringList{told});
    QCOMPARE(int(prompter.lastIcon()), icon);
    QCOMPARE(printer.aborted(), abortable);
    QCOMPARE(printer.sent(), !abortable);
    QCOMPARE(r.pastStop, QStringList());
}

void tst_rpttemplate::aStopIsHeardWhileThePrinterDraws()
{
    // A page may keep the printer long (the first loads its fonts): the pages are drawn on a thread of their
    // own, so the window has its turns and hears 停止 while the printer is still at the page. The print
    // stops there, and the job is aborted.
    testing::ScriptedPrompter prompter;
    rpttemplate w(gridPages(3));
    w.prompter = &prompter;
    std::atomic<bool> drawing{false}, heard{false};
    WorkRecord r;
    r.stopNow = [&] {
        if (drawing) heard = true;
        return heard.load();
    };
    w.printWork = recorded(r);
    FakePrinter printer(true);
    printer.atFirstText([&] {
        drawing = true;
        for (int i = 0; i < 10000 && !heard; ++i)
            QThread::msleep(1);
        drawing = false;
    });
    QVERIFY(!w.printOn(printer));
    QVERIFY(heard);
    QCOMPARE(printer.pages(), 1); // no page after the one being drawn
    QVERIFY(printer.aborted());
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("打印已停止，没有打印任何内容。")});
}

void tst_rpttemplate::textsFittedOnceAPrint()
{
    // The tables' texts are fitted to their cells once for the whole print, as in the preview: pages alike
    // measure nothing again, whatever their number.
    QTemporaryDir dir;
    const auto fittedFor = [&](int pages) {
        return roseWhilePrinted(dir, gridPages(pages), [] { return platform::GridPainter::textsFitted(); });
    };
    const qint64 one = fittedFor(1);
    QVERIFY(one > 0);
    QCOMPARE(fittedFor(6), one);
}

void tst_rpttemplate::fontsMadeOnceAPrint()
{
    // A print makes the font of each size its tables' texts take once for all its pages: pages alike after
    // the first make none again, however many sizes the first one took. A font made again looks its face
    // up again, which cost a tenth of a print.
    QTemporaryDir dir;
    const auto madeFor = [&](int pages) {
        return roseWhilePrinted(dir, manySizePages(pages), [] { return qint64(fontsMatched); });
    };
    madeFor(1); // what the program looks up once whatever it prints
    const qint64 one = madeFor(1);
    QVERIFY(one > 0);
    QCOMPARE(madeFor(3), one);
}

void tst_rpttemplate::aFileRefusedBeforeTheDialogOpensIt_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a named pipe") << "pipe" << QStringLiteral("它不是普通文件，而是命名管道");
    QTest::newRow("a socket") << "socket" << QStringLiteral("它不是普通文件，而是套接字");
    QTest::newRow("the data file in use")
        << "data file" << QStringLiteral("它是本系统正在使用的数据文件 %1，不能被覆盖");
}

void tst_rpttemplate::aFileRefusedBeforeTheDialogOpensIt()
{
    // The print dialog opens the file it is to print to when its print button is pressed: a named pipe
    // without a reader would hold the program there for ever. The name is refused before the dialog opens
    // it, with the reason, and the dialog stays open for another name.
    QFETCH(QString, target);
    QFETCH(QString, reason);
    testing::TempProgram p;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("课表.pdf"));
    int reader = -1, socket = -1;
    if (target == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // A reader, so that a dialog that opened it would not wait for ever but go on and be seen.
        reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
    } else if (target == QLatin1String("socket")) {
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(socket >= 0 && name.size() < qsizetype(sizeof(address.sun_path)));
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    } else {
        path = p.st.datafile;
        reason = reason.arg(QDir::toNativeSeparators(path));
    }
    const QByteArray data = target == QLatin1String("data file") ? bytes(path) : QByteArray();
    rpttemplate w(threePages());
    w.prompter = &p.prompter;
    bool stayedOpen = false;
    QTimer::singleShot(0, &w, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        QVERIFY(printers);
        printers->setCurrentIndex(printers->count() - 1); // 打印到文件(PDF), the last entry
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(file && file->isEnabled());
        file->setText(path);
        // A box of the dialog's own (a file it opened and found there) would otherwise wait for an answer.
        QTimer::singleShot(500, dialog, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) box->reject();
        });
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    QVERIFY(!w.print());
    for (const int fd : {reader, socket})
        if (fd >= 0) ::close(fd);
    QVERIFY(stayedOpen);
    QCOMPARE(p.prompter.texts(),
             QStringList{QStringLiteral("无法写入文件 %1：%2")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason)});
    if (!data.isEmpty()) QCOMPARE(bytes(path), data);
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
