// schoolReport2 (the school's "课程总表" form): the master-timetable window of the school: the university's
// window with the school's popup items (no paper setup), indicator, row writer and prints.
#pragma once

#include "frmreport2.h"

namespace school
{

class schoolReport2 : public reports::frmReport2
{
    Q_OBJECT
  public:
    schoolReport2(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent = nullptr);

    QString indicatorCaption() const override { return QStringLiteral("当前[总课简表]"); }
    void popupCommand(int index) override { MENUZB_Click(index); }

    // The commands of the popup menu: 0..2 kinds, 4 find, 6 print, 7 simplified print, 8 export; others do
    // nothing.
    void MENUZB_Click(int index);

  private:
    shell::AppState &m_school;
};

} // namespace school
