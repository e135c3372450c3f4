/*
 * Builds and drives the condition-registration dialog. The constructor lays out the widgets.
 * initlimmit reads the course, class, teacher, room and class-group dictionaries and the week's
 * time nodes, and loadMode, which runs only after initlimmit succeeds, fills in a stored condition
 * or lesson for modes 2 to 4. While the user edits, chooseGroup, chooseTimeMode, chooseRoomOption
 * and tickNode keep the class list, room list and time tree consistent, and m_ticking keeps the
 * tree's itemChanged handler from reacting to the dialog's own check changes. cmd gathers input(),
 * lets checkenter validate it, then adds through djAdd or changes through djChange, and reports
 * the rows to the optional sink.
 */
#include "school/dictionary/ui/schoolfrmdjcon.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "conditions/djcodes.h"
#include "conditions/djdict.h"
#include "conditions/ui/buttonkeys.h"
#include "conditions/ui/conditionsink.h"
#include "conditions/ui/nameditems.h"
#include "platform/db.h"
#include "school/dictionary/zdzgroups.h"
#include "school/engine/schoolsplit.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/slotcode.h"
#include "shell/weekshape.h"

namespace school
{

namespace
{
// Item data role under which each time-tree node keeps its key; tickNode, loadMode and input read
// the key back from this role.
constexpr int KeyRole = Qt::UserRole;

// Divides every coordinate by 15, so tw(120, 0, 8175, 5895) gives QRect(8, 0, 545, 393); every
// geometry in the dialog passes through it.
QRect tw(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Class, course, teacher and room lists are read with shell::nameText as the name cleaner, unlike
// the group editor's lists, which use shell::Trim.
shell::Read<QStringList> nameidItems(platform::Db &db, const QString &sql)
{
    return readNameids(db, sql, shell::nameText);
}

// The items show the names only; the ids ride along as the items' data.
void fillChecks(QListWidget *list, const QStringList &items)
{
    list->clear();
    conditions::addNameids(list, items);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *it = list->item(i);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
}

// Returns the nameid items of the checked rows in list order; an empty list or no ticks gives an
// empty result.
QStringList ticked(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) out << conditions::nameidOf(list->item(i));
    return out;
}

// Pads the digits kept from a pattern box to seven characters with '_', matching the "9999999;_"
// input mask; digits "12" become "12_____", and more than seven digits are left unpadded because
// qMax clamps the pad count at 0.
QString masked(const QString &text)
{
    const QString digits = conditions::patternDigits(text);
    return digits + QString(qMax(0, 7 - int(digits.size())), QLatin1Char('_'));
}
} // namespace

// Any djmode below 2, including 0 or negative values, is treated as add mode 1.
frmdjcon::frmdjcon(shell::AppState &st, int djmode, int djid, int djfrom, conditions::ConditionListSink *sink,
                   QWidget *parent)
    : QDialog(parent), m_st(st), m_djmode(djmode < 2 ? 1 : djmode), m_djid(djid), m_djfrom(djfrom),
      m_sink(sink)
{
    setObjectName(QStringLiteral("frmdjcon"));
    setWindowTitle(QStringLiteral("登记课程条件"));
    setFixedSize(8400 / 15, 6675 / 15);
    auto *frame = new QFrame(this);
    frame->setGeometry(tw(120, 0, 8175, 5895));

    auto label = [frame](const char *text, QRect r) {
        auto *l = new QLabel(QString::fromUtf8(text), frame);
        l->setGeometry(r.adjusted(0, -3, 40, 3));
    };
    label("方式：", tw(120, 360, 540, 180));
    label("班组：", tw(120, 840, 540, 180));
    label("课程：", tw(2880, 3720, 540, 180));
    label("教师：", tw(2880, 4200, 540, 180));
    label("课时分布：每周", tw(2880, 4605, 1260, 180));
    label("单周", tw(3720, 5040, 360, 180));
    label("双周", tw(3720, 5475, 360, 180));

    const QRect combos2[2] = {tw(720, 240, 1935, 300), tw(5520, 240, 2535, 300)};
    const QRect combos1[3] = {tw(720, 720, 1935, 300), tw(3360, 3600, 1935, 300), tw(3360, 4080, 1935, 300)};
    for (int i = 0; i < 2; ++i) {
        Combo2[i] = new QComboBox(frame);
        Combo2[i]->setObjectName(QStringLiteral("Combo2_%1").arg(i));
        Combo2[i]->setGeometry(combos2[i].adjusted(0, 0, 0, 6));
    }
    for (int i = 0; i < 3; ++i) {
        Combo1[i] = new QComboBox(frame);
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1[i]->setGeometry(combos1[i].adjusted(0, 0, 0, 6));
    }
    List1 = new QListWidget(frame);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(tw(120, 1080, 2535, 4680));
    Option1[0] = new QRadioButton(QStringLiteral("使用本班课室"), frame);
    Option1[0]->setGeometry(tw(2880, 360, 1695, 255));
    Option1[1] = new QRadioButton(QStringLiteral("限定专用室："), frame);
    Option1[1]->setGeometry(tw(2880, 720, 1815, 255));
    List2 = new QListWidget(frame);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setGeometry(tw(2880, 1080, 2415, 2370));
    // Index 0 is unused because the pattern boxes are Text1[1..3]; tops[i] gives the vertical
    // position of box i.
    const int tops[4] = {0, 4560, 4980, 5400};
    for (int i = 1; i <= 3; ++i) {
        Text1[i] = new QLineEdit(frame);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setInputMask(QStringLiteral("9999999;_"));
        Text1[i]->setGeometry(tw(4200, tops[i], 1095, 300).adjusted(0, 0, 0, 4));
        Text1[i]->installEventFilter(this);
    }
    tw1 = new QTreeWidget(frame);
    tw1->setObjectName(QStringLiteral("tw1"));
    tw1->setHeaderHidden(true);
    tw1->setGeometry(tw(5520, 600, 2535, 5175));
    cmdButton[0] = new QPushButton(QStringLiteral("确定"), this);
    cmdButton[0]->setGeometry(tw(5760, 6120, 1215, 375));
    cmdButton[1] = new QPushButton(QStringLiteral("取消"), this);
    cmdButton[1]->setGeometry(tw(7080, 6120, 1215, 375));
    for (int i = 0; i < 2; ++i) {
        conditions::pressOnEnter(cmdButton[i]);
        connect(cmdButton[i], &QPushButton::clicked, this, [this, i] { cmd(i); });
    }

    // Tab order runs through the editable fields first; the group and teaching-mode combos come
    // last, and loadMode disables both outside add mode.
    QWidget *order[] = {List1,     Option1[0],   Option1[1],   List2,     Combo1[1],
                        Combo1[2], Text1[1],     Text1[2],     Text1[3],  Combo2[1],
                        tw1,       cmdButton[0], cmdButton[1], Combo2[0], Combo1[0]};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // The buttons get no filter, so Enter on a button reaches pressOnEnter instead of being turned
    // into a focus move by eventFilter.
    for (QWidget *w : order)
        if (w != cmdButton[0] && w != cmdButton[1]) w->installEventFilter(this);

    connect(Combo1[0], QOverload<int>::of(&QComboBox::activated), this, &frmdjcon::chooseGroup);
    connect(Combo2[1], QOverload<int>::of(&QComboBox::activated), this, &frmdjcon::chooseTimeMode);
    connect(Option1[0], &QRadioButton::clicked, this, [this] { chooseRoomOption(0); });
    connect(Option1[1], &QRadioButton::clicked, this, [this] { chooseRoomOption(1); });
    // Only changes made by the user are acted on; every programmatic setCheckState on the tree
    // happens with m_ticking set, so it does not recurse into tickNode.
    connect(tw1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (!m_ticking) tickNode(item, item->checkState(0) == Qt::Checked);
    });

