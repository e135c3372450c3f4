/*
 * Runs the pre-scheduling dialog. A department picker fills the class list, the course, teacher
 * and room pickers complete the choice, and a grid shows one class's lessons by weekday and
 * period. Form_Load lays out the grid and reads all four pick lists. A click on a lesson cell,
 * with a course and at least one class chosen, goes to prepkClick with the given PrepkRules; the
 * grid is then redrawn from the table or patched in place. The classesOf and lessonsOf hooks, when
 * set, replace the database reads.
 */
#include "manual/ui/frmprepk.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include "manual/roomgrid.h"
#include "platform/ui/gridwidget.h"
#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/kcbgrid.h"

namespace manual
{

// The picker's items (the header first, with id 0), handed to it in one step: a picker of thousands of
// teachers takes them as one change, not one per name.
void fillPicker(QComboBox *box, const QString &header, const QList<IdName> &rows)
{
    box->clear();
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    // A model that is not a QStandardItemModel is filled one item at a time.
    if (!model) {
        if (!header.isEmpty()) box->addItem(header, 0);
        for (const IdName &r : rows)
            box->addItem(r.name, r.id);
        return;
    }
    QList<QStandardItem *> items;
    items.reserve(rows.size() + 1);
    const auto add = [&items](const QString &name, int id) {
        auto *item = new QStandardItem(name);
        // Qt::UserRole is the role QComboBox::currentData reads by default.
        item->setData(id, Qt::UserRole);
        items << item;
    };
    if (!header.isEmpty()) add(header, 0);
    for (const IdName &r : rows)
        add(r.name, r.id);
    model->invisibleRootItem()->appendRows(items);
}

void keepListsLight(QComboBox *box)
{
    // The picker is as wide as the layout makes it: it does not measure every name for its size.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    if (auto *view = qobject_cast<QListView *>(box->view())) view->setUniformItemSizes(true);
}

void keepListsLight(QListWidget *list)
{
    // Every row is one line of text: the list lays itself out without measuring each one.
    list->setUniformItemSizes(true);
}

void addClassItems(QListWidget *list, const QList<IdName> &classes)
{
    // Added in one step, then given their ids.
    const int first = list->count();
    QStringList names;
    names.reserve(classes.size());
    for (const IdName &k : classes)
        names << k.name;
    list->addItems(names);
    for (int i = 0; i < classes.size(); ++i)
        list->item(first + i)->setData(Qt::UserRole, classes.at(i).id);
}

bool listClasses(const shell::AppState &st, QComboBox *groups, int &shown, QListWidget *list,
                 const ClassesRead &classes)
{
    if (!classes.ok()) {
        shell::warnFailure(st, QStringLiteral("读取班别失败，没有列出班别："), classes.result());
        // The department picker goes back to the group last listed. Its signals are blocked so the
        // change does not run Combo1_Click again.
        const QSignalBlocker block(groups);
        groups->setCurrentIndex(shown);
        return false;
    }
    shown = groups->currentIndex();
    const QSignalBlocker block(list);
    list->clear();
    // A read with no list leaves the list empty.
    if (classes.value()) addClassItems(list, *classes.value());
    return true;
}

frmprepk::frmprepk(shell::AppState &st, const PrepkRules &rules, QWidget *parent)
    : QDialog(parent), m_st(st), m_rules(rules)
{
    setWindowTitle(QStringLiteral("手工预排课"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(900, 520);
    auto *h = new QHBoxLayout(this);
    auto *left = new QGridLayout;
    static const char *labels[5] = {"系别：", "班别列表：", "选择课程：", "指定教师：", "指定地点："};
    for (int i = 0; i < 5; ++i)
        Label1[i] = new QLabel(QString::fromUtf8(labels[i]), this);
    Combo1 = new QComboBox(this);
    List1 = new QListWidget(this);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    keepListsLight(List1);
    Combo2 = new QComboBox(this);
    Combo3 = new QComboBox(this);
    Combo4 = new QComboBox(this);
    for (QComboBox *box : {Combo1, Combo2, Combo3, Combo4})
        keepListsLight(box);
    left->addWidget(Label1[0], 0, 0);
    left->addWidget(Combo1, 0, 1);
    left->addWidget(Label1[1], 1, 0, 1, 2);
    left->addWidget(List1, 2, 0, 1, 2);
    left->addWidget(Label1[2], 3, 0);
    left->addWidget(Combo2, 3, 1);
    left->addWidget(Label1[3], 4, 0);
    left->addWidget(Combo3, 4, 1);
    left->addWidget(Label1[4], 5, 0);
    left->addWidget(Combo4, 5, 1);
    h->addLayout(left, 1);
    fgrid = new platform::GridWidget(this);
    // Row 0 and columns 0 and 1 are fixed, so column c shows weekday c - 1 and row p shows period
    // p.
    fgrid->grid().setFixedRows(1);
    fgrid->grid().setFixedCols(2);
    h->addWidget(fgrid, 2);
    Timer1 = new QTimer(this);
    // The timer only starts in Form_Load, after the pick lists are read.
    Timer1->setInterval(100);

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
    List1->viewport()->installEventFilter(this);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(fgrid, &platform::GridWidget::cellClicked, this, [this](int r, int c) { fgrid_Click(r, c); });
    connect(fgrid, &platform::GridWidget::resized, this, [this] {
        shell::setkcbgrid(fgrid->grid(), m_st, 1);
        fgrid->refresh();
    });
}

bool frmprepk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonRelease) List1_MouseUp();
    return QDialog::eventFilter(watched, event);
}

bool frmprepk::Form_Load()
{
    // The grid is laid out first. If any pick list fails, false comes back and the timer never
    // starts.
    shell::setkcbgrid(fgrid->grid(), m_st, 1);
    fgrid->refresh();
    if (!initgroup()) return false;
    Timer1->start();
    return true;
}

void frmprepk::clearfgrid()
{
    clearLessonCells(fgrid->grid());
    fgrid->refresh();
}

bool frmprepk::initgroup()
{
    // A dialog without its pick lists does not open: one message for all of them.
    const IdNames lists[4] = {prepkDepartments(m_st), prepkCourses(m_st), prepkTeachers(m_st),
                              prepkRooms(m_st)};
    for (const IdNames &read : lists)
        if (!read.ok()) {
            shell::warnFailure(m_st, QStringLiteral("读取字典失败，没有打开手工预排课："), read.result());
            return false;
        }
    // Combo1 stays quiet while it is filled and set; Combo1_Click runs once, explicitly, at the
    // end.
    const QSignalBlocker block(Combo1);
    fillPicker(Combo1, QStringLiteral("<全校所有班>"), lists[0].value());
    fillPicker(Combo2, QString(), lists[1].value());
    fillPicker(Combo3, QStringLiteral("<不安排教师>"), lists[2].value());
    fillPicker(Combo4, QStringLiteral("<不安排课室>"), lists[3].value());
    Combo1->setCurrentIndex(0);
    // No course is chosen at first, so grid clicks do nothing until one is picked.
    Combo2->setCurrentIndex(-1);
    Combo3->setCurrentIndex(0);
    Combo4->setCurrentIndex(0);
    // Index 0 is the group listed first, so a failed first read restores it.
    m_group = 0;
    return Combo1_Click();
}

bool frmprepk::Combo1_Click()
{
    // The header at index 0, or no item, stands for every department (xbid 0).
    const int xbid = Combo1->currentIndex() <= 0 ? 0 : Combo1->currentData().toInt();
    const ClassesRead classes = classesOf ? classesOf(xbid) : prepkClasses(m_st, xbid);
    if (!listClasses(m_st, Combo1, m_group, List1, classes)) return false;
    // Without a list of classes, the selection and grid are left as they are.
    if (!classes.value()) return true;
    const QSignalBlocker block(List1);
    List1->setCurrentItem(nullptr);
    List1->clearSelection();
    clearfgrid();
    return true;
}

void frmprepk::List1_Click()
{
    // With several classes the grid is only cleared, since it shows one class at a time.
    const int n = int(List1->selectedItems().size());
    if (n == 0) return;
    clearfgrid();
    if (n > 1) return;
    showClass(shownClass());
}

int frmprepk::shownClass() const
{
    const QListWidgetItem *cur = List1->currentItem();
    // The current item comes first, then the first selected item; 0 when neither exists.
    if (!cur && !List1->selectedItems().isEmpty()) cur = List1->selectedItems().first();
    return cur ? cur->data(Qt::UserRole).toInt() : 0;
}

void frmprepk::showClass(int banid)
{
    platform::GridModel &g = fgrid->grid();
    clearLessonCells(g);
    QList<ClassLesson> lessons;
    // An empty grid would pass for a free class: a read that fails is said instead.
    const platform::DbResult read =
        lessonsOf ? lessonsOf(banid, lessons) : classLessons(m_st, banid, lessons);
    // The warning does not stop drawing whatever lessons came back.
    if (!read) shell::warnFailure(m_st, classLessonsFailedLead(), read);
    for (const ClassLesson &l : std::as_const(lessons)) {
        // Lessons with no weekday or period are not on the grid.
        if (l.xq <= 0 || l.jieno <= 0) continue;
        // A lesson on weekday 3 from period 2 for 2 periods fills rows 2 and 3 of column 4. Cells
        // outside the grid or in the fixed part are skipped.
        for (int p = l.jieno; p <= l.jieno + l.js - 1; ++p)
            if (g.contains(p, l.xq + 1) && p >= 1 && l.xq + 1 >= 2) g.setText(p, l.xq + 1, l.text);
    }
    fgrid->refresh();
}

void frmprepk::List1_MouseUp()
{
    // With two or more classes selected, the teacher goes back to the header (no teacher).
    if (List1->selectedItems().size() >= 2) Combo3->setCurrentIndex(0);
}

void frmprepk::Timer1_Timer()
{
    if (m_st.curzt >= 2) {
        Timer1->stop();
        m_st.warn(QStringLiteral(
            "您已经进行过自动排课，系统不允许再对多班进行任意性预排！只能单班操作，并且只能在空位上操作。"));
    }
}

PrepkChoice frmprepk::choice() const
{
    PrepkChoice c;
    // The selected classes in list order.
    for (int i = 0; i < List1->count(); ++i) {
        const QListWidgetItem *it = List1->item(i);
        if (it->isSelected()) c.classes << IdName{it->data(Qt::UserRole).toInt(), it->text()};
    }
    if (const QListWidgetItem *cur = List1->currentItem())
        c.current = IdName{cur->data(Qt::UserRole).toInt(), cur->text()};
    else if (!c.classes.isEmpty())
        c.current = c.classes.first();
    // Combo2 has no header, so any index 0 or above is a course. The other pickers count only past
    // their header.
    c.courseChosen = Combo2->currentIndex() >= 0;
    c.kid = Combo2->currentData().toInt();
    c.lesson = Combo2->currentText();
    c.teacherChosen = Combo3->currentIndex() > 0;
    c.jsid = c.teacherChosen ? Combo3->currentData().toInt() : 0;
    c.teacher = c.teacherChosen ? Combo3->currentText() : QString();
    c.roomid = Combo4->currentIndex() > 0 ? Combo4->currentData().toInt() : 0;
    c.room = Combo4->currentIndex() > 0 ? Combo4->currentText() : QString();
    return c;
}

void frmprepk::fgrid_Click(int row, int col)
{
    platform::GridModel &g = fgrid->grid();
    if (row < 1 || col < 2 || !g.contains(row, col)) return;
    // The cell's text goes to prepkClick. For several classes, whatever text holds afterwards is
    // written back to the cell.
    QString text = g.text(row, col);
    const PrepkChoice c = choice();
    if (!c.courseChosen || c.classes.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrepkOutcome r = prepkClick(m_st, c, col - 1, row, text, m_rules);
    QApplication::restoreOverrideCursor();
    // Any other outcome leaves the grid as it is.
    if (r != PrepkOutcome::Fixed && r != PrepkOutcome::Removed && r != PrepkOutcome::Replaced) return;
    // One class's grid shows what the table holds for the class written: a removal may leave a lesson that
    // was no fixed lesson, and a replacement (written for the current item) may take out a lesson of
    // several periods.
    if (c.classes.size() == 1) {
        // A replacement redraws the current item's class when its id is above 0; otherwise the
        // first selected class is redrawn.
        showClass(r == PrepkOutcome::Replaced && c.current.id > 0 ? c.current.id : c.classes.first().id);
        return;
    }
    g.setText(row, col, text);
    fgrid->refresh();
}

} // namespace manual
