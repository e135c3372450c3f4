// frmReport2 ("report 2"): the master-timetable window "课程总表": one grid with a row per class, teacher or
// room and a column per period of every weekday, its popup commands (kind, find, paper setup, prints,
// spreadsheet export) and the hide command of a row. What an edition's window differs in is its Variant.
#pragma once

#include <QDate>
#include <QList>
#include <functional>

#include "platform/exportfile.h"
#include "platform/gridmodel.h"
#include "platform/reportpage.h"
#include "reports/findquery.h"
#include "reports/kcbtext.h"
#include "reports/ui/findkcb.h"
#include "reports/zbgrid.h"
#include "reports/zbpaper.h"
#include "reports/zbrows.h"
#include "shell/termwork.h"
#include "shell/ui/mdichild.h"

class QAction;
class QMenu;

namespace platform
{
class GridWidget;
}
namespace shell
{
struct AppState;
}

namespace reports
{

class frmReport2 : public shell::MdiChild
{
    Q_OBJECT
  public:
    // A printout of the shown table (fgrid, the print grid, kind, date) into a report, its pages made
    // under the work (which may be null); false when it made none or the clerk stopped it.
    using Print = std::function<bool(const platform::GridModel &, platform::GridModel &, shell::AppState &,
                                     int, const QDate &, platform::ReportDocument &, shell::TermWork *)>;
    // What an edition puts in place of the university's popup items, rows, search and prints. paperSetup:
    // the popup offers "总表打印纸设置" before the prints; a null print is the university's.
    struct Variant {
        bool paperSetup = true;
        QString printCaption = QStringLiteral("打印课程总表");
        KcbStyle cells;
        findkcb::Variant find = findkcb::university();
        Print printFull;
        Print printSimple;
    };

    frmReport2(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent = nullptr);
    frmReport2(shell::MDIForm1 *frame, shell::AppState &st, const Variant &variant,
               QWidget *parent = nullptr);

    QString indicatorCaption() const override { return QStringLiteral("当前[总课表]"); }
    // Find and PrintMaster run the menu's find and full print, wherever the variant's menu has them.
    void popupCommand(shell::PopupCommand command) override;
    void setCornerText(const QString &text) override;

    // The commands of the popup menu MZB: 0..2 kinds, 4 find, 6 paper setup, 7 print, 8 simplified print,
    // 9 spreadsheet export; without the paper setup the prints and the export move up one place. Others do
    // nothing.
    void MENUZB_Click(int index);
    // The hide command: removes the current row when it is a data row.
    void hiderec1_Click();
    // A right click at (x, y) twips of the grid: ticks the kind item and says which popup shows (the window
    // pops it up at the pointer).
    ZbPopup fgridRightClick(int xTwips, int yTwips);

    int zblx = 0; // the kind of the rows: 0 classes, 1 teachers, 2 rooms
    platform::GridWidget *fgrid = nullptr;
    platform::GridModel fgrid1; // the print grid, never shown
    QMenu *MZB = nullptr;
    QList<QAction *> MENUZB; // indexes 0..9 (0..8 without paper setup), separators at 3 and 5
    QMenu *hiderec = nullptr;
    QAction *hiderec1 = nullptr;

    // What the commands show; tests put their own here. findDialog runs the search dialog for kind lb
    // (it may change lb) and returns its query; showReport shows a report window modally; pageSetup shows
    // the printer-setup dialog on a paper; exportDesk asks where the export goes and opens the file.
    std::function<FindQuery(int &lb)> findDialog;
    std::function<void(platform::ReportDocument)> showReport;
    std::function<void(ZbPaper &)> pageSetup;
    platform::ExportDesk exportDesk;

  protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    // The rows shown (the hidden ones stay hidden) are written again with their lessons as stored, under
    // the headers of the week as it now is.
    bool redrawPlacements() override;

  private:
    enum Command { Kind, Find, PaperSetup, PrintFull, PrintSimple, Export, None };
    void refreshGrid();
    // The progress window of work on the whole term, the frame's (none without a frame).
    shell::TermWork::MakeWindow progressMaker() const;
    shell::AppState &m_st;
    Variant m_variant;
    QList<Command> m_commands; // the command of each item of MENUZB
    ZbEntities m_rows;         // the entity of each data row
};

} // namespace reports
