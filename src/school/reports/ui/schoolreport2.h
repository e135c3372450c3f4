// schoolReport2 (the school's "课程总表" form): the master-timetable window of the school: the university's
// window with the school's indicator and popup items (no paper setup), rows, search and prints.
#pragma once

#include "reports/ui/frmreport2.h"

namespace school
{

class schoolReport2 : public reports::frmReport2
{
    Q_OBJECT
  public:
    schoolReport2(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent = nullptr);

    QString indicatorCaption() const override { return QStringLiteral("当前[总课简表]"); }
};

} // namespace school
