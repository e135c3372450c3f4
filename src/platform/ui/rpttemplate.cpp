#include "platform/ui/rpttemplate.h"

#include <QAction>
#include <QByteArrayView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/allocator.h"
#include "platform/freeelsewhere.h"
#include "platform/pdftext.h"
#include "platform/prompter.h"
#include "platform/ui/messageboxprompter.h"

namespace platform
{

namespace
{
const double zoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
constexpr int zoomStepCount = int(sizeof(zoomSteps) / sizeof(zoomSteps[0]));
constexpr int pageMargin = 16; // pixels of grey around the sheet

// A file that lives in memory only, as long as this does, and has a path of its own: the printer draws a
// print to a file into it, so nothing reaches the user's file before the whole of it is drawn.
class MemoryFile
{
  public:
    MemoryFile() : m_fd(::memfd_create("zorvik-print", MFD_CLOEXEC)), m_code(m_fd < 0 ? errno : 0) {}
    ~MemoryFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // The system's error number of a file that could not be made, else 0.
    int error() const { return m_code; }
    int fd() const { return m_fd; }
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }
    // The number of bytes written into it by any name; -1, with the error in error(), when it cannot be told.
    qint64 size()
    {
        struct stat st;
        if (::fstat(m_fd, &st) != 0) {
            failed();
            return -1;
        }
        return qint64(st.st_size);
    }
    // Whether its content, blanks at the end left aside, ends in mark; false also when it cannot be read.
    bool endsWith(QByteArrayView mark)
    {
        const qint64 all = size();
        if (all < 0) return false;
        QByteArray tail(qsizetype(std::min<qint64>(all, 1024)), '\0');
        if (!readAt(all - tail.size(), &tail)) return false;
        return QByteArrayView(tail).trimmed().endsWith(mark);
    }
    // Its content as the checked write takes it: a few megabytes at a time.
    ContentSource chunks()
    {
        return [this, at = qint64(0)](QByteArray *chunk, QString *why) mutable {
            const qint64 all = size();
            chunk->resize(qsizetype(std::clamp<qint64>(all - at, 0, 4 << 20)));
            if (all < 0 || !readAt(at, chunk)) {
                *why = QStringLiteral("无法读取在内存中生成的PDF内容（%1）").arg(qt_error_string(m_code));
                return false;
            }
            at += chunk->size();
            return true;
        };
    }

