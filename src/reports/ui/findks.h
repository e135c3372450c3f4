// findks ("find 课时"): the period-search window "课时查询": which classes, teachers or rooms have (or have
// not) a placed lesson at the weekdays and periods typed, listed with their dictionary data, sortable by any
// column and written out as a text table.
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariant>
#include <array>
#include <functional>

#include "reports/findkssearch.h"
#include "reports/findquery.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;

namespace shell
{
struct AppState;
}

namespace reports
{

class findks : public QDialog
{
    Q_OBJECT
  public:
    explicit findks(shell::AppState &st, QWidget *parent = nullptr);

    int kslx = 0;   // kind searched: 0 classes, 1 teachers, 2 rooms
    int ksmode = 0; // 0 has a lesson (有课), 1 has none (无课)

    // 0 开始 (or, while a search is under way, 停止: back to 开始), 1 取消 (closes the window). The period
    // text is checked before the window changes: a refused text leaves the window as it was.
    void cmd_Click(int index);
    void Option1_Click(int index);
    void Option2_Click(int index);
    // A node of the filter list chosen.
    void tw_NodeClick(int index);
    // Parses the period text and fills the list, or shows the input message (or that the week has none of
    // the periods asked: the list is kept). A read that fails empties the list and says why
    // ("查询失败，没有列出结果：" and the reason).
    void searchks(const QString &text);
    // Sorts by a column, reversing the order in force.
    void lv_ColumnClick(int column);
    // 输出: the list as a text table in temp.txt.
    void menuout_Click();
    // The filter id of the chosen department or room type; 0 = none.
    int filterId() const { return m_filterId; }
    // The status text of the list.
    QString statusText() const;
    // The filter list of the first kind was read on opening (otherwise the reason was shown).
    bool readOnOpening() const { return m_filtersRead; }

    // An edition's own filter list, result columns and search; an unset member keeps the university's.
    // filter gives the nodes (text, data); none hides the filter. search receives the chosen node's data.
    struct Variant {
        std::function<shell::Read<FindNodes>(int kslx)> filter;
        std::function<QList<KsColumn>(int kslx)> columns;
        std::function<KsResult(const KsSlots &ask, int kslx, int ksmode, const QVariant &filter)> search;
    };
    Variant variant;
    // With an edition's variant from the start: the window reads its filter list once, the edition's.
    findks(shell::AppState &st, const Variant &variant, QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    std::array<QLabel *, 2> Label1{};
    QLineEdit *periodText = nullptr; // "课时：", a plain text box whose placeholder shows the form
    QComboBox *Combo1 = nullptr;     // "搜索：", the filter
    QFrame *Frame1 = nullptr;
    std::array<QRadioButton *, 2> Option2{};
    std::array<QRadioButton *, 3> Option1{};
    std::array<QPushButton *, 2> cmd{};
    QTreeWidget *lv = nullptr;
    QStatusBar *sb = nullptr;
    QMenu *POP1 = nullptr;
    QAction *menuout = nullptr;

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

  private:
    void layoutRules();
    // The slots the period text asks, in the open timetable's day.
    KsSlots asked(const QString &text) const;
    // The warning that refuses a search of ask (typed as text): a text of no form, or periods the week does
    // not have; empty when the search may run.
    QString refusal(const KsSlots &ask, const QString &text) const;
    shell::AppState &m_st;
    QLabel *m_status = nullptr;
    int m_filterId = 0;
    QVariant m_filterData;
    QString m_searched; // what the list shown answers: period text, kind, mode and filter
    bool m_descending = false;
    bool m_searching = false; // a search is under way: the first button stops it (its caption reads 停止)
    bool m_inLayout = false;
    bool m_opening = true;
    bool m_filtersRead = false;
};

} // namespace reports
