/*
 * Lists the stored timetables and lets the user open or delete one, or, in pick mode, choose one
 * whose id is handed back in inkbid. exec() runs load() first, which fills the list and shapes the
 * dialog for openmode. Each row keeps its timetable id in its data, and selectedId reads it back.
 * Cancel, Esc and the close box all set openmode back to Start. pickTimetable runs the dialog in
 * pick mode and returns inkbid.
 */
#include "shell/ui/openkcb.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shell/kcbdoc.h"
#include "shell/startup.h"

namespace shell
{

namespace
{
const QString kSettings = QStringLiteral("Settings");
const QString kShowAtStart = QStringLiteral("set1005");
} // namespace

openkcb::openkcb(AppState &st, QWidget *parent) : QDialog(parent), m_st(st)
{
    setWindowTitle(QStringLiteral("打开课程表"));
    m_lv = new QTreeWidget(this);
    m_lv->setColumnCount(1);
    m_lv->setHeaderLabels({QStringLiteral("课程表名称")});
    m_lv->header()->setStretchLastSection(true);
    m_lv->setRootIsDecorated(false);
    m_lv->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click acts like the first button: open, or OK in pick mode.
    connect(m_lv, &QTreeWidget::itemDoubleClicked, this, [this] { cmdClick(0); });

    const char *captions[3] = {"打开", "取消", "删除"};
    auto *buttons = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_cmd[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        // Only the first button is made the default below, so Enter always presses open (or OK).
        m_cmd[i]->setAutoDefault(false);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmdClick(i); });
        buttons->addWidget(m_cmd[i]);
    }
    m_cmd[0]->setDefault(true);
    buttons->addStretch();

    m_check1 = new QCheckBox(QStringLiteral("每次启动时都显示此窗口"), this);
    m_check1->setChecked(true);

    auto *top = new QHBoxLayout;
    top->addWidget(m_lv, 1);
    top->addLayout(buttons);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(m_check1);
    resize(420, 300);
}

bool openkcb::load()
{
    const Read<QList<TimetableItem>> timetables = listTimetables(m_st);
    if (!timetables.ok()) {
        warnFailure(m_st, QStringLiteral("读取课表的目录失败，没有列出课表："), timetables.result());
        return false;
    }
    m_lv->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const TimetableItem &t : timetables.value()) {
        auto *item = new QTreeWidgetItem(m_lv, {t.title});
        // The id is stored as "K" plus the number and selectedId drops the first character: kbid
        // 12 gives "K12", read back as 12.
        item->setData(0, Qt::UserRole, QStringLiteral("K%1").arg(t.kbid));
        item->setIcon(0, icon);
    }
    // With no rows, open and delete are disabled and only cancel remains.
    if (m_lv->topLevelItemCount() == 0) {
        m_cmd[0]->setEnabled(false);
        m_cmd[2]->setEnabled(false);
    } else {
        m_lv->setCurrentItem(m_lv->topLevelItem(0));
    }
    // Resets inkbid so a pick that ends without a choice reports 0.
    inkbid = 0;
    if (openmode == OpenMode::Pick) {
        m_cmd[0]->setText(QStringLiteral("确定"));
        m_cmd[2]->hide();
        setWindowTitle(QStringLiteral("请选择课表"));
        // Picking a source for an import is no answer to the question of the start-up dialog.
        m_check1->hide();
    } else {
        // Drops the previous toggled handler before setting the box from the stored value, so that
        // value is not written back, and a second load() does not add a second handler.
        disconnect(m_check1, nullptr, this, nullptr);
        // A missing key reads as "1", so the box starts checked.
        if (m_st.settings)
            m_check1->setChecked(m_st.settings->get(kSettings, kShowAtStart, QStringLiteral("1")) ==
                                 QLatin1String("1"));
        connect(m_check1, &QCheckBox::toggled, this, [this](bool on) {
            if (m_st.settings)
                m_st.settings->set(kSettings, kShowAtStart, on ? QStringLiteral("1") : QStringLiteral("0"));
        });
    }
    return true;
}

int openkcb::exec()
{
    // A list that could not be read is no list to choose from: the dialog has said why and is not shown.
    if (!load()) {
        openmode = OpenMode::Start;
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

int openkcb::selectedId() const
{
    const QTreeWidgetItem *item = m_lv->currentItem();
    // No current row gives 0, the same value that means no timetable picked.
    if (!item) return 0;
    return item->data(0, Qt::UserRole).toString().mid(1).toInt();
}

void openkcb::cmdClick(int index)
{
    // Runs for every button, cancel included, before its action.
    getschool(m_st);
    switch (index) {
    case 0:
        openSelected();
        break;
    case 1:
        openmode = OpenMode::Start;
        done(QDialog::Rejected);
        break;
    case 2:
        deleteSelected();
        break;
    default:
        break;
    }
}

void openkcb::openSelected()
{
    // With nothing selected nothing happens and the dialog stays open.
    if (m_lv->topLevelItemCount() == 0 || !m_lv->currentItem()) return;
    const int id = selectedId();
    if (openmode == OpenMode::Pick) {
        // When the pick is refused, the dialog stays open and inkbid keeps 0.
        if (!pickAllowed(m_st, id)) return;
        inkbid = id;
        done(QDialog::Accepted);
        return;
    }
    // A failed open warns and keeps the dialog open for another choice.
    if (const platform::DbResult opened = openTimetable(m_st, id); !opened) {
        warnFailure(m_st, QStringLiteral("读取课表失败，没有打开课表："), opened);
        return;
    }
    done(QDialog::Accepted);
}

void openkcb::deleteSelected()
{
    if (openmode == OpenMode::Pick) return;
    QTreeWidgetItem *item = m_lv->currentItem();
    if (m_lv->topLevelItemCount() == 0 || !item) return;
    // The row is removed only when the delete reports Deleted; any other result leaves the list
    // unchanged.
    if (deleteTimetable(m_st, selectedId(), item->text(0)) == DeleteResult::Deleted) delete item;
}

void openkcb::keyPressEvent(QKeyEvent *e)
{
    // Delete acts only when there are rows; in pick mode deleteSelected returns at once.
    if (e->key() == Qt::Key_Delete && m_lv->topLevelItemCount() > 0) {
        cmdClick(2);
        return;
    }
    QDialog::keyPressEvent(e);
}

void openkcb::reject()
{
    // Esc and the window's close box cancel like the button.
    openmode = OpenMode::Start;
    QDialog::reject();
}

int pickTimetable(AppState &st, QWidget *parent)
{
    openkcb d(st, parent);
    d.openmode = OpenMode::Pick;
    d.exec();
    // Stays 0 when the dialog was cancelled or the list could not be read.
    return d.inkbid;
}

} // namespace shell