  private:
    // bytes->size() bytes from offset on; a file shorter than that gives fewer.
    bool readAt(qint64 offset, QByteArray *bytes)
    {
        for (qsizetype done = 0; done < bytes->size();) {
            const ssize_t n =
                ::pread(m_fd, bytes->data() + done, size_t(bytes->size() - done), off_t(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return failed();
            if (n == 0) bytes->resize(done); // shorter than it was
            done += n;
        }
        return true;
    }

    bool failed()
    {
        m_code = errno;
        return false;
    }
    int m_fd;
    int m_code;
};

// PageDrawer: the pages of a print drawn on the printer on a thread of their own, while the window's thread
// goes on turning the event loop and hears a stop. Drawn there rather than in turns on the window's thread:
// a page costs a few milliseconds, but the printer's first page loads its fonts, and its end (the fonts put
// into a PDF, a job of thousands of pages handed to the spooler) is one call that cannot be cut into turns;
// on a thread of its own none of them stops the event loop. QPainter may paint on a QPrinter off the
// window's thread, and the page list it reads is not changed while the print runs (the window is modal
// and the progress window takes the clerk's input).
class PageDrawer
{
  public:
    // ended, when given, is called on the drawing thread once the job has ended whole, with the glyphs the
    // pages drew: the PDF's last step before it is written.
    using Ended = std::function<void(const DrawnGlyphs &glyphs)>;
    PageDrawer(QPrinter &printer, const ReportDocument &doc, int from, int to, Ended ended = {})
        : m_printer(printer), m_doc(doc), m_from(from), m_to(to), m_ended(std::move(ended)),
          m_thread(QThread::create([this] {
              m_heap.emplace();
              run();
          }))
    {
        m_thread->start();
    }
    ~PageDrawer()
    {
        conclude(false);
        m_thread->wait();
    }
    PageDrawer(const PageDrawer &) = delete;
    PageDrawer &operator=(const PageDrawer &) = delete;

    int pageTotal() const { return std::max(0, m_to - m_from + 1); }
    int pagesDrawn() const
    {
        const std::lock_guard lock(m_mutex);
        return m_drawn;
    }
    // The pages are still being drawn; the job still ending.
    bool drawing() const
    {
        const std::lock_guard lock(m_mutex);
        return m_drawing;
    }
    bool ending() const
    {
        const std::lock_guard lock(m_mutex);
        return !m_done;
    }
    // Waits until a page more is drawn or the state changed, at most a few milliseconds.
    void waitAWhile()
    {
        std::unique_lock lock(m_mutex);
        const int seen = m_drawn;
        const bool drawing = m_drawing, done = m_done;
        m_changed.wait_for(lock, std::chrono::milliseconds(4),
                           [&] { return m_drawn != seen || m_drawing != drawing || m_done != done; });
    }
    // No page after the one being drawn.
    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // Once drawing() is over: the job is ended (keep: given to the printer, or the PDF finished), or else
    // aborted. The first word counts.
    void conclude(bool keep)
    {
        const std::lock_guard lock(m_mutex);
        if (m_verdict != Verdict::None) return;
        m_verdict = keep ? Verdict::Keep : Verdict::Abort;
        m_changed.notify_all();
    }
    // After ending(): every page was drawn and the job ended as asked; the printer was opened; it took the
    // abort.
    bool whole() const { return m_whole; }
    bool opened() const { return m_opened; }
    bool aborted() const { return m_aborted; }
    // The heap of the drawing thread, which holds what the print held at its largest: given back when it
    // goes, once the printer, whose engine frees into it at its end, is gone too.
    std::optional<ThreadHeap> takeHeap() { return std::exchange(m_heap, std::nullopt); }

  private:
    enum class Verdict { None, Keep, Abort };

    void run()
    {
        QPainter painter;
        const bool opened = painter.begin(&m_printer);
        bool failed = !opened;
        // One fitting of the tables' texts for the whole print, as the preview keeps one for all its pages:
        // the fonts and the sizes found are made once, not again on every page.
        GridPainter::Fits fits;
        DrawnGlyphs glyphs;
        if (m_ended) fits.noteGlyphs(&glyphs);
        const double scale = ReportRenderer::scaleFor(&m_printer);
        for (int i = m_from; opened && i <= m_to; ++i) {
            if (const std::lock_guard lock(m_mutex); m_stop) break;
            if (i > m_from && !m_printer.newPage()) {
                failed = true;
                break;
            }
            ReportRenderer::render(painter, m_doc.page(i - 1), scale, fits);
            const std::lock_guard lock(m_mutex);
            m_drawn = i - m_from + 1;
            m_changed.notify_all();
        }
        Verdict verdict;
        {
            std::unique_lock lock(m_mutex);
            m_drawing = false;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_verdict != Verdict::None; });
            verdict = m_verdict;
        }
        const bool aborted = opened && verdict == Verdict::Abort && m_printer.abort();
        const bool ended = !painter.isActive() || painter.end();
        const bool whole =
            opened && !failed && ended && verdict == Verdict::Keep && pagesDrawn() == pageTotal();
        if (whole && m_ended) m_ended(glyphs);
        const std::lock_guard lock(m_mutex);
        m_opened = opened;
        m_aborted = aborted;
        m_whole = whole;
        m_done = true;
        m_changed.notify_all();
    }

    QPrinter &m_printer;
    const ReportDocument &m_doc;
    const int m_from, m_to;
    const Ended m_ended;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_drawn = 0;
    bool m_drawing = true;
    bool m_stop = false;
    Verdict m_verdict = Verdict::None;
    bool m_done = false;
    bool m_opened = false, m_aborted = false, m_whole = false;
    std::optional<ThreadHeap> m_heap;
    std::unique_ptr<QThread> m_thread;
};

// The pages of the printer's print range (all where it has none), 1-based.
std::pair<int, int> printedPages(const QPrinter &printer, int pageCount)
{
    int from = 1, to = pageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        to = printer.toPage() > 0 ? printer.toPage() : pageCount;
    }
    return {std::max(from, 1), std::min(to, pageCount)};
}

