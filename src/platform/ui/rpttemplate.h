// rpttemplate: the report window, a modal preview of the pages of one printout with a Chinese toolbar
// (print, zoom, paging, close) from which the user prints them.
#pragma once

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

#include "platform/allocator.h"
#include "platform/filewrite.h"
#include "platform/longwork.h"
#include "platform/prompter.h"
#include "platform/reportpage.h"

class QAction;
class QComboBox;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace platform
{

class ReportPageView;

class rpttemplate : public QDialog
{
    Q_OBJECT
  public:
    // Positions of the tools on the toolbar, counted from 0; the positions between are separators.
    enum ToolPosition {
        ToolContents = 0,
        ToolPrint = 2,
        ToolZoomOut = 4,
        ToolZoomIn = 5,
        ToolZoomBox = 6,
        ToolPrevious = 8,
        ToolNext = 9,
        ToolPageBox = 10,
        ToolBack = 12,
        ToolForward = 13,
        ToolClose = 14
    };

    // The window holds the pages from now on: once it is closed they are freed on a thread of the pool and
    // their memory given back (a whole term's preview is hundreds of thousands of small blocks). A caller
    // that keeps no copy of doc leaves the window the last holder.
    explicit rpttemplate(ReportDocument doc = ReportDocument(), QWidget *parent = nullptr);
    ~rpttemplate() override;

    // The pages and paper; callers may still add pages before the window is shown.
    ReportDocument &document() { return m_doc; }
    const ReportDocument &document() const { return m_doc; }

    // The toolbar's tools by position (separators included), and the one click handler of them all.
    QToolBar *toolbar() const { return m_bar; }
    int toolCount() const { return int(m_tools.size()); }
    QAction *tool(int position) const;
    void toolClick(QAction *tool);

    // Paging (0-based) and zoom (1.0 = the page at its real size on the screen).
    int currentPage() const { return m_page; }
    void setCurrentPage(int index);
    double zoom() const;
    void setZoom(double factor);
    void zoomIn();
    void zoomOut();

    // Prints the pages through the print dialog, which also offers printing to a PDF file. A print to a file
    // is drawn whole in memory and then written through the checked write, as every file the user keeps: the
    // data file in use, its lock file and a read-only file are refused, a disk without room keeps the older
    // file, and the failure is told (through prompter) with the reason. Returns true only when every page
    // was printed, or written to the file; false when the user cancels, stops or the print failed.
    // The print is long work (printWork): its window shows how many pages are drawn, and 停止 leaves an older
    // file byte for byte with nothing beside it, or aborts the printer's job and tells the clerk so. Once
    // the file is being written or the job given to the printer, the work goes on to its end.
    bool print();
    // The print once the printer has been chosen and set up: to the file named on it, else on it.
    bool printOn(QPrinter &printer);
    // The window of a print (none: the print runs to its end unseen); by default the program's
    // (programLongWork, longwork.h), as it was when this window was made.
    LongWorkMaker printWork;
    // Chooses and sets up the printer; by default the print dialog. Tests put their own here.
    std::function<bool(QPrinter &printer, int pageCount)> choosePrinter;
    // Where a failed print is told; none: a message box of the window's own.
    Prompter *prompter = nullptr;
    // Prints the document's pages on printer: the printer's page range when it has one, else all, with one
    // fitting of the tables' texts for them all. False when the printer could not be opened or did not take
    // the pages.
    static bool printDocument(QPrinter &printer, const ReportDocument &doc);
    // The report window of every printout: shows doc modally over parent, failures told through prompter.
    // The window is the last holder of the pages a caller moves in, and frees them aside once closed.
    static void showModal(ReportDocument doc, QWidget *parent, Prompter *prompter);

    // Reads the document again: page count, current page, view.
    void refresh();

  protected:
    void showEvent(QShowEvent *e) override;

  private:
    QAction *addTool(const QString &caption, const QString &tip);
    void addSeparator();
    void updatePaging();
    void tell(const QString &text, Prompter::Icon icon = Prompter::Critical);

    ReportDocument m_doc;
    // The heap of the last print's drawing thread, given back with the pages once the window closes.
    std::optional<ThreadHeap> m_printHeap;
    QToolBar *m_bar;
    QList<QAction *> m_tools;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QScrollArea *m_scroll;
    ReportPageView *m_view;
    int m_page = 0;
};

// The name the rest of the code may use for the report window.
using ReportWindow = rpttemplate;

} // namespace platform
