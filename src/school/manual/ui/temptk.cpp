#include "temptk.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "appstate.h"
#include "cellglide.h"
#include "db.h"
#include "frmprepk.h"
#include "gridwidget.h"
#include "kcbcomm.h"
#include "kcbgrid.h"
#include "manwindow.h"
#include "options.h"
#include "roomgrid.h"
#include "rpttemplate.h"
#include "schoolprepk.h"
#include "schooltempnotice.h"

namespace school
{

namespace
{
constexpr int Twips = 15;
QRect at(int left, int top, int width, int height)
{
    return QRect(left / Twips, top / Twips, width / Twips, height / Twips);
}
} // namespace

TempTk::TempTk(shell::AppState &st, QWidget *parent) : QDialog(parent), m_st(st)
{
    setWindowTitle(QStringLiteral("临时调课"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(9195 / Twips, 6690 / Twips);
    (new QLabel(QStringLiteral("班别组："), this))->setGeometry(at(120, 120, 720, 300));
    Combo1 = new QComboBox(this);
    Combo1->setGeometry(at(840, 120, 2535, 315));
    (new QLabel(QStringLiteral("组成员列表："), this))->setGeometry(at(120, 600, 1500, 240));
    List1 = new QListWidget(this);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setGeometry(at(120, 840, 3255, 4740));
    fgrid = new platform::GridWidget(this);
    fgrid->grid().setFixedRows(1);
    fgrid->grid().setFixedCols(2);
    fgrid->setGeometry(at(3480, 0, 5655, 5600));
    static const char *captions[4] = {"班调课单", "教师调课单", "清除临时表", "关闭"};
    static const int lefts[4] = {120, 1440, 6480, 7800};
    for (int i = 0; i < 4; ++i) {
        cmd[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        cmd[i]->setGeometry(at(lefts[i], 6000, 1215, 375));
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        EndDt();
        List1_Click();
    });
    connect(fgrid, &platform::GridWidget::cellClicked, this, [this](int r, int c) { fgrid_Click(r, c); });
    fgrid->installEventFilter(this);
    glide = new CellGlide(fgrid);
    showReport = [this](const platform::ReportDocument &doc) {
        platform::rpttemplate w(doc, this);
        w.exec();
    };
    today = [] { return QDate::currentDate(); };
}

bool TempTk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fgrid && manual::ManWindow::lostFocus(event) && dtmode) EndDt();
    return QDialog::eventFilter(watched, event);
}

void TempTk::Form_Load()
{
    shell::setkcbgrid(fgrid->grid(), m_st, -1);
    fgrid->refresh();
    initgroup();
    dtmode = false;
    tkarray.clear();
}

void TempTk::initgroup()
{
    {
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        Combo1->addItem(QStringLiteral("<全校所有班>"), 0);
        for (const manual::IdName &g : manual::prepkDepartments(m_st))
            Combo1->addItem(g.name, g.id);
        Combo1->setCurrentIndex(0);
    }
    Combo1_Click();
}

void TempTk::clearfgrid()
{
    manual::clearLessonCells(fgrid->grid());
    fgrid->refresh();
    // A grid without a class takes no clicks: a pick-up there would read rows it does not show.
    curbanid = 0;
}

void TempTk::Combo1_Click()
{
    const QSignalBlocker block(List1);
    List1->clear();
    bool found = true;
    const QList<manual::IdName> classes = schoolPrepkClasses(m_st, Combo1->currentData().toInt(), found);
    if (!found) return;
    manual::addClassItems(List1, classes);
    clearfgrid();
}

void TempTk::List1_Click()
{
    const int n = int(List1->selectedItems().size());
    if (n == 0) return;
    clearfgrid();
    if (n > 1) return;
    const QListWidgetItem *cur = List1->currentItem();
    if (!cur || !cur->isSelected()) cur = List1->selectedItems().first();
    curbanid = cur->data(Qt::UserRole).toInt();
    tempShowClass(m_st, fgrid->grid(), curbanid);
    fgrid->refresh();
}

void TempTk::EndDt()
{
    manual::ClsGreen(m_st, fgrid->grid());
    fgrid->refresh();
    dtmode = false;
    m_pick.targets.clear();
}

void TempTk::fgrid_Click(int row, int col)
{
    platform::GridModel &g = fgrid->grid();
    if (curbanid == 0 || row < 1 || col < 2 || !g.contains(row, col)) return;
    if (!dtmode) {
        if (tempStartDt(m_st, g, curbanid, col - 1, row, m_pick)) dtmode = true;
        fgrid->refresh();
        return;
    }
    // The targets the pick-up worked out take the row, whatever colour a cell shows.
    if (!m_pick.targets.contains(qMakePair(col - 1, row))) return;
    const int ani =
        m_st.settings
            ? shell::ValInt(shell::option(*m_st.settings, QStringLiteral("TempAnimo"), QStringLiteral("0")))
            : 0;
    if (!tempDrop(m_st, curbanid, m_pick, col - 1, row, tkarray)) return;
    glide->showSwap(
        ani, m_pick.srcjieno, m_pick.srcxq + 1, row, col, [this] { EndDt(); },
        [this] {
            // The class shown when the glide ends, drawn from the temporary table.
            if (curbanid == 0) return;
            tempShowClass(m_st, fgrid->grid(), curbanid);
            fgrid->refresh();
        });
}

void TempTk::cmd_Click(int index)
{
    switch (index) {
    case 0:
    case 1: {
        const QList<int> ids = index == 0 ? tkarray.banids() : tkarray.jsids();
        if (ids.isEmpty()) {
            m_st.warn(index == 0 ? QStringLiteral("没有进行临时调课，不能打印调课通知单！")
                                 : QStringLiteral("没有教师进行临时调课，不能打印教师调课通知单！"));
            break;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const platform::ReportDocument doc =
            tempNotices(m_st, index, ids, tkarray, today ? today() : QDate::currentDate());
        QApplication::restoreOverrideCursor();
        if (showReport) showReport(doc);
        break;
    }
    case 2:
        if (!m_st.ask(QStringLiteral(
                "清除临时表即把临时课表从系统中清除出去，当您的正式课表做过手工调整、新增加了条件、"
                "重新自动排过课其中之一操作时，您最好先把临时表清除，然后再进入一次临时调课，"
                "这样您的临时课表就会自动与正式课表保持一致。您确定要清除临时课表吗？")))
            break;
        if (!m_st.conn || !m_st.conn->exec(QStringLiteral("delete from ") + concTable(m_st))) {
            if (m_st.conn) m_st.warn(m_st.conn->lastError());
            break;
        }
        m_st.warn(QStringLiteral("清除临时课表成功！"));
        Form_Load();
        break;
    case 3:
        close();
        break;
    default:
        break;
    }
}

} // namespace school