// Where the print's work stands: given no work, it runs to its end unseen.
struct PrintSteps {
    LongWork *work = nullptr;
    bool stopped = false;
    std::optional<ThreadHeap> heap = std::nullopt; // the drawing thread's (PageDrawer::takeHeap)
    // A turn at the work's pace, the bar at done of total; false once stopped. A stopped work still has its
    // turns while the printer ends the job.
    bool step(qint64 done, qint64 total)
    {
        if (work && !work->step(done, total)) stopped = true;
        return !stopped;
    }
};

// How drawing a print went.
enum class Drawn { Whole, Stopped, Failed };

// Draws the pages of doc on printer (its page range) while steps gives the event loop its turns and hears a
// stop; sending, when given, is what the window says once the pages are all drawn and the job goes to the
// printer, which cannot be taken back. *aborted: a stopped job the printer took back.
Drawn drawPages(QPrinter &printer, const ReportDocument &doc, PrintSteps &steps, const QString &sending,
                bool *aborted = nullptr, PageDrawer::Ended ended = {})
{
    const auto [from, to] = printedPages(printer, doc.pageCount());
    printer.setFullPage(true); // page positions are measured from the sheet's corner
    PageDrawer drawer(printer, doc, from, to, std::move(ended));
    const qint64 total = drawer.pageTotal();
    for (; drawer.drawing(); drawer.waitAWhile())
        if (!steps.step(drawer.pagesDrawn(), total)) drawer.stop();
    // The last word before the job is given up: a stop asked while the last page was drawn still counts.
    const bool keep = steps.step(total, total) && drawer.pagesDrawn() == total;
    if (keep && steps.work && !sending.isEmpty()) steps.work->pastStop(sending);
    drawer.conclude(keep);
    for (; drawer.ending(); drawer.waitAWhile())
        steps.step(total, total);
    steps.heap = drawer.takeHeap();
    if (aborted) *aborted = drawer.aborted();
    if (!drawer.opened()) return Drawn::Failed;
    if (steps.stopped) return Drawn::Stopped;
    return drawer.whole() ? Drawn::Whole : Drawn::Failed;
}

// Qt's print dialog tests the file it is to print to by opening it when the clerk presses its print button,
// before any print begins: a named pipe would hold the program there until a program came to its other end,
// forever without one. The file's name is looked at first, by the checked write's own refusals (a pipe, a
// socket, a disk's device, a data file in use, a missing folder), without opening it; a refused name is
// told and the dialog stays open for another. A dialog not built as this one knows is left to its own test.
void lookAtFileFirst(QPrintDialog &dialog, const std::function<void(const QString &)> &refuse)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!buttons || !file) return;
    if (!QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields()))) return;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file, refuse] {
        if (file->isEnabled()) {
            const QString path = file->text();
            if (const QString why = refusedByName(path); !why.isEmpty()) {
                refuse(saveFailure(path, SaveError{true, why}));
                return;
            }
        }
        QMetaObject::invokeMethod(&dialog, "_q_checkFields");
    });
}
} // namespace

// ReportPageView: one page of the document on a white sheet at the window's zoom.
class ReportPageView : public QWidget
{
  public:
    ReportPageView(const ReportDocument &doc, QWidget *parent) : QWidget(parent), m_doc(doc) {}
    void setPage(int index, double zoom)
    {
        m_index = index;
        m_zoom = zoom;
        resize(sizeHint());
        update();
    }
    double scale() const { return m_zoom * logicalDpiX() / 1440.0; }
    QSize sizeHint() const override
    {
        const QSizeF page = m_doc.pageSize() * scale();
        return QSize(qRound(page.width()) + 2 * pageMargin, qRound(page.height()) + 2 * pageMargin);
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const QSizeF page = m_doc.pageSize() * scale();
        p.fillRect(QRectF(pageMargin, pageMargin, page.width(), page.height()), Qt::white);
        if (m_index < 0 || m_index >= m_doc.pageCount()) return;
        p.translate(pageMargin, pageMargin);
        p.setClipRect(QRectF(0, 0, page.width(), page.height()));
        ReportRenderer::render(p, m_doc.page(m_index), scale(), m_fits);
    }

