#include "schoolreport2.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMenu>

#include "appstate.h"
#include "gridwidget.h"
#include "schoolfindkcb.h"
#include "schoolzb.h"
#include "schoolzbprint.h"
#include "zbexport.h"
#include "zbgrid.h"

namespace school
{

namespace
{
// The hourglass while a command runs.
struct Busy {
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
};
} // namespace

schoolReport2::schoolReport2(shell::MDIForm1 *frame, shell::AppState &st, QWidget *parent)
    : reports::frmReport2(frame, st, parent), m_school(st)
{
    // The school's items: no paper setup, so print, simplified print and export move up one place.
    MZB->clear();
    MENUZB.clear();
    const QStringList captions{QStringLiteral("班别课程总表"),   QStringLiteral("教师课程总表"),
                               QStringLiteral("课室课程总表"),   QStringLiteral("-"),
                               QStringLiteral("查找..."),        QStringLiteral("-"),
                               QStringLiteral("打印总表"),       QStringLiteral("打印简表"),
                               QStringLiteral("输出总表至Excel")};
    for (int i = 0; i < captions.size(); ++i) {
        QAction *a = captions[i] == QStringLiteral("-") ? MZB->addSeparator() : MZB->addAction(captions[i]);
        if (i <= 2) a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { MENUZB_Click(i); });
        MENUZB.append(a);
    }
    MENUZB[0]->setChecked(true);
    findDialog = [this](int &lb) {
        schoolFindkcb dlg(m_school, lb, this);
        dlg.exec();
        lb = dlg.lb;
        return dlg.strsql;
    };
}

void schoolReport2::MENUZB_Click(int index)
{
    platform::GridModel &g = fgrid->grid();
    switch (index) {
    case 0:
    case 1:
    case 2: {
        reports::setCorner(g, index);
        zblx = index;
        Busy busy;
        schoolViewzkb(g, m_school, zblx);
        fgrid->refresh();
        break;
    }
    case 4: {
        if (!findDialog) return;
        int lb = zblx;
        const reports::FindQuery q = findDialog(lb);
        if (q.isEmpty()) return;
        zblx = lb;
        schoolShowFound(g, m_school, zblx, q.sql, q.binds);
        fgrid->refresh();
        break;
    }
    case 6:
    case 7: {
        if (g.rows() <= 2) { // said before the hourglass shows
            m_school.warn(QStringLiteral("没有需要输出的课表！"));
            return;
        }
        platform::ReportDocument doc;
        bool made = false;
        {
            Busy busy;
            made = index == 6 ? schoolPrintzb(g, fgrid1, m_school, zblx, QDate::currentDate(), doc)
                              : schoolPrintjb(g, fgrid1, m_school, zblx, QDate::currentDate(), doc);
        }
        if (made && showReport) showReport(doc);
        break;
    }
    case 8:
        reports::outExcel(g, m_school, workbookPath, openFile);
        break;
    default:
        break;
    }
}

} // namespace school
