// schoolFindkcb (the school's "find 课程表" dialog "查询报表"): chooses the kind, a name pattern and, for
// classes and teachers, a class or teacher group. The caller sets lb, shows the dialog modally and reads
// strsql (empty: cancelled) and lb afterwards.
#pragma once

#include <QDialog>
#include <QList>
#include <array>

#include "findquery.h"
#include "schoolfind.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace shell
{
struct AppState;
}

namespace school
{

class schoolFindkcb : public QDialog
{
    Q_OBJECT
  public:
    schoolFindkcb(const shell::AppState &st, int lb, QWidget *parent = nullptr);

    int lb = 0;                // the kind searched
    reports::FindQuery strsql; // the finished query after 开始; empty after 取消 or another close
    QString member;            // the chosen group's member list; empty: no group

    // Kind selection: the groups of the kind, the filter back to "all"; rooms have no filter.
    void Option1_Click(int index);
    // Choosing group node i of the filter (0: all groups).
    void chooseGroup(int i);
    // 0 开始: builds the query; any other: cancels. Then closes the dialog.
    void cmd_Click(int index);

    std::array<QLabel *, 2> Label1{};
    std::array<QComboBox *, 2> Combo1{}; // 0 the name pattern, 1 the group filter
    std::array<QRadioButton *, 3> Option1{};
    std::array<QPushButton *, 2> cmd{};

  private:
    const shell::AppState &m_st;
    QList<FindGroup> m_groups;
};

} // namespace school
