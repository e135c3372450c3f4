// frmReport1 ("课程报表" form 1): the timetable view, with the lists of classes, teachers and rooms on the
// left and the weekly timetable of one of them on the right; from its popup menu the user finds, prints
// and outputs timetables, statistics and task books.
#pragma once

#include <QStringList>
#include <array>
#include <functional>

#include "platform/exportfile.h"
#include "platform/gridmodel.h"
#include "platform/reportpage.h"
#include "reports/findquery.h"
#include "shell/dbread.h"
#include "shell/termwork.h"
#include "shell/ui/mdichild.h"

class QAction;
class QFrame;
class QListWidget;
class QMenu;
class QTabWidget;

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

class frmReport1 : public shell::MdiChild
{
    Q_OBJECT
  public:
    struct Variant;
    frmReport1(shell::AppState &st, shell::MDIForm1 *frame = nullptr, QWidget *parent = nullptr);
    // With an edition's variant from the start: the lists are read once, the edition's way.
    frmReport1(shell::AppState &st, const Variant &variant, shell::MDIForm1 *frame = nullptr,
               QWidget *parent = nullptr);
    ~frmReport1() override;
    // The lists were read when the window was built (a window whose lists could not be read has said so
    // and is not shown).
    bool readOnOpening() const { return m_listsRead; }

    QString indicatorCaption() const override { return QStringLiteral("当前[单元课表]"); }
    void curprint() override;
    void popupCommand(shell::PopupCommand command) override
    {
        if (command == shell::PopupCommand::Find) VIEW1_Click(4);
    }
    void selectTab(int index) override;
    QString selectedEntryText(int list) const override;
    int listCount(int list) const override;

    // Refills List(lb) from the dictionary; a list that cannot be read is told and left as it was (false).
    bool refreshdw(int lb);
    // Shows the timetable of class, teacher or room id in fgrid, laid out in the week as it now is; a
    // timetable that cannot be read is told and the grid left as it was (false).
    bool viewkcb(int lb, int id);
    // Popup commands 0..8.
    void VIEW1_Click(int index);
    // Prepares the popup menu for a right click on List(i) (captions, visibility, enabled items).
    void preparePopup(int i);
    // The timetables of the selected entries of the current list.
    void printkcb();
    // Workload of the selected teachers, use of the selected rooms.
    void printgzl();
    void printlyl();
    // Lays fgrid out for its present size with the coloured part-of-day rows.
    void layoutGrid();
    // An empty grid laid out in the week as it now is, at the present size, the current cell kept.
    platform::GridModel laidOutGrid() const;
    // The tab width after the splitter bar was dropped with its left edge at x (twips).
    void dropSplitter(int xTwips);
    // The width the tabs take (twips): the width the bar gave them, less what the week grid needs to stay
    // readable in a narrow window.
    int shownTabWidth() const;

    QString tag() const { return m_tag; } // fgrid.Tag: the entry shown
    platform::GridModel &fgrid1() { return m_fgrid1; }

    // Shows a finished printout (default: the report window, modal). Tests put their own here.
    std::function<void(platform::ReportDocument)> showReport;
    // Shows the search dialog for kind lb; returns the query (empty: cancelled) and sets lb to the kind
    // chosen.
    std::function<FindQuery(int &lb)> findDialog;
    // Asks where the task book in the word processor goes and opens it (default: the desktop's).
    platform::ExportDesk exportDesk;
    // Makes the progress window of work on every selected entry (default: the main window's, none without
    // one). Tests put their own here.
    shell::TermWork::MakeWindow progressWindow;

    // What an edition puts in place of the university's lists, timetables and printouts; an unset member
    // keeps the university's. roomOutputOnly: the output item on the room tab only and no task book item.
    struct Variant {
        std::function<shell::Read<QStringList>(int lb)> entries;
        std::function<platform::DbResult(platform::GridModel &fgrid, int lb, int id)> timetable;
        std::function<platform::ReportDocument(platform::GridModel &fgrid, const QString &tag, int tab)>
            printShown;
        std::function<shell::Read<platform::ReportDocument>(platform::GridModel &fgrid, QString &tag, int tab,
                                                            const QStringList &entries,
                                                            shell::TermWork *work)>
            printSelected;
        bool roomOutputOnly = false;
    };
    Variant variant;

    QTabWidget *tab1 = nullptr;
    std::array<QListWidget *, 3> List{};
    platform::GridWidget *fgrid = nullptr;
    QFrame *Splitter = nullptr;
    QMenu *POP1 = nullptr;
    std::array<QAction *, 9> VIEW1{};

  protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The timetable shown is read again, in the week as it now is; the lists hold names, not placements.
    bool redrawPlacements() override;

  private:
    void layoutWindow(); // placeControls, then the grid laid out for its size
    // The lists, the bar and the grid placed for the window's size and the week's days.
    void placeControls();
    QString currentEntry(int lb) const;
    QStringList selectedEntries(int lb) const;
    QList<QPair<QString, int>> selectedEntities(int lb) const;

    shell::AppState &m_st;
    platform::GridModel m_fgrid1;
    QString m_tag;
    bool m_shown = false; // fgrid shows the timetable of an entity: of kind m_shownKind and id m_shownId
    int m_shownKind = 0;
    int m_shownId = 0;
    bool m_listsRead = false;
    int m_tabWidth = 2655; // twips
    int m_dragX = 2147483647;
};

} // namespace reports