  private:
    const ReportDocument &m_doc;
    // A page drawn again (scrolled, zoomed, paged back to) is not measured again.
    GridPainter::Fits m_fits;
    int m_index = 0;
    double m_zoom = 1;
};

rpttemplate::rpttemplate(ReportDocument doc, QWidget *parent)
    : QDialog(parent), m_doc(std::move(doc)), m_bar(new QToolBar(this)), m_scroll(new QScrollArea(this)),
      m_view(new ReportPageView(m_doc, nullptr))
{
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(10335 / 15, 8595 / 15);

    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // The standard tools, then the Chinese captions over them, as the window has always shown them.
    addTool(QStringLiteral("目录"), QStringLiteral("目录"));
    addSeparator();
    addTool(QStringLiteral("打印"), QStringLiteral("打印"));
    addSeparator();
    addTool(QStringLiteral("缩小"), QStringLiteral("缩小"));
    addTool(QStringLiteral("放大"), QStringLiteral("放大"));

    m_zoomBox = new QComboBox;
    for (double z : zoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    m_zoomBox->setCurrentIndex(3);
    auto *zoomAction = new QWidgetAction(this);
    zoomAction->setDefaultWidget(m_zoomBox);
    zoomAction->setText(QStringLiteral("缩放比例"));
    zoomAction->setToolTip(QStringLiteral("缩放比例"));
    m_zoomBox->setToolTip(QStringLiteral("缩放比例"));
    m_bar->addAction(zoomAction);
    m_tools.append(zoomAction);
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this] { updatePaging(); });

    addSeparator();
    addTool(QStringLiteral("上一页"), QStringLiteral("上一页"));
    addTool(QStringLiteral("下一页"), QStringLiteral("下一页"));

    auto *pageWidget = new QWidget;
    auto *pageLayout = new QHBoxLayout(pageWidget);
    pageLayout->setContentsMargins(4, 0, 4, 0);
    pageLayout->addWidget(new QLabel(QStringLiteral("页码：")));
    m_pageBox = new QSpinBox;
    m_pageBox->setMinimum(1);
    m_pageBox->setToolTip(QStringLiteral("直接输入页码"));
    pageLayout->addWidget(m_pageBox);
    auto *pageAction = new QWidgetAction(this);
    pageAction->setDefaultWidget(pageWidget);
    pageAction->setText(QStringLiteral("页码："));
    pageAction->setToolTip(QStringLiteral("直接输入页码"));
    m_bar->addAction(pageAction);
    m_tools.append(pageAction);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != m_page) setCurrentPage(v - 1);
    });

    addSeparator();
    addTool(QStringLiteral("前一页"), QStringLiteral("前一页"));
    addTool(QStringLiteral("后一页"), QStringLiteral("后一页"));
    addTool(QStringLiteral("    关闭    "), QStringLiteral("关闭"));

    tool(ToolContents)->setEnabled(false);
    tool(ToolBack)->setEnabled(false);
    tool(ToolForward)->setEnabled(false);

    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_scroll, 1);

    printWork = programLongWork();
    choosePrinter = [this](QPrinter &printer, int pageCount) {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, std::max(1, pageCount));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        lookAtFileFirst(dialog, [this](const QString &text) { tell(text); });
        return dialog.exec() == QDialog::Accepted;
    };

    setWindowState(Qt::WindowMaximized);
    refresh();
}

rpttemplate::~rpttemplate()
{
    // The view refers to m_doc; make sure it goes first.
    delete m_scroll;
    freeElsewhere(m_doc.takePages(), std::move(m_printHeap));
}

QAction *rpttemplate::addTool(const QString &caption, const QString &tip)
{
    QAction *a = m_bar->addAction(caption);
    a->setToolTip(tip);
    m_tools.append(a);
    connect(a, &QAction::triggered, this, [this, a] { toolClick(a); });
    return a;
}

