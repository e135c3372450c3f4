#include "platform/ui/rpttemplate.h"

#include <QAction>
#include <QByteArrayView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }
    // Everything written into it by any name; false, with the error in error(), when it cannot be read.
    bool read(QByteArray *bytes)
    {
        struct stat st;
        if (::fstat(m_fd, &st) != 0) return failed();
        bytes->resize(qsizetype(st.st_size));
        for (qsizetype done = 0; done < bytes->size();) {
            const ssize_t n = ::pread(m_fd, bytes->data() + done, size_t(bytes->size() - done), off_t(done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return failed();
            if (n == 0) bytes->resize(done); // shorter than it was
            done += n;
        }
        return true;
    }

  private:
    bool failed()
    {
        m_code = errno;
        return false;
    }
    int m_fd;
    int m_code;
};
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

rpttemplate::rpttemplate(const ReportDocument &doc, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_bar(new QToolBar(this)), m_scroll(new QScrollArea(this)),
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

    choosePrinter = [this](QPrinter &printer, int pageCount) {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, std::max(1, pageCount));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    };

    setWindowState(Qt::WindowMaximized);
    refresh();
}

rpttemplate::~rpttemplate()
{
    // The view refers to m_doc; make sure it goes first.
    delete m_scroll;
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
    // The print dialog has asked before a file of that name is replaced; the checked write decides whether
    // it may be.
    if (const QString file = printer.outputFileName(); !file.isEmpty()) {
        SaveError failed;
        if (printToFile(printer, &failed)) return true;
        tell(saveFailure(file, failed));
        return false;
    }
    if (printDocument(printer, m_doc)) return true;
    tell(QStringLiteral("打印没有完成：无法使用所选的打印机。"));
    return false;
}

bool rpttemplate::printToFile(QPrinter &printer, SaveError *error)
{
    const QString file = printer.outputFileName();
    const auto notDrawn = [&](const QString &why) {
        if (error)
            *error =
                SaveError{false, QStringLiteral("没有打印到文件 %1：%2")
                                     .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), why)};
        return false;
    };
    const auto inMemory = [](int code) {
        return QStringLiteral("无法在内存中生成PDF内容（%1）").arg(qt_error_string(code));
    };
    MemoryFile drawn;
    if (drawn.error()) return notDrawn(inMemory(drawn.error()));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(drawn.path());
    const bool whole = printDocument(printer, m_doc);
    printer.setOutputFileName(file);
    QByteArray pdf;
    if (!drawn.read(&pdf)) return notDrawn(inMemory(drawn.error()));
    // A document the printer did not finish has no end-of-file mark.
    if (!whole || !QByteArrayView(pdf).trimmed().endsWith("%%EOF"))
        return notDrawn(QStringLiteral("生成的PDF内容不完整"));
    return writeWholeFile(file, pdf, error);
}

void rpttemplate::tell(const QString &text)
{
    if (prompter) {
        prompter->say(text, Prompter::Critical);
        return;
    }
    MessageBoxPrompter(QGuiApplication::applicationDisplayName()).say(text, Prompter::Critical);
}

void rpttemplate::showModal(const ReportDocument &doc, QWidget *parent, Prompter *prompter)
{
    rpttemplate w(doc, parent);
    w.prompter = prompter;
    w.exec();
}

bool rpttemplate::printDocument(QPrinter &printer, const ReportDocument &doc)
{
    const int n = doc.pageCount();
    int from = 1, to = n;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        to = printer.toPage() > 0 ? printer.toPage() : n;
    }
    from = std::max(from, 1);
    to = std::min(to, n);
    printer.setFullPage(true); // page positions are measured from the sheet's corner
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    for (int i = from; i <= to; ++i) {
        if (i > from && !printer.newPage()) {
            painter.end();
            return false;
        }
        ReportRenderer::render(painter, doc.page(i - 1), ReportRenderer::scaleFor(&printer));
    }
    return painter.end();
}

} // namespace platform
