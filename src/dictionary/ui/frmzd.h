// frmzd ("字典" form): the dictionary window, in which areas, departments, teachers, classes, courses, room
// types and rooms are listed, added, changed and deleted. It knows the kinds only through the kinds table.
#pragma once

#include <QList>
#include <QStringList>
#include <array>

#include "dictionary/zdkindentry.h"
#include "dictionary/zdkindstore.h"
#include "shell/ui/mdichild.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell
{
struct AppState;
}

namespace dictionary
{

class ZdSplitter;

class frmzd : public shell::MdiChild
{
    Q_OBJECT
  public:
    // kinds: the kinds the kind list offers (the school program keeps other dictionary tables).
    explicit frmzd(shell::AppState &st, shell::MDIForm1 *frame = nullptr, QWidget *parent = nullptr,
                   const QList<ZdKind> &kinds = zdkinds());
    ~frmzd() override;

    QString indicatorCaption() const override { return QStringLiteral("当前[字典项]"); }
    // Prints the shown list as text.
    void curprint() override;

    // Commands of the popup menu: 0 add, 2 change, 3 delete.
    void menuzd(int index);
    // The entry frame's buttons: 0 save, 1 cancel.
    void cmd(int index);
    // Empties every field and fills the drop-downs of the fields whose label offers names.
    void setcomlist();
    // Chooses the kind at that position of the kind list.
    void chooseKind(int position);
    // The first kind was listed on opening (otherwise the reason was shown).
    bool readOnOpening() const { return m_entry.kind() != nullptr; }

    // Controls, public so that the window can be driven the way a user would.
    QListWidget *List1 = nullptr;
    QTreeWidget *lv = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QLabel *, ZdKindEntry::kFields> Label1{};
    std::array<QComboBox *, ZdKindEntry::kFields> Combo1{};
    std::array<QPushButton *, 2> cmdButton{};
    QMenu *mzd = nullptr;
    ZdSplitter *Splitter = nullptr;

    const ZdKindEntry &entry() const { return m_entry; }
    bool frameShown() const { return m_frameShown; }
    // Width of the kind list in twips (changed by dragging the splitter).
    int list1Width() const { return m_list1Width; }
    void setList1Width(int twips);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void listKind();
    // The kind list's item of the kind shown (none before the first kind was listed).
    QListWidgetItem *shownKindItem() const;
    void highlightShownKind();
    void layoutPanes();
    void showFrame(bool shown);
    void openFrame(ZdKindEntry::Mode mode);
    void remove();
    void save();
    void fieldEdited(int i, const QString &text);
    void fieldLeft(int i);
    void nextField(int i);
    void showEntryTexts();
    bool windowKey(int key);
    void popup(const QPoint &pos);
    void sortBy(int column);
    void fillRow(QTreeWidgetItem *item, const ZdRow &row);
    QTreeWidgetItem *itemOf(int id) const;

    shell::AppState &m_st;
    const QList<ZdKind> &m_kinds;
    ZdKindStore m_store;
    ZdKindEntry m_entry;
    bool m_frameShown = false;
    bool m_syncing = false;
    int m_list1Width = 2175; // twips
    Qt::SortOrder m_order = Qt::DescendingOrder;
    int m_sortColumn = -1;
};

} // namespace dictionary
