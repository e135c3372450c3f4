// frmcondition: the condition list window ("课程条件"): the registered conditions of the open timetable
// above, the lessons decomposed from the chosen condition below, with their commands and text print.
#pragma once

#include <QAction>
#include <QStringList>
#include <functional>
#include <memory>

#include "conditions/ui/conditionsink.h"
#include "dictionary/conditionlistvariant.h"
#include "dictionary/conditionrows.h"
#include "dictionary/listmenus.h"
#include "dictionary/splitterdrag.h"
#include "shell/ui/mdichild.h"

class QFrame;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell
{
struct AppState;
class Progress;
} // namespace shell

namespace dictionary
{

class frmcondition : public shell::MdiChild, public conditions::ConditionListSink
{
    Q_OBJECT
  public:
    // frame may be null (tests); the state is the frame's or the one given. variant: what the program's
    // condition list lists and writes (the school program's differs).
    frmcondition(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent = nullptr,
                 const ConditionListVariant &variant = universityConditionList());

    QString indicatorCaption() const override;
    void curprint() override;
    void popupCommand(shell::PopupCommand command) override
    {
        if (command == shell::PopupCommand::ImportConditions) mcon_Click(6);
    }

    // Appends "预排课" and one row per condition to lv1 (emptying it first when fresh). Conditions that
    // cannot be read are told (false) and lv1 is left as it was.
    bool initcona(bool fresh = false);
    // The conditions were read when the window was built (a window that could not read them has said so
    // and is not shown).
    bool readOnOpening() const { return m_listRead; }
    // Commands of the condition list (0 add, 2 change/view, 3 delete, 5 decompose, 6 import) and of the
    // lesson list (0 change/view, 1 delete, 3 clear the decomposition, 4 list every lesson).
    void mcon_Click(int index);
    void mcon2_Click(int index);
    // A click on a condition: its lessons in lv2 once decomposed.
    void lv1_ItemClick(QTreeWidgetItem *item);
    // Header click: sort by that column, the direction alternating with every click.
    void lvColumnClick(QTreeWidget *list, int column);

    // The enabling of the popup items as it is set just before each menu opens.
    void prepareMenu1();
    void prepareMenu2();

    // ConditionListSink: condition entry writes new and changed rows back.
    void appendCondition(int conaid, const QString &typeName, const QStringList &columns) override;
    void rewriteSelectedCondition(const QStringList &columns) override;
    void rewriteSelectedConditionType(const QString &typeName) override;
    void rewriteSelectedLesson(const QString &typeName, const QStringList &columns) override;

    // Layout of the panes (on resize and after a drag), sizes in twips.
    void layoutPanes();
    int lv1Height() const { return m_lv1Height; }
    // Ends a drag of the bar with its top at barTop (twips), as a release of the mouse there would.
    void dragSplitterTo(int barTop);

    // Item data: the key in column 0 under KeyRole, the small icon number under IconRole.
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int IconRole = Qt::UserRole + 1;
    static QString keyOf(const QTreeWidgetItem *item);
    static int iconOf(const QTreeWidgetItem *item);

    QTreeWidget *lv1 = nullptr;
    QFrame *Splitter = nullptr;
    QTreeWidget *lv2 = nullptr;
    QMenu *MENUCON = nullptr;
    QMenu *MENUCON2 = nullptr;
    QAction *mcon[7] = {};
    QAction *mcon2[5] = {};

    // Hooks to the modal dialogs and the progress window; tests replace them.
    std::function<void(int djmode, int djid, int djfrom)> openEntry;  // the condition entry form
    std::function<int()> pickSource;                                  // the pick dialog, 0 when cancelled
    std::function<std::unique_ptr<shell::Progress>()> progressWindow; // may return null

    // Bar thickness on screen, in twips.
    static constexpr int BarTwips = 75;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The lessons of the lower list are read again and the rows that changed rewritten (placed or not,
    // gone, new), keeping the current row and a sort the user chose.
    bool redrawPlacements() override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void setColumns(QTreeWidget *list, const QStringList &headers, const QList<int> &divisors, int width);
    static void setItem(QTreeWidgetItem *item, const ListRow &row);
    // Rewrites a lesson item as the table holds the lesson now, so that a command decides on the lesson as
    // it is and not as it was when the list was drawn. A lesson that is gone leaves the item as it was.
    // False when the lesson could not be read (said): the command does not act on a row it could not check.
    bool refreshLessonItem(QTreeWidgetItem *item);
    void setRow(QTreeWidget *list, QList<ListRow> rows);
    // Makes the lesson list hold rows (read anew): rewrites the items whose row changed, takes out those
    // that are gone and adds the new ones.
    void mergeLessons(QList<ListRow> rows);
    // The lower list no longer shows lessons of a condition (emptied).
    void clearLessons();
    // Appends rows read to list; rows that could not be read are told with lead (false) and nothing is
    // appended.
    bool setRead(QTreeWidget *list, ListRows rows, const QString &lead);
    bool refusedWhileRunning() const;
    void paintBar(const QColor &color);
    void moveBar(int top);
    void endDrag();

    shell::AppState &m_st;
    const ConditionListVariant m_variant;
    ConditionMenu m_menu1;
    Qt::SortOrder m_order1 = Qt::AscendingOrder;
    Qt::SortOrder m_order2 = Qt::AscendingOrder;
    bool m_lv2All = false; // lv2 lists every lesson of the timetable
    QString m_lv2Of;       // ... or else the lessons of the condition with this key (none when empty)
    bool m_listRead = false;
    int m_lv1Height = 4695; // twips
    int m_barTop = 0;       // twips, while dragged
    SplitterDrag m_drag;
};

} // namespace dictionary
