// frmpupout: the pick list ("调出课次") of the lessons sharing a grid cell; the user chooses the one to take
// out.
#pragma once

#include <QDialog>
#include <QList>

#include "manual/lessonitem.h"

class QPushButton;

namespace shell
{
struct AppState;
}

namespace manual
{

class LessonList;

// The pick list's columns: their headers, and the divisors of the list's width that give their widths (the
// columns together are wider than the list, which scrolls sideways). The school's list has its own, and
// fits them in: its widths keep the shares' proportions within the list's width, so that its last
// columns, the room and time restrictions, are seen without scrolling.
struct PickColumns {
    QStringList headers = pickHeaders();
    QList<int> divisors = {7, 5, 4, 10, 6, 10, 8, 4, 4, 6};
    bool fitted = false;
};

class frmpupout : public QDialog
{
    Q_OBJECT
  public:
    explicit frmpupout(shell::AppState &st, QWidget *parent = nullptr);

    // In: the rows to list (the caller's query of the cell's lessons). Out: the chosen conbid, 0 for none.
    QList<LessonItem> pupitems;
    int pupid = 0;
    PickColumns columns;

    void Form_Load();
    // 0 "确定" (also a double click on the list), 1 "取消".
    void cmd_Click(int index);

    LessonList *lv = nullptr;
    QPushButton *cmd[2] = {};

  protected:
    // Neither button answers Enter or Escape; only the buttons, a double click and the close box end it.
    void keyPressEvent(QKeyEvent *e) override;

  private:
    shell::AppState &m_st;
};

} // namespace manual
