/*
 * Runs the master-timetable window: one grid widget, the popup menu MZB whose items are mapped one
 * to one onto Command values in m_commands, and a one-item hide menu. The constructor fills in
 * default dialogs and prints where the Variant leaves them null, draws the class headers and
 * starts with kind 0. MENUZB_Click looks up the clicked item's Command. The kind, find and hide
 * commands keep m_rows aligned with the grid's data rows, and redrawPlacements relies on that
 * alignment to read the same rows again. Right presses on the grid's viewport are taken by
 * eventFilter and never reach the grid.
 */
#include "reports/ui/frmreport2.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>

#include "platform/freeelsewhere.h"
#include "platform/ui/desktopexport.h"
#include "platform/ui/gridwidget.h"
#include "platform/ui/rpttemplate.h"
#include "reports/zbexport.h"
#include "reports/zbprint.h"
#include "reports/zbrows.h"
#include "shell/appstate.h"
#include "shell/termwork.h"
#include "shell/ui/mdiform1.h"

namespace reports
{

namespace
{
// The hourglass over the screen while a command works.
struct Busy {
    // The cursor is restored when the object leaves scope, so every way out of a command's block,
    // including a break, undoes the hourglass.
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
};

// The printer's paper size codes and the page sizes they stand for.
const QList<QPair<int, QPageSize::PageSizeId>> &paperCodes()
{
    // Built once on first use; a code not in this table keeps the custom size taken from the
    // stored width and height.
    static const QList<QPair<int, QPageSize::PageSizeId>> codes{
        {1, QPageSize::Letter}, {5, QPageSize::Legal}, {8, QPageSize::A3},
        {9, QPageSize::A4},     {11, QPageSize::A5},   {13, QPageSize::JisB5}};
    return codes;
}

void runPageSetup(ZbPaper &paper, QWidget *parent)
{
    QPrinter printer;
    // Paper sizes are stored in twips, 20 to the point, so a width of 12000 twips becomes 600 pt.
    QPageSize size(QSizeF(paper.width / 20.0, paper.height / 20.0), QPageSize::Point);
    for (const auto &c : paperCodes())
        if (c.first == paper.code) size = QPageSize(c.second);
    printer.setPageSize(size);
    // Only orientation 2 means landscape; any other stored value opens the dialog in portrait.
    printer.setPageOrientation(paper.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageSetupDialog dlg(&printer, parent);
    dlg.exec();
    // Whatever the answer, the paper the dialog holds now is what the full print uses.
    const QPageSize now = printer.pageLayout().pageSize();
    // Reset first, so a page size the table does not list is saved with code 0 and only its
    // measured width and height.
    paper.code = 0;
    for (const auto &c : paperCodes())
        if (c.second == now.id()) paper.code = c.first;
    const QSizeF pts = now.size(QPageSize::Point);
    paper.width = pts.width() * 20;
    paper.height = pts.height() * 20;
    paper.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}
} // namespace

frmReport2::frmReport2(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent)
    : frmReport2(frame, st, Variant(), parent)
{
}

frmReport2::frmReport2(shell::MDIForm1 *frame, shell::AppState &st, const Variant &variant, QWidget *parent)
    : shell::MdiChild(frame, shell::Child::Report2, parent), m_st(st), m_variant(variant)
{
    setWindowTitle(QStringLiteral("课程总表"));
    fgrid = new platform::GridWidget(this);
    fgrid->viewport()->installEventFilter(this);

    MZB = new QMenu(QStringLiteral("弹出"), this);
    // Separators take an index too, with Command None, so MENUZB[i] and m_commands[i] stay in
    // step.
    QList<QPair<QString, Command>> items{
        {QStringLiteral("班别课程总表"), Kind}, {QStringLiteral("教师课程总表"), Kind},
        {QStringLiteral("课室课程总表"), Kind}, {QStringLiteral("-"), None},
        {QStringLiteral("查找..."), Find},      {QStringLiteral("-"), None}};
    // Inserting the paper setup at index 6 pushes the two prints and the export down one place.
    if (m_variant.paperSetup) items.append({QStringLiteral("总表打印纸设置"), PaperSetup});
    items.append({m_variant.printCaption, PrintFull});
    items.append({QStringLiteral("打印简表"), PrintSimple});
    items.append({QStringLiteral("输出总表至Excel"), Export});
    for (int i = 0; i < items.size(); ++i) {
        const QString &caption = items[i].first;
        QAction *a = caption == QStringLiteral("-") ? MZB->addSeparator() : MZB->addAction(caption);
        // Only the three kind items can be ticked; item 0 is ticked below to match zblx 0.
        if (i <= 2) a->setCheckable(true);
        // The index is captured rather than the command, so the kind items' indexes 0..2 double as
        // the kind number passed to viewzkb.
        connect(a, &QAction::triggered, this, [this, i] { MENUZB_Click(i); });
        MENUZB.append(a);
        m_commands.append(items[i].second);
    }
    MENUZB[0]->setChecked(true);
    hiderec = new QMenu(QStringLiteral("隐藏"), this);
    hiderec1 = hiderec->addAction(QStringLiteral("隐藏"));
    connect(hiderec1, &QAction::triggered, this, &frmReport2::hiderec1_Click);

    findDialog = [this](int &lb) { return findkcb::ask(m_st, lb, m_variant.find, this); };
    showReport = [this](platform::ReportDocument doc) {
        platform::rpttemplate::showModal(std::move(doc), this, m_st.prompter);
    };
    pageSetup = [this](ZbPaper &paper) { runPageSetup(paper, this); };
    exportDesk = platform::desktopExport(this);
    // The defaults are used only where the variant left the print null.
    if (!m_variant.printFull)
        m_variant.printFull = [](const platform::GridModel &g, platform::GridModel &g1, shell::AppState &st,
                                 int zblx, const QDate &today, platform::ReportDocument &doc,
                                 shell::TermWork *work) {
            // The paper is loaded at print time, so a change saved by the paper-setup command
            // applies to the next full print; without settings the default paper is used.
            const ZbPaper paper = st.settings ? ZbPaper::load(*st.settings) : ZbPaper();
            return printzb(g, g1, st, zblx, paper, today, doc, work);
        };
    if (!m_variant.printSimple)
        m_variant.printSimple = [](const platform::GridModel &g, platform::GridModel &g1, shell::AppState &st,
                                   int zblx, const QDate &today, platform::ReportDocument &doc,
                                   shell::TermWork *work) {
            return printjb(g, g1, st, zblx, today, doc, work);
        };

    platform::GridModel &g = fgrid->grid();
    g.setWordWrap(true);
    fgrid1.setWordWrap(true);
    setkcbhead(g, m_st, 0);
    zblx = 0;
    refreshGrid();
    watchPlacements(m_st);
}

shell::TermWork::MakeWindow frmReport2::progressMaker() const
{
    return frame() ? frame()->progressMaker() : shell::TermWork::MakeWindow();
}

void frmReport2::refreshGrid()
{
    fgrid->refresh();
}

void frmReport2::setCornerText(const QString &text)
{
    platform::GridModel &g = fgrid->grid();
    // The corner spans the two header rows; a grid without both is left as it is.
    if (g.rows() < 2) return;
    g.setText(0, 0, text);
    g.setText(1, 0, text);
    refreshGrid();
}

void frmReport2::popupCommand(shell::PopupCommand command)
{
    // indexOf gives -1 when the variant's menu lacks the command, and MENUZB_Click treats an index
    // out of range as None.
    const Command wanted = command == shell::PopupCommand::Find          ? Find
                           : command == shell::PopupCommand::PrintMaster ? PrintFull
                                                                         : None;
    if (wanted != None) MENUZB_Click(static_cast<int>(m_commands.indexOf(wanted)));
}

void frmReport2::MENUZB_Click(int index)
{
    platform::GridModel &g = fgrid->grid();
    switch (index >= 0 && index < m_commands.size() ? m_commands[index] : None) {
    case Kind: {
        platform::DbResult read;
        {
            // Scoped so the hourglass is gone before any warning shows.
            Busy busy;
            read = viewzkb(g, m_st, index, m_variant.cells, &m_rows);
        }
        // On failure zblx, the corner and the ticks keep the previous kind.
        if (!read) {
            // The table shown stays, under its own kind.
            shell::warnFailure(m_st, masterReadFailed(), read);
            break;
        }
        setCorner(g, index);
        zblx = index;
        refreshGrid();
        break;
    }
    case Find: {
        if (!findDialog) return;
        // The dialog opens on the current kind and may change it; zblx takes the new kind only if
        // the search succeeded.
        int lb = zblx;
        const FindQuery q = findDialog(lb);
        if (q.isEmpty()) return;
        if (const platform::DbResult found = showFound(g, m_st, lb, q.sql, q.binds, m_variant.cells, &m_rows);
            !found) {
            shell::warnFailure(m_st, findFailed(), found);
            break;
        }
        zblx = lb;
        refreshGrid();
        break;
    }
    case PaperSetup: {
        if (!m_st.settings) return;
        ZbPaper paper = ZbPaper::load(*m_st.settings);
        // The paper is saved even without a dialog, unchanged then.
        if (pageSetup) pageSetup(paper);
        paper.save(*m_st.settings);
        break;
    }
    case PrintFull:
    case PrintSimple: {
        // Rows 0 and 1 are the headers, so two rows or fewer means no data.
        if (g.rows() <= 2) { // said before the hourglass shows
            m_st.warn(QStringLiteral("没有需要输出的课表！"));
            return;
        }
        platform::ReportDocument doc;
        bool made = false;
        {
            // Every row of the term on paper: the progress window after a moment, and a stop that shows no
            // preview.
            shell::TermWork work(progressMaker(), QStringLiteral("正在打印课程总表，请稍候..."));
            const Print &print = m_commands[index] == PrintFull ? m_variant.printFull : m_variant.printSimple;
            made = print(g, fgrid1, m_st, zblx, QDate::currentDate(), doc, &work);
        }
        if (made && showReport)
            showReport(std::move(doc));
        else // a stopped print's pages go aside as a closed preview's do
            platform::freeElsewhere(doc.takePages());
        break;
    }
    case Export:
        // The progress window comes once the file is chosen, not over the save dialog.
        outExcel(g, m_st, exportDesk, progressMaker());
        break;
    case None:
        break;
    }
}

void frmReport2::hiderec1_Click()
{
    const int row = fgrid->grid().row();
    if (!hideCurrentRow(fgrid->grid())) return;
    // The row is read before hiding because hiding may move the current cell; data row r belongs
    // to m_rows[r - 2], and a row past m_rows' end touches nothing.
    if (row - 2 < m_rows.size()) m_rows.removeAt(row - 2);
    refreshGrid();
}

bool frmReport2::redrawPlacements()
{
    // The headers of the week as it now is, with the corner the table had, over the rows read again: a read
    // that fails leaves the table shown as it was.
    platform::GridModel g = fgrid->grid();
    const int row = g.row(), col = g.col();
    const QString corner = g.text(0, 0);
    setkcbhead(g, m_st, zblx);
    g.setText(0, 0, corner);
    g.setText(1, 0, corner);
    // With no rows read yet only the headers are rebuilt.
    if (!m_rows.isEmpty())
        if (const platform::DbResult read = showRows(g, m_st, zblx, m_rows, m_variant.cells); !read) {
            shell::warnFailure(m_st, masterReadFailed(), read);
            return false;
        }
    // The current cell comes back only if it still lies inside the rebuilt grid.
    if (g.contains(row, col)) g.setCurrent(row, col);
    fgrid->setGrid(g);
    return true;
}

ZbPopup frmReport2::fgridRightClick(int xTwips, int yTwips)
{
    const ZbPopup r = zbMouseDown(fgrid->grid(), xTwips, yTwips);
    // Exactly the item at r.kindItem is ticked; a value outside 0..2 leaves all three unticked.
    for (int i = 0; i <= 2; ++i)
        MENUZB[i]->setChecked(i == r.kindItem);
    return r;
}

bool frmReport2::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == fgrid->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        // Other buttons go on to the grid unchanged.
        if (me->button() != Qt::RightButton) return false;
        // The point of the grid drawn under the pointer, twips: a name or a header where it stays while the
        // lessons scroll under it.
        const QPoint at = fgrid->hitAt(me->position().toPoint()).twips;
        const ZbPopup r = fgridRightClick(at.x(), at.y());
        const QPoint global = me->globalPosition().toPoint();
        if (r.menu == ZbPopup::Hide)
            hiderec->popup(global);
        else if (r.menu == ZbPopup::Commands)
            MZB->popup(global);
        return true; // a right click does not move the current cell
    }
    return shell::MdiChild::eventFilter(watched, e);
}

void frmReport2::resizeEvent(QResizeEvent *e)
{
    shell::MdiChild::resizeEvent(e);
    // Two pixels on each side; the grid never gets a negative size in a tiny window.
    const int margin = 2; // 30 twips
    fgrid->setGeometry(margin, margin, std::max(0, width() - 2 * margin), std::max(0, height() - 2 * margin));
}

} // namespace reports