void rpttemplate::addSeparator()
{
    m_tools.append(m_bar->addSeparator());
}

QAction *rpttemplate::tool(int position) const
{
    return position >= 0 && position < m_tools.size() ? m_tools.at(position) : nullptr;
}

void rpttemplate::toolClick(QAction *a)
{
    if (!a || !a->isEnabled()) return;
    // The Close tool is known by its caption, whatever its position.
    if (a->text().trimmed() == QStringLiteral("关闭")) {
        reject();
        return;
    }
    const int position = int(m_tools.indexOf(a));
    switch (position) {
    case ToolPrint:
        print();
        break;
    case ToolZoomOut:
        zoomOut();
        break;
    case ToolZoomIn:
        zoomIn();
        break;
    case ToolPrevious:
        setCurrentPage(m_page - 1);
        break;
    case ToolNext:
        setCurrentPage(m_page + 1);
        break;
    default:
        break;
    }
}

void rpttemplate::setCurrentPage(int index)
{
    if (m_doc.pageCount() == 0) {
        m_page = 0;
    } else {
        m_page = std::clamp(index, 0, m_doc.pageCount() - 1);
    }
    updatePaging();
}

double rpttemplate::zoom() const
{
    return m_zoomBox->currentData().toDouble();
}

void rpttemplate::setZoom(double factor)
{
    int best = 0;
    for (int i = 0; i < zoomStepCount; ++i)
        if (std::abs(zoomSteps[i] - factor) < std::abs(zoomSteps[best] - factor)) best = i;
    m_zoomBox->setCurrentIndex(best);
}

void rpttemplate::zoomIn()
{
    m_zoomBox->setCurrentIndex(std::min(m_zoomBox->currentIndex() + 1, zoomStepCount - 1));
}

void rpttemplate::zoomOut()
{
    m_zoomBox->setCurrentIndex(std::max(m_zoomBox->currentIndex() - 1, 0));
}

void rpttemplate::refresh()
{
    setCurrentPage(m_page);
}

void rpttemplate::updatePaging()
{
    const int n = m_doc.pageCount();
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setMaximum(std::max(1, n));
    m_pageBox->setSuffix(QStringLiteral(" / %1").arg(n));
    m_pageBox->setValue(m_page + 1);
    tool(ToolPrevious)->setEnabled(m_page > 0);
    tool(ToolNext)->setEnabled(m_page + 1 < n);
    m_view->setPage(m_page, zoom());
}

void rpttemplate::showEvent(QShowEvent *e)
{
    refresh();
    QDialog::showEvent(e);
}

namespace
{
// Prints doc to the file the print dialog named on printer: drawn whole in memory, then written through the
// checked write, as every file the user keeps. A stop before the write leaves the file as it was
// (error->stopped).
bool printToFile(QPrinter &printer, const ReportDocument &doc, PrintSteps &steps, SaveError *error)
{
    const QString file = printer.outputFileName();
    const auto notDrawn = [&](const QString &why) {
        if (error)
            *error =
                SaveError{false, QStringLiteral("没有打印到文件 %1：%2")
                                     .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), why)};
        return false;
    };
    const auto inMemory = [](const QString &why) {
        return QStringLiteral("无法在内存中生成PDF内容（%1）").arg(why);
    };
    // A file the write would refuse by its name is refused before a page is drawn.
    if (bool held = false; !refusedByName(file, &held).isEmpty()) {
        if (error) *error = SaveError{true, refusedByName(file), false, held};
        return false;
    }
    MemoryFile drawn;
    if (drawn.error()) return notDrawn(inMemory(qt_error_string(drawn.error())));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(drawn.path());
    // Once the job has ended, still on the drawing thread, the PDF's text layer is made the text drawn.
    TextLayer layer = TextLayer::AsDrawn;
    QString unmended;
    const Drawn whole = drawPages(printer, doc, steps, QString(), nullptr, [&](const DrawnGlyphs &glyphs) {
        layer = mendTextLayer(drawn.fd(), glyphs, &unmended);
    });
    printer.setOutputFileName(file);
    const qint64 size = drawn.size();
    if (size < 0) return notDrawn(inMemory(qt_error_string(drawn.error())));
    if (whole == Drawn::Stopped || !steps.step(1, 1)) {
        if (error) error->stopped = true;
        return false;
    }
    // A document the printer did not finish has no end-of-file mark.
    if (whole != Drawn::Whole || !drawn.endsWith("%%EOF"))
        return notDrawn(QStringLiteral("生成的PDF内容不完整"));
    if (layer == TextLayer::Failed) return notDrawn(inMemory(unmended));
    // The write is the print's last step: the older file is replaced only by the whole new one, and the
    // write goes on to its end once begun. It runs on a thread of its own, the disk's waits with it, while
    // the window turns: a folder that takes its bytes slowly holds that thread, never the window's.
    if (steps.work) steps.work->pastStop(QStringLiteral("正在写入文件，请稍候..."));
    bool written = false;
    waitAside([&] { written = writeFileFrom(file, size, drawn.chunks(), error); },
              [&steps] {
                  steps.step(1, 1);
                  return true;
              });
    return written;
}
} // namespace

