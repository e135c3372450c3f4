// findkcb ("find 课程表"): the search dialog of the timetable windows. The caller sets lb, shows the dialog
// modally and reads strsql (empty: cancelled) and lb (the kind the user chose) afterwards.
#pragma once

#include <QDialog>
#include <array>

#include "findquery.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace shell
{
struct AppState;
}

namespace reports
{

class findkcb : public QDialog
{
    Q_OBJECT
  public:
    // lb: the kind the caller shows (0 classes, 1 teachers, 2 rooms).
    findkcb(const shell::AppState &st, int lb, QWidget *parent = nullptr);

    int lb = 0;       // the kind searched
    FindQuery strsql; // the finished query after 开始; empty after 取消 or a close of the window

    // Kind selection: fills the filter list of the kind and resets the filter to "all".
    void Option1_Click(int index);
    // 0 开始: builds the query; any other: cancels. Then closes the dialog.
    void cmd_Click(int index);
    // The filter id the query uses (the chosen node's id, 0 = none).
    int filterId() const;

    QTabWidget *SSTab1 = nullptr;
    std::array<QLabel *, 2> Label1{};
    std::array<QComboBox *, 2> Combo1{}; // 0 the name pattern, 1 the filter
    std::array<QRadioButton *, 3> Option1{};
    std::array<QPushButton *, 2> cmd{};

  protected:
    void resizeEvent(QResizeEvent *e) override;

  private:
    const shell::AppState &m_st;
};

} // namespace reports
