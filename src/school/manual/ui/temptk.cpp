#include "school/manual/ui/temptk.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "manual/roomgrid.h"
#include "manual/ui/frmprepk.h"
#include "manual/ui/manwindow.h"
#include "platform/db.h"
#include "platform/ui/gridwidget.h"
#include "platform/ui/rpttemplate.h"
#include "school/manual/schoolprepk.h"
#include "school/manual/schooltempnotice.h"
#include "school/manual/ui/cellglide.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/kcbcomm.h"
#include "shell/kcbgrid.h"
#include "shell/options.h"

namespace school
{

namespace
{
constexpr int Twips = 15; // twips a pixel on a 96 DPI screen
} // namespace

QSize TempTk::defaultSize(const QSize &available)
{
    // Room for a week of up to seven days and a long day of two-line cells (lesson and teacher) beside the
    // class list, less where the screen is smaller: the window frame and the desktop's panel take the rest.
    return QSize(1100, 640).boundedTo(available - QSize(40, 80));
}

TempTk::TempTk(shell::AppState &st, QWidget *parent) : QDialog(parent), m_st(st)
{
    setWindowTitle(QStringLiteral("临时调课"));
    // The window can be sized, and its grid takes the room it is given.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint);
    auto *groupLabel = new QLabel(QStringLiteral("班别组："), this);
    Combo1 = new QComboBox(this);
    auto *listLabel = new QLabel(QStringLiteral("组成员列表："), this);
    List1 = new QListWidget(this);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    manual::keepListsLight(Combo1);
    manual::keepListsLight(List1);
    fgrid = new platform::GridWidget(this);
    fgrid->grid().setFixedRows(1);
    fgrid->grid().setFixedCols(2);
    auto *left = new QGridLayout;
    left->addWidget(groupLabel, 0, 0);
    left->addWidget(Combo1, 0, 1);
    left->addWidget(listLabel, 1, 0, 1, 2);
    left->addWidget(List1, 2, 0, 1, 2);
    left->setRowStretch(2, 1);
    List1->setMinimumWidth(3255 / Twips);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 0);
    top->addWidget(fgrid, 1);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    static const char *captions[4] = {"班调课单", "教师调课单", "清除临时表", "关闭"};
    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        cmd[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        cmd[i]->setMinimumSize(1215 / Twips, 375 / Twips);
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
        if (i == 2) buttons->addStretch(1);
        buttons->addWidget(cmd[i]);
    }
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(line);
    all->addLayout(buttons);
    const QScreen *screen = this->screen();
    resize(defaultSize(screen ? screen->availableGeometry().size() : QSize(1366, 728)));

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        EndDt();
        List1_Click();
    });
    connect(fgrid, &platform::GridWidget::cellClicked, this, [this](int r, int c) { fgrid_Click(r, c); });
    // The rows and columns share the grid's room whenever its size changes (also when it is first shown).
    connect(fgrid, &platform::GridWidget::resized, this, [this] { relayout(); });
    fgrid->installEventFilter(this);
    glide = new CellGlide(fgrid);
    showReport = [this](platform::ReportDocument doc) {
        platform::rpttemplate::showModal(std::move(doc), this, m_st.prompter);
    };
    today = [] { return QDate::currentDate(); };
}

void TempTk::relayout()
{
    shell::setkcbgrid(fgrid->grid(), m_st, -1);
    // The layout sets the band colours afresh; a pick-up under way keeps its marks.
    if (dtmode) tempPaintPick(fgrid->grid(), m_pick);
    fgrid->refresh();
}

bool TempTk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fgrid && manual::ManWindow::lostFocus(event) && dtmode) EndDt();
    return QDialog::eventFilter(watched, event);
}

bool TempTk::Form_Load()
{
    dtmode = false; // before the layout, which would repaint a pick-up's marks
    relayout();
    tkarray.clear();
    const QString lead = m_loaded ? QStringLiteral("读取班别组失败，没有列出班别组：")
                                  : QStringLiteral("读取班别组失败，没有打开临时调课：");
    const manual::IdNames groups = manual::prepkDepartments(m_st);
    if (!groups.ok()) shell::warnFailure(m_st, lead, groups.result());
    if (groups.ok() && initgroup(groups.value())) {
        m_loaded = true;
        return true;
    }
    clearfgrid(); // the class shown may have no rows left (the temporary table was cleared)
    return false;
}

bool TempTk::initgroup(const QList<manual::IdName> &groups)
{
    {
        const QSignalBlocker block(Combo1);
        manual::fillPicker(Combo1, QStringLiteral("<全校所有班>"), groups);
        Combo1->setCurrentIndex(0);
    }
    m_group = 0;
    return Combo1_Click();
}

void TempTk::clearfgrid()
{
    manual::clearLessonCells(fgrid->grid());
    fgrid->refresh();
    // A grid without a class takes no clicks: a pick-up there would read rows it does not show.
    curbanid = 0;
}

bool TempTk::Combo1_Click()
{
    const manual::ClassesRead classes = schoolPrepkClasses(m_st, Combo1->currentData().toInt());
    if (!manual::listClasses(m_st, Combo1, m_group, List1, classes)) return false;
    if (classes.value()) clearfgrid();
    return true;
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
        shell::Read<platform::ReportDocument> doc =
            tempNotices(m_st, index, ids, tkarray, today ? today() : QDate::currentDate());
        QApplication::restoreOverrideCursor();
        if (!doc.ok())
            shell::warnFailure(m_st, noticesReadFailed(), doc.result());
        else if (showReport)
            showReport(std::move(doc).value());
        break;
    }
    case 2:
        if (!m_st.ask(QStringLiteral(
                "清除临时表即把临时课表从系统中清除出去，当您的正式课表做过手工调整、新增加了条件、"
                "重新自动排过课其中之一操作时，您最好先把临时表清除，然后再进入一次临时调课，"
                "这样您的临时课表就会自动与正式课表保持一致。您确定要清除临时课表吗？")))
            break;
        if (!m_st.conn) break;
        if (const platform::DbResult cleared = m_st.conn->exec(QStringLiteral("delete from ") + m_st.conc());
            !cleared) {
            shell::warnFailure(m_st, QStringLiteral("清除临时课表失败："), cleared);
            break;
        }
        m_st.placementsChanged();
        m_st.inform(QStringLiteral("清除临时课表成功！"));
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