bool rpttemplate::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(m_doc.pageLayout());
    printer.setDocName(windowTitle());
    if (m_doc.fromPage() > 0 && m_doc.toPage() >= m_doc.fromPage()) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(m_doc.fromPage(), m_doc.toPage());
    }
    if (!choosePrinter || !choosePrinter(printer, m_doc.pageCount())) return false;
    return printOn(printer);
}

bool rpttemplate::printOn(QPrinter &printer)
{
    // A print of a whole term's pages is long work: its window, its turns and its stop.
    const std::unique_ptr<LongWork> work =
        printWork ? printWork(QStringLiteral("正在打印，请稍候...")) : nullptr;
    PrintSteps steps{work.get()};
    // The print dialog has asked before a file of that name is replaced; the checked write decides whether
    // it may be.
    if (const QString file = printer.outputFileName(); !file.isEmpty()) {
        SaveError failed;
        const bool printed = printToFile(printer, m_doc, steps, &failed);
        m_printHeap = std::move(steps.heap);
        if (work) work->finish();
        // A stopped print leaves the older file as it was, and nothing beside it: nothing to tell.
        if (!printed && !steps.stopped) tell(saveFailure(file, failed));
        return printed;
    }
    bool aborted = false;
    const Drawn drawn =
        drawPages(printer, m_doc, steps, QStringLiteral("正在把打印内容送往打印机，请稍候..."), &aborted);
    m_printHeap = std::move(steps.heap);
    if (work) work->finish();
    switch (drawn) {
    case Drawn::Whole:
        return true;
    case Drawn::Stopped:
        if (aborted)
            tell(QStringLiteral("打印已停止，没有打印任何内容。"), Prompter::Information);
        else
            // The spooler takes the pages drawn so far when the job ends, and this printer cannot take a
            // job back: the clerk must know that paper will still come out.
            tell(QStringLiteral(
                     "打印已停止，但所选的打印机不能撤销已经开始的打印任务：已经生成的页面仍会打印出来。"),
                 Prompter::Exclamation);
        return false;
    case Drawn::Failed:
        break;
    }
    tell(QStringLiteral("打印没有完成：无法使用所选的打印机。"));
    return false;
}

void rpttemplate::tell(const QString &text, Prompter::Icon icon)
{
    if (prompter) {
        prompter->say(text, icon);
        return;
    }
    MessageBoxPrompter(QGuiApplication::applicationDisplayName()).say(text, icon);
}

void rpttemplate::showModal(ReportDocument doc, QWidget *parent, Prompter *prompter)
{
    rpttemplate w(std::move(doc), parent);
    w.prompter = prompter;
    w.exec();
}

bool rpttemplate::printDocument(QPrinter &printer, const ReportDocument &doc)
{
    PrintSteps unseen;
    return drawPages(printer, doc, unseen, QString()) == Drawn::Whole;
}

} // namespace platform