    // The && short-circuits, so loadMode runs only when initlimmit filled every list; exec then
    // refuses to show a dialog that failed either step.
    m_loaded = initlimmit() && loadMode();
    List1->setFocus();
}

// An unloaded dialog has already warned once and returns Rejected without ever appearing.
int frmdjcon::exec()
{
    return m_loaded ? QDialog::exec() : int(QDialog::Rejected);
}

bool frmdjcon::initlimmit()
{
    // Every list is read before any is filled: a dictionary that cannot be read fills none.
    platform::Db &db = *m_st.conn;
    const QString sql[4] = {
        QStringLiteral("select xbid,name from zdpart order by name collate zh,xbid"),
        QStringLiteral("select lessonid,name from zdlesson order by name collate zh,lessonid"),
        QStringLiteral("select jsid,name from zdteacher order by name collate zh,jsid"),
        QStringLiteral("select roomid,name from zdroom order by name collate zh,roomid")};
    shell::Read<QStringList> lists[5];
    for (int i = 0; i < 5; ++i) {
        // The fifth read is every class, taken through groupClasses(0); it is shown in List1 only
        // once all five reads have succeeded.
        lists[i] = i < 4 ? nameidItems(db, sql[i]) : groupClasses(0);
        if (!lists[i].ok()) {
            shell::warnFailure(m_st, conditions::formDictionaryReadFailed(), lists[i].result());
            return false;
        }
    }
    Combo1[0]->clear();
    // Position 0 of the group combo carries id 0 and stands for every class; groupClasses uses
    // this position to read all classes.
    conditions::addNamed(Combo1[0], QStringLiteral("<全校所有班>"), 0);
    conditions::addNameids(Combo1[0], lists[0].value());
    Combo1[1]->clear();
    conditions::addNameids(Combo1[1], lists[1].value());
    // No course is preselected, so checkenter can insist that one is chosen.
    Combo1[1]->setCurrentIndex(-1);
    Combo1[2]->clear();
    conditions::addNamed(Combo1[2], QStringLiteral("<无>"), 0); // no teacher: id 0
    conditions::addNameids(Combo1[2], lists[2].value());
    Combo1[2]->setCurrentIndex(0);
    Combo2[0]->clear();
    Combo2[0]->addItems({QStringLiteral("单班上课"), QStringLiteral("合班上课")});
    Combo2[1]->clear();
    Combo2[1]->addItems(
        {QStringLiteral("不限定时间"), QStringLiteral("限定在："), QStringLiteral("限定不在：")});
    fillChecks(List2, lists[3].value());

    m_ticking = true;
    tw1->clear();
    QTreeWidgetItem *part = nullptr;
    // Part nodes become top-level items, and every other node hangs under the most recent part
    // node before it.
    for (const shell::TimeNode &n : shell::timeNodes(shell::WeekShape::of(m_st))) {
        auto *item = n.part ? new QTreeWidgetItem(tw1) : new QTreeWidgetItem(part);
        if (n.part) part = item;
        item->setText(0, n.text);
        item->setData(0, KeyRole, n.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    tw1->collapseAll();
    m_ticking = false;

    // A new condition starts in the limit-to mode (index 1), which enables the time tree with
    // nothing ticked.
    Combo2[1]->setCurrentIndex(1);
    chooseTimeMode(1);
    for (int i = 1; i <= 3; ++i)
        Text1[i]->setText(QString());
    Option1[0]->setChecked(true);
    chooseRoomOption(0);
    Combo1[0]->setCurrentIndex(0);
    // Sets m_group to 0, so a later failed group change falls back to position 0.
    showClasses(0, lists[4].value());
    Combo2[0]->setCurrentIndex(0);
    return true;
}

shell::Read<QStringList> frmdjcon::groupClasses(int index) const
{
    // Position 0 reads every class. A negative position (no selection) gives an empty result, and
    // any other position reads that group's member ids.
    if (index == 0)
        return nameidItems(*m_st.conn,
                           QStringLiteral("select banid,name from zdban order by name collate zh,banid"));
    if (index < 0) return {};
    const int id = conditions::namedId(Combo1[0], index);
    const platform::DbValue member =
        m_st.conn->scalar(QStringLiteral("select member from zdpart where xbid=?"), {id});
    if (!member.result()) return shell::Read<QStringList>::failed(member.result());
    // A group whose stored member text holds no ids yields an empty in-term and so shows no
    // classes without running a query.
    const QString in = shell::IdList(member.toString()).inTerm();
    if (in.isEmpty()) return {};
    return nameidItems(*m_st.conn, QStringLiteral("select banid,name from zdban where banid in %1 order by "
                                                  "name collate zh,banid")
                                       .arg(in));
}

void frmdjcon::showClasses(int index, const QStringList &items)
{
    // m_group tracks which position List1 reflects, so that chooseGroup can restore it after a
    // failed read.
    m_group = index;
    fillChecks(List1, items);
}

void frmdjcon::chooseGroup(int index)
{
    const shell::Read<QStringList> classes = groupClasses(index);
    if (!classes.ok()) {
        // The classes shown before stay, ticks and all, under the group they belong to.
        shell::warnFailure(m_st, QStringLiteral("读取班组的班别失败，没有列出班别："), classes.result());
        Combo1[0]->setCurrentIndex(m_group);
        return;
    }
    showClasses(index, classes.value());
}

void frmdjcon::chooseTimeMode(int index)
{
    // Choosing no time restriction clears every tick, so input() never reports stale slots in mode
    // 0; the other modes keep the ticks and only re-enable the tree.
    if (index == 0) {
        m_ticking = true;
        for (int i = 0; i < tw1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *p = tw1->topLevelItem(i);
            p->setCheckState(0, Qt::Unchecked);
            for (int j = 0; j < p->childCount(); ++j)
                p->child(j)->setCheckState(0, Qt::Unchecked);
        }
        m_ticking = false;
    }
    tw1->setEnabled(index != 0);
}

void frmdjcon::chooseRoomOption(int index)
{
    // Switching to the own room unticks all special rooms, so input().roomItems is empty whenever
    // ownRoom is set.
    if (index == 0)
        for (int i = 0; i < List2->count(); ++i)
            List2->item(i)->setCheckState(Qt::Unchecked);
    List2->setEnabled(index == 1);
}

// Part nodes carry keys starting with 'A'. Ticking a part copies its state to all of its children
// and expands it, and unticking collapses it. Ticking a child always ticks its parent; unticking a
// child clears the parent only when no sibling is still ticked. For example, with children x and y
// both ticked, unticking x leaves the parent ticked.
void frmdjcon::tickNode(QTreeWidgetItem *node, bool on)
{
    if (!node) return;
    m_ticking = true;
    node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    if (node->data(0, KeyRole).toString().startsWith(QLatin1Char('A'))) {
        for (int j = 0; j < node->childCount(); ++j)
            node->child(j)->setCheckState(0, node->checkState(0));
        node->setExpanded(on);
    } else if (QTreeWidgetItem *parent = node->parent()) {
        // The node's own new state is already set here, so the scan sees it among the siblings.
        bool any = false;
        for (int j = 0; j < parent->childCount(); ++j)
            any = any || parent->child(j)->checkState(0) == Qt::Checked;
        if (on)
            parent->setCheckState(0, Qt::Checked);
        else if (!any)
            parent->setCheckState(0, Qt::Unchecked);
    }
    m_ticking = false;
}

bool frmdjcon::loadMode()
{
    // Modes 2 to 4 all show the change label; the add label appears only in mode 1, which needs no
    // stored row.
    cmdButton[0]->setText(m_djmode == 1 ? QStringLiteral("增加") : QStringLiteral("修改"));
    if (m_djmode == 1) return true;
    // A condition cannot be changed while m_st.curzt is above 0; the form is still filled, but OK
    // stays disabled.
    if (m_djmode == 2 && m_st.curzt > 0) cmdButton[0]->setEnabled(false);
    const shell::Read<DjStored> stored = djLoad(m_st, m_djmode, m_djid);
    // All classes are read only when the stored row exists; the row is shown under group position
    // 0 so every stored class can be ticked.
    const shell::Read<QStringList> all =
        stored.ok() && stored.value().found ? groupClasses(0) : shell::Read<QStringList>{};
    if (!stored.ok() || !all.ok()) {
        shell::warnFailure(m_st, conditions::formRowReadFailed(m_djmode),
                           !stored.ok() ? stored.result() : all.result());
        return false;
    }
    const DjStored &r = stored.value();
    if (r.found) {
        Combo1[0]->setCurrentIndex(0);
        showClasses(0, all.value());
        int n = 0;
        const shell::IdList classes(r.bans);
        for (int i = 0; i < List1->count(); ++i) {
            const bool on = classes.contains(conditions::namedId(List1->item(i)));
            List1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            n += on ? 1 : 0;
        }
        // More than one stored class means the condition was registered as combined teaching.
        if (n > 1) Combo2[0]->setCurrentIndex(1);
        Combo1[1]->setCurrentIndex(-1);
        // If no course id matches r.kid, the course combo stays at -1.
        for (int i = 0; i < Combo1[1]->count(); ++i)
            if (conditions::namedId(Combo1[1], i) == r.kid) {
                Combo1[1]->setCurrentIndex(i);
                break;
            }
        // If no teacher id matches r.jsid, the teacher combo keeps the "<无>" entry set by
        // initlimmit.
        for (int i = 0; i < Combo1[2]->count(); ++i)
            if (conditions::namedId(Combo1[2], i) == r.jsid) {
                Combo1[2]->setCurrentIndex(i);
                break;
            }
        // A rooms code starting with 'B' lists special room ids after that letter; any other code
        // leaves the own-room option chosen by initlimmit.
        if (r.rooms.startsWith(QLatin1Char('B'))) {
            Option1[1]->setChecked(true);
            chooseRoomOption(1);
            const shell::IdList rooms(QStringView(r.rooms).mid(1));
            for (int i = 0; i < List2->count(); ++i)
                List2->item(i)->setCheckState(
                    rooms.contains(conditions::namedId(List2->item(i))) ? Qt::Checked : Qt::Unchecked);
        }
        // The first letter of times selects the mode: 'A' is limit-to (1), 'B' is limit-away (2),
        // 'C' is none (0). An empty or other leading character leaves the limit-to mode set by
        // initlimmit.
        const QChar mode = r.times.isEmpty() ? QChar() : r.times.at(0);
        if (mode == QLatin1Char('A') || mode == QLatin1Char('B') || mode == QLatin1Char('C')) {
            const int index = mode == QLatin1Char('A') ? 1 : mode == QLatin1Char('B') ? 2 : 0;
            Combo2[1]->setCurrentIndex(index);
            chooseTimeMode(index);
        }
        // Mode 'C' has already cleared and disabled the tree through chooseTimeMode(0), so ticking
        // is skipped for it.
        if (mode != QLatin1Char('C')) {
            m_ticking = true;
            // A slot code is ticked where it stands in the code, not merely where its letters meet.
            for (int i = 0; i < tw1->topLevelItemCount(); ++i) {
                QTreeWidgetItem *p = tw1->topLevelItem(i);
                for (int j = 0; j < p->childCount(); ++j)
                    if (conditions::timesHasSlot(r.times, p->child(j)->data(0, KeyRole).toString())) {
                        p->child(j)->setCheckState(0, Qt::Checked);
                        p->setCheckState(0, Qt::Checked);
                        p->setExpanded(true);
                    }
            }
            m_ticking = false;
        }
        // A condition row restores all three week patterns, while a lesson row puts its js into
        // the single pattern box given by w12; for example, w12 = 1 fills Text1[2].
        if (m_djmode == 2) {
            for (int i = 0; i < 3; ++i)
                Text1[i + 1]->setText(r.pattern[i]);
        } else if (r.w12 >= 0 && r.w12 <= 2) {
            Text1[r.w12 + 1]->setText(QString::number(r.js));
        }
    }
    // Viewing (mode 4) never allows OK; the group and teaching-mode combos are locked in every
    // mode that loads a row.
    if (m_djmode == 4) cmdButton[0]->setEnabled(false);
    Combo2[0]->setEnabled(false);
    Combo1[0]->setEnabled(false);
    return true;
}

DjInput frmdjcon::input() const
{
    DjInput in;
    in.djmode = m_djmode;
    // Index 0 of the teaching-mode combo is single-class teaching; every other index counts as
    // combined.
    in.combined = Combo2[0]->currentIndex() != 0;
    in.classItems = ticked(List1);
    in.courseIndex = Combo1[1]->currentIndex();
    in.courseItem = conditions::nameidOf(Combo1[1], Combo1[1]->currentIndex());
    in.teacherItem = conditions::nameidOf(Combo1[2], Combo1[2]->currentIndex());
    for (int i = 0; i < 3; ++i)
        in.patternText[i] = masked(Text1[i + 1]->text());
    in.timeMode = Combo2[1]->currentIndex();
    // Ticked part nodes are reported along with their ticked children, each by its key.
    for (int i = 0; i < tw1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *p = tw1->topLevelItem(i);
        if (p->checkState(0) == Qt::Checked) in.timeTicked << p->data(0, KeyRole).toString();
        for (int j = 0; j < p->childCount(); ++j)
            if (p->child(j)->checkState(0) == Qt::Checked)
                in.timeTicked << p->child(j)->data(0, KeyRole).toString();
    }
    in.ownRoom = Option1[0]->isChecked();
    in.roomItems = ticked(List2);
    return in;
}

// Moves focus to the field that checkenter reported; DjFocus::None leaves focus where it is.
void frmdjcon::focusInput(DjFocus focus)
{
    switch (focus) {
    case DjFocus::Classes:
        List1->setFocus();
        break;
    case DjFocus::Course:
        Combo1[1]->setFocus();
        break;
    case DjFocus::Pattern1:
        Text1[1]->setFocus();
        break;
    case DjFocus::Rooms:
        List2->setFocus();
        break;
    case DjFocus::TimeTree:
        tw1->setFocus();
        break;
    case DjFocus::None:
        break;
    }
}

void frmdjcon::cmd(int index)
{
    // Any index other than 0 cancels.
    if (index != 0) {
        reject();
        return;
    }
    // Guards against OK being triggered while it is disabled, as it is in view mode or when
    // loadMode locked it.
    if (m_djmode == 4 || !cmdButton[0]->isEnabled()) return;
    const DjInput in = input();
    DjValues v;
    // A non-None result means validation failed and has already prompted; focus goes to the
    // offending field and the dialog stays open.
    const DjFocus f = checkenter(in, v, *m_st.prompter);
    if (f != DjFocus::None) {
        focusInput(f);
        return;
    }
    // Add mode appends each new row to the sink, if one is present, and splits the new condition
    // through splitcona.
    if (m_djmode == 1) {
        const bool ok = djAdd(
            m_st, in, v,
            [this](int conaid, const QString &names, const QStringList &columns) {
                if (m_sink) m_sink->appendCondition(conaid, names, columns);
            },
            [](shell::AppState &st, int conaid) { return school::splitcona(st, conaid); });
        // On a failed add nothing is reset, so the user can correct the input and press OK again.
        if (!ok) return;
        // Ready for the next condition: the patterns empty and the own room chosen, the rest as it was.
        for (int i = 1; i <= 3; ++i)
            Text1[i]->setText(QString());
        Option1[0]->setChecked(true);
        chooseRoomOption(0);
        return;
    }
    // A failed change keeps the dialog open with its input.
    if (!djChange(m_st, m_djid, in, v)) return;
    // A change keeps every ticked class in one row, whatever the teaching mode.
    DjInput together = in;
    together.combined = true;
    // value(0) returns an empty entry when djEntries gives none, so names is then empty instead of
    // out of range.
    const QString names = djEntries(together).value(0).banc;
    if (m_sink) {
        // Mode 2 rewrites the selected condition row; mode 3 rewrites the selected lesson row.
        if (m_djmode == 2) {
            m_sink->rewriteSelectedCondition(djConditionColumns(in, v));
            m_sink->rewriteSelectedConditionType(names);
        } else {
            m_sink->rewriteSelectedLesson(names, djLessonColumns(in, v));
        }
    }
    // Only a change closes the dialog; add mode stays open for the next condition.
    accept();
}

bool frmdjcon::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter and Return are consumed and move focus to the next field, so they never trigger a
        // default button from an input field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // The selectAll is queued so that it runs after the line edit has handled the focus event
        // itself.
        for (int i = 1; i <= 3; ++i)
            if (watched == Text1[i])
                QMetaObject::invokeMethod(Text1[i], &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace school
