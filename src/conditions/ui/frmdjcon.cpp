/*
 * A modal dialog that enters or changes one course condition or lesson: its classes, course,
 * teacher, area, lesson patterns per week, odd week and even week, its teaching weeks, and its
 * room and time restrictions. The constructor only builds the widgets. Form_Load then reads the
 * dictionaries and, in modes 2 to 4, the stored row, and fills the controls through setters that
 * hold m_inCode raised and then run the matching handler once themselves. Each name shown is
 * paired with an id or code kept as text in a tag member, and changing the text resets that tag to
 * "0". Leaving an input, seen through the event filter, looks up the id. On 确定, checkenter has the
 * shared check routine rewrite the tags, and saveValues collects them for adding or changing the
 * row and for the sinks.
 */
#include "conditions/ui/frmdjcon.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "conditions/djcodes.h"
#include "conditions/djdict.h"
#include "conditions/djstore.h"
#include "conditions/ui/buttonkeys.h"
#include "conditions/ui/conditionsink.h"
#include "conditions/ui/djcombo.h"
#include "conditions/ui/nameditems.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace conditions
{

using shell::Trim;
using shell::ValInt;

namespace
{
// Node keys begin with a letter the handlers test. 'B' marks a pickable leaf, with its id after
// the letter. 'A' marks a group node; in the class, course and teacher trees this is a department
// followed by its id.
const int KeyRole = Qt::UserRole;
// Seven blanks, as displayText shows an untouched seven-digit pattern field.
const QString kEmptyMask = QStringLiteral("_______");
// The two course entries offered for the PE lesson type. Combo1_LostFocus turns the first into
// engine::kPeCourseId and any other text into 30000.
const QString kPeMale = QStringLiteral("<体育男>");
const QString kPeFemale = QStringLiteral("<体育女>");

// Twips to pixels at 15 twips per pixel.
int px(int twips)
{
    // Integer division truncates, for example 8175 twips gives 545 pixels.
    return twips / 15;
}

// Ids travel as text in the tags, so trimmed text that is not an integer counts as 0, the same as
// no id. For example " 12 " gives 12 and "" gives 0.
int tagNumber(const QString &tag)
{
    // ok stays false for text that does not parse, which selects the 0.
    bool ok = false;
    const int v = Trim(tag).toInt(&ok);
    return ok ? v : 0;
}

// Code that sets controls must not run the user's handlers a second time through their signals.
struct InCode {
    // A counter rather than a flag, so nested guards keep it raised until the outermost one ends.
    // This happens, for example, when setCombo2Index runs Combo2_Click, which raises its own
    // guard.
    int &n;
    explicit InCode(int &c) : n(c) { ++n; }
    ~InCode() { --n; }
};
} // namespace

// Nothing is read from the store here, so the caller can set djmode, djid and the rest before
// calling Form_Load.
frmdjcon::frmdjcon(shell::AppState &st, QWidget *parent) : QDialog(parent), m_st(st)
{
    setWindowTitle(QStringLiteral("登记课程条件"));
    buildControls();
}

void frmdjcon::buildControls()
{
    // 545 by 445 pixels. The tab widget below sits 8 pixels in and is 529 by 385.
    setFixedSize(px(8175), px(6675));
    SSTab1 = new QTabWidget(this);
    SSTab1->setGeometry(px(120), px(120), px(7935), px(5775));
    // The widgets must exist before the page is laid out, and the buttons and drop trees before
    // connectHandlers wires them. setEnterOrder comes last because it chains every input.
    buildGeneralControls();
    SSTab1->addTab(layOutGeneralPage(), QStringLiteral("常规条件"));
    SSTab1->addTab(buildRestrictionPage(), QStringLiteral("限定课室、时间"));
    buildButtonsAndDropTrees();
    connectHandlers();
    setEnterOrder();
}

// Tab 0, the general inputs: the labels, choice boxes, fields, the class tree and the chosen classes.
void frmdjcon::buildGeneralControls()
{
    // Label1[2] is the counts label that showCounts and List1_Click rewrite.
    for (int i = 0; i < 11; ++i)
        Label1[i] = new QLabel;
    const char *captions[11] = {"课型：",
                                "班别：",
                                "男生：0  女生：0  总人数：0",
                                "课程：",
                                "教师：",
                                "区域：",
                                "开课周：",
                                "课时分布：  每周",
                                "单周",
                                "双周",
                                "方式："};
    for (int i = 0; i < 11; ++i)
        Label1[i]->setText(QString::fromUtf8(captions[i]));
    Label1[2]->setStyleSheet(QStringLiteral("color: blue"));

    // Combo1 indexes are 0 type, 1 course, 2 teacher and 3 area. Type index 2 (体育课) is the PE case
    // tested throughout.
    Combo1[0] = new QComboBox;
    Combo1[0]->addItems({QStringLiteral("讲授课"), QStringLiteral("实操课"), QStringLiteral("体育课")});
    // Course and teacher use DjCombo so that their drop-down can be replaced by the form's
    // department trees.
    m_course = new DjCombo;
    m_teacher = new DjCombo;
    Combo1[1] = m_course;
    Combo1[2] = m_teacher;
    Combo1[3] = new QComboBox;
    // Typed text is never added as an item: the name stays text until Combo1_LostFocus finds its
    // id.
    for (int i = 1; i <= 3; ++i) {
        Combo1[i]->setEditable(true);
        Combo1[i]->setInsertPolicy(QComboBox::NoInsert);
    }
    Combo3 = new QComboBox;
    Combo3->addItems({QStringLiteral("单班上课"), QStringLiteral("合班上课")});
    Combo3->setStyleSheet(QStringLiteral("color: blue"));

    // Text1[0] holds the class name typed or picked. Text1[1] to [3] hold the patterns per week,
    // odd week and even week, one digit per position.
    for (int i = 0; i < 4; ++i)
        Text1[i] = new QLineEdit;
    Text1[0]->setMaxLength(64);
    for (int i = 1; i <= 3; ++i)
        Text1[i]->setInputMask(QStringLiteral("0000000;_"));
    tw = new QTreeWidget;
    tw->setHeaderHidden(true);
    cmdban[0] = new QPushButton(QStringLiteral(">"));
    cmdban[1] = new QPushButton(QStringLiteral("<"));
    // List1 shows the chosen classes. List2 is never shown but stays row-aligned with it, holding
    // each class's men and women counts. Every add, removal and clear touches both at the same
    // row.
    List1 = new QListWidget;
    // Parented to the form rather than placed in a layout, so hiding it keeps it out of sight.
    List2 = new QListWidget(this);
    List2->hide();
    Text2 = new QLineEdit;
}

// Tab 0 laid out: kind and way on top, the class frame (tree, arrows, chosen classes, course, teacher,
// patterns), then area and weeks.
QWidget *frmdjcon::layOutGeneralPage()
{
    Frame1 = new QFrame;
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto *fl = new QGridLayout(Frame1);
    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(cmdban[0]);
    arrows->addWidget(cmdban[1]);
    arrows->addStretch();
    auto *left = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(Label1[1]);
    nameRow->addWidget(Text1[0]);
    left->addLayout(nameRow);
    left->addWidget(tw);
    fl->addLayout(left, 0, 0, 1, 2);
    fl->addLayout(arrows, 0, 2);
    auto *right = new QVBoxLayout;
    right->addWidget(List1);
    right->addWidget(Label1[2]);
    fl->addLayout(right, 0, 3, 1, 3);
    fl->addWidget(Label1[3], 1, 0);
    fl->addWidget(Combo1[1], 1, 1, 1, 2);
    fl->addWidget(Label1[4], 1, 3);
    fl->addWidget(Combo1[2], 1, 4, 1, 2);
    auto *patterns = new QHBoxLayout;
    patterns->addWidget(Label1[7]);
    patterns->addWidget(Text1[1]);
    patterns->addWidget(Label1[8]);
    patterns->addWidget(Text1[2]);
    patterns->addWidget(Label1[9]);
    patterns->addWidget(Text1[3]);
    fl->addLayout(patterns, 2, 0, 1, 6);

    auto *page0 = new QWidget;
    auto *grid0 = new QGridLayout(page0);
    grid0->addWidget(Label1[0], 0, 0);
    grid0->addWidget(Combo1[0], 0, 1);
    grid0->addWidget(Label1[10], 0, 2);
    grid0->addWidget(Combo3, 0, 3);
    grid0->addWidget(Frame1, 1, 0, 1, 4);
    grid0->addWidget(Label1[5], 2, 0);
    grid0->addWidget(Combo1[3], 2, 1);
    grid0->addWidget(Label1[6], 2, 2);
    grid0->addWidget(Text2, 2, 3);
    return page0;
}

// Tab 1: the room and time restrictions, each a choice over its tree.
QWidget *frmdjcon::buildRestrictionPage()
{
    auto *page1 = new QWidget;
    auto *grid1 = new QGridLayout(page1);
    Combo2[0] = new QComboBox;
    Combo2[0]->addItems({QStringLiteral("不限定课室"), QStringLiteral("限定在："),
                         QStringLiteral("限定不在："), QStringLiteral("不安排课室")});
    Combo2[1] = new QComboBox;
    Combo2[1]->addItems(
        {QStringLiteral("不限定时间"), QStringLiteral("限定在："), QStringLiteral("限定不在：")});
    for (int i = 0; i < 2; ++i) {
        Combo2[i]->setStyleSheet(QStringLiteral("color: blue"));
        tw1[i] = new QTreeWidget;
        tw1[i]->setHeaderHidden(true);
        grid1->addWidget(Combo2[i], 0, i);
        grid1->addWidget(tw1[i], 1, i);
    }
    return page1;
}

// The buttons under the tabs, and the drop-down trees of course and teacher.
void frmdjcon::buildButtonsAndDropTrees()
{
    // Placed below the tab widget at 344 and 440 pixels across, 404 down.
    cmd[0] = new QPushButton(QStringLiteral("确定"), this);
    cmd[1] = new QPushButton(QStringLiteral("取消"), this);
    cmd[0]->setGeometry(px(5160), px(6060), px(1215), px(405));
    cmd[1]->setGeometry(px(6600), px(6060), px(1215), px(405));
    // No button is pressed by Enter pressed elsewhere: Enter moves on in the entry fields and means nothing
    // in the trees, lists and choice boxes; on a focused button it presses that button.
    for (QPushButton *b : {cmd[0], cmd[1], cmdban[0], cmdban[1]})
        pressOnEnter(b);

    // The drop-down trees lie over the form, below their combos, until one is picked.
    twlesson = new QTreeWidget(this);
    twjs = new QTreeWidget(this);
    for (QTreeWidget *t : {twlesson, twjs}) {
        t->setHeaderHidden(true);
        t->hide();
        t->installEventFilter(this);
    }
}

// The signals of the user's actions to their handlers.
void frmdjcon::connectHandlers()
{
    connect(cmd[0], &QPushButton::clicked, this, [this] { cmd_Click(0); });
    connect(cmd[1], &QPushButton::clicked, this, [this] { cmd_Click(1); });
    connect(cmdban[0], &QPushButton::clicked, this, [this] { cmdban_Click(0); });
    connect(cmdban[1], &QPushButton::clicked, this, [this] { cmdban_Click(1); });
    // currentRowChanged also fires when code moves the row. The setters hold m_inCode and call
    // List1_Click themselves, so the handler runs once either way.
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_inCode) List1_Click();
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    // activated is emitted only for a user's choice, which is why the setters call the handlers
    // directly.
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(tw, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { tw_NodeClick(n); });
    connect(tw, &QTreeWidget::itemDoubleClicked, this, [this] { tw_DblClick(); });
    for (int i = 0; i < 4; ++i) {
        connect(Combo1[i], &QComboBox::activated, this, [this, i] { Combo1_Click(i); });
        // The type combo is not editable. For the other three, any text change drops the id,
        // whether typed or set by code.
        if (i > 0) connect(Combo1[i], &QComboBox::editTextChanged, this, [this, i] { Combo1_Change(i); });
        // The filters catch Enter, focus in and focus out for the eventFilter handlers.
        Combo1[i]->installEventFilter(this);
        Text1[i]->installEventFilter(this);
    }
    Text2->installEventFilter(this);
    // Filtered so that focus leaving Cancel can run the checks skipped when focus went to it.
    cmd[1]->installEventFilter(this);
    // Combo1_DropDown's result tells the combo whether the form showed its own tree.
    m_course->dropDown = [this] { return Combo1_DropDown(1); };
    m_teacher->dropDown = [this] { return Combo1_DropDown(2); };
    connect(twlesson, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { twlesson_NodeClick(n); });
    connect(twjs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { twjs_NodeClick(n); });
    for (int i = 0; i < 2; ++i) {
        connect(Combo2[i], &QComboBox::activated, this, [this, i] { Combo2_Click(i); });
        // itemChanged also fires for check states set by code, including tw1_NodeCheck's own
        // changes to parents and children. The guard stops those from cascading.
        connect(tw1[i], &QTreeWidget::itemChanged, this, [this, i](QTreeWidgetItem *n, int) {
            if (!m_inCode) tw1_NodeCheck(i, n);
        });
    }
}

// Enter moves on in this order.
void frmdjcon::setEnterOrder()
{
    // Enter moves through focusNextChild, which follows this tab chain.
    const QList<QWidget *> order{tw,        List1,     Combo1[1], Combo1[2], Text1[1],  Text1[2], Text1[3],
                                 Combo1[3], Text2,     cmd[0],    Combo1[0], SSTab1,    cmd[1],   tw1[0],
                                 tw1[1],    Combo2[0], Combo2[1], cmdban[0], cmdban[1], Text1[0], Combo3};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    List2->setFocusPolicy(Qt::NoFocus);
}

// ---- Tree helpers ----------------------------------------------------------------------------------

QString frmdjcon::nodeKey(const QTreeWidgetItem *node)
{
    // A null node gives an empty key, which starts with no letter, so every handler treats it as
    // no pick.
    return node ? node->data(0, KeyRole).toString() : QString();
}

// Walks two levels only, each parent followed by its children. This covers every node fillTree
// builds.
QList<QTreeWidgetItem *> frmdjcon::allNodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *p = tree->topLevelItem(i);
        out << p;
        for (int j = 0; j < p->childCount(); ++j)
            out << p->child(j);
    }
    return out;
}

// Returns the first match in allNodes order, or null when no node has the key.
QTreeWidgetItem *frmdjcon::nodeByKey(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItem *n : allNodes(tree))
        if (nodeKey(n) == key) return n;
    return nullptr;
}

// Appends to the tree without clearing it. Only the two restriction trees get check boxes.
void frmdjcon::fillTree(QTreeWidget *tree, const QList<DjNode> &nodes)
{
    // setCheckState on new items emits itemChanged, which must not reach tw1_NodeCheck.
    InCode guard(m_inCode);
    const bool checkable = tree == tw1[0] || tree == tw1[1];
    for (const DjNode &p : nodes) {
        auto *parent = new QTreeWidgetItem(tree, {p.text});
        parent->setData(0, KeyRole, p.key);
        if (checkable) parent->setCheckState(0, Qt::Unchecked);
        for (const DjNode &c : p.children) {
            auto *child = new QTreeWidgetItem(parent, {c.text});
            child->setData(0, KeyRole, c.key);
            if (checkable) child->setCheckState(0, Qt::Unchecked);
        }
    }
}

// ---- Setting controls from code ----------------------------------------------------------------------

void frmdjcon::setCombo1Index(int index, int entry)
{
    {
        InCode guard(m_inCode);
        // Changed under the guard, then the handler runs exactly once below.
        Combo1[index]->setCurrentIndex(entry);
    }
    Combo1_Click(index);
}

void frmdjcon::setCombo1Text(int index, const QString &text)
{
    // setEditText emits editTextChanged only for a real change, so the id reset is called
    // directly. Callers that also set an id must set it after this call.
    Combo1[index]->setEditText(text);
    Combo1_Change(index); // also when the text did not change
}

void frmdjcon::setCombo2Index(int index, int entry)
{
    {
        InCode guard(m_inCode);
        Combo2[index]->setCurrentIndex(entry);
    }
    Combo2_Click(index);
}

void frmdjcon::setCombo3Index(int entry)
{
    {
        InCode guard(m_inCode);
        Combo3->setCurrentIndex(entry);
    }
    Combo3_Click();
}

void frmdjcon::setList1Index(int row)
{
    {
        InCode guard(m_inCode);
        List1->setCurrentRow(row);
    }
    List1_Click();
}

void frmdjcon::setNodeChecked(int index, QTreeWidgetItem *node, bool checked)
{
    {
        InCode guard(m_inCode);
        // Set under the guard, then propagated to parent or children once by tw1_NodeCheck.
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    tw1_NodeCheck(index, node);
}

QString frmdjcon::maskText(int index) const
{
    // The class name field has no mask, so its plain text is taken.
    if (index == 0) return Text1[0]->text();
    // displayText keeps the blank '_' at unfilled places, so an untouched pattern reads as
    // kEmptyMask and positions stay aligned.
    return Text1[index]->displayText();
}

void frmdjcon::setMaskText(int index, const QString &text)
{
    if (index == 0) {
        Text1[0]->setText(text);
        return;
    }
    QString t = text;
    // The mask's blank is written as a space, so "3______" shows a 3 followed by six empty places.
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    Text1[index]->setText(t);
}

// ---- Opening -------------------------------------------------------------------------------------------

bool frmdjcon::Form_Load()
{
    // Per-showing state is reset, and any mode below 2 is treated as adding.
    m_unloaded = false;
    m_leftForCancel = nullptr;
    if (djmode < 2) djmode = 1;
    // initban runs only after initlimmit succeeded, and each failure has already been reported.
    const bool read = initlimmit() && initban();
    if (read) {
        setCombo3Index(0);
        if (djmode < 2) {
            cmd[0]->setText(QStringLiteral("增加"));
            setCombo3Index(0);
        } else {
            cmd[0]->setText(QStringLiteral("修改"));
            // In mode 2, with m_st.curzt above zero, the form opens but its change button stays
            // disabled.
            if (djmode == 2 && m_st.curzt > 0) cmd[0]->setEnabled(false);
        }
    }
    // The stored row is read only in modes 2 to 4. A false result makes openConditionForm skip
    // exec.
    const bool loaded = read && (djmode < 2 || loadStoredRow());
    SSTab1->setCurrentIndex(0);
    // Restores the wait cursor openConditionForm set, whether loading succeeded or failed.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    return loaded;
}

bool frmdjcon::initlimmit()
{
    // Only the room tree read can fail here; the time tree is filled from timeTree's list
    // directly.
    const shell::Read<QList<DjNode>> rooms = roomTree(m_st);
    if (!rooms.ok()) {
        shell::warnFailure(m_st, formDictionaryReadFailed(), rooms.result());
        return false;
    }
    fillTree(tw1[0], rooms.value());
    // Both restriction modes start at 限定在：, which enables the two trees.
    setCombo2Index(0, 1);
    setCombo2Index(1, 1);
    fillTree(tw1[1], timeTree(m_st));
    return true;
}

bool frmdjcon::initban()
{
    const shell::Read<DjDeptTrees> trees = deptTrees(m_st);
    // Area names are read only when the trees were read. The warning then names the first read
    // that failed.
    const shell::Read<QStringList> areas = trees.ok() ? areaNames(m_st) : shell::Read<QStringList>{};
    if (!trees.ok() || !areas.ok()) {
        shell::warnFailure(m_st, formDictionaryReadFailed(), !trees.ok() ? trees.result() : areas.result());
        return false;
    }
    fillTree(tw, trees.value().classes);
    fillTree(twjs, trees.value().teachers);
    fillTree(twlesson, trees.value().courses);
    Combo1[3]->addItems(areas.value());

    // Runs Combo1_Click(0), which focuses the class name field and drops any PE course items.
    setCombo1Index(0, 0);
    Text1[0]->clear();
    for (int i = 1; i <= 3; ++i) {
        // Blank masks and pattern tags, then empty course, teacher and area texts, which also
        // reset their ids.
        setMaskText(i, kEmptyMask);
        Text1Tag[i].clear();
        setCombo1Text(i, QString());
    }
    Text2->setText(QStringLiteral("1-") + QString::number(m_st.weeks));
    // One character per teaching week, for example weeks 18 gives "1-18" and eighteen '1's. A
    // negative count gives an empty tag.
    Text2Tag = QString(qMax(0, m_st.weeks), QLatin1Char('1'));
    summan = 0;
    summanNull = false;
    sumwoman = 0;
    Combo1Tag[1] = Combo1Tag[3] = Combo1Tag[2] = QStringLiteral("0");
    // A code starting with C means no restriction, which is mode 0 in loadRestrictions.
    tw1Tag[0] = tw1Tag[1] = QStringLiteral("C");
    return true;
}

bool frmdjcon::loadStoredRow()
{
    // classesIn gets an empty list of classes when the stored row is absent.
    const DjStoredRead stored = loadStored(m_st, djmode, djid);
    // The stored row and the names of its classes are read before any input shows them.
    const shell::Read<QList<DjClass>> classes =
        stored.ok() ? classesIn(m_st, stored.value() ? stored.value()->bans.toString() : QString())
                    : shell::Read<QList<DjClass>>{};
    if (!stored.ok() || !classes.ok()) {
        shell::warnFailure(m_st, formRowReadFailed(djmode),
                           !stored.ok() ? stored.result() : classes.result());
        return false;
    }
    const std::optional<DjStoredRow> &row = stored.value();
    if (row) {
        const DjStoredRow &r = *row;
        const int lx = r.lx.toInt();
        // lx 1 to 3 selects type index 0 to 2, and other values keep 讲授课. The type is set before
        // the course text because choosing PE empties the course.
        if (lx >= 1 && lx <= 3) setCombo1Index(0, lx - 1);
        // The stored class codes are kept as read until checkenter rewrites them.
        List1Tag = r.bans.toString();
        List2Tag = r.banc.toString();
        // Each text before its id: a new text resets the id.
        if (!r.lesson.isNull()) setCombo1Text(1, r.lesson.toString());
        if (!r.kid.isNull()) Combo1Tag[1] = QString::number(r.kid.toLongLong());
        if (!r.teacher.isNull()) setCombo1Text(2, r.teacher.toString());
        if (!r.jsid.isNull()) Combo1Tag[2] = QString::number(r.jsid.toLongLong());
        if (!r.area.isNull()) setCombo1Text(3, r.area.toString());
        if (!r.qyid.isNull()) Combo1Tag[3] = QString::number(r.qyid.toLongLong());
        if (!r.weeks1.isNull()) Text2->setText(r.weeks1.toString());
        if (!r.weeks2.isNull()) Text2Tag = r.weeks2.toString();

        loadRestrictions(r.rooms.toString(), r.times.toString());

        // A condition row holds three patterns, per week, odd week and even week. A pattern
        // patternMasked cannot turn into mask text leaves its field blank.
        if (djmode == 2) {
            const QVariant pw[3] = {r.jspw, r.jspw1, r.jspw2};
            for (int i = 0; i < 3; ++i)
                if (const auto m = patternMasked(pw[i].toString())) setMaskText(i + 1, *m);
        } else {
            // A lesson row holds one count js in the field chosen by w12. For example, w12 1 and
            // js 2 put "2______" in the odd-week field. Out-of-range or null values leave every
            // field blank.
            const int w12 = r.w12.toInt();
            const int js = r.js.toInt();
            if (w12 >= 0 && w12 <= 2 && js >= 0 && js <= 9 && !r.js.isNull())
                setMaskText(w12 + 1, QString::number(js) + QString(6, QLatin1Char('_')));
        }
        // A null men count shows men and total as blank in showCounts until the count changes.
        summanNull = r.man.isNull();
        summan = r.man.toLongLong();
        sumwoman = static_cast<qint16>(r.woman.toInt());
        showCounts(summan, sumwoman);
    } else {
        // Without a stored row, the restriction codes are emptied rather than left at "C".
        tw1Tag[0].clear();
        tw1Tag[1].clear();
    }

    // Each class fills one row in both lists, keeping their rows aligned.
    for (const DjClass &c : classes.value()) {
        addNamed(List1, c.name, c.banid);
        List2->addItem(nameidItem(QString::number(c.man), c.woman));
    }
    // More than one class selects 合班上课, which shows the summed counts.
    if (List1->count() > 1) setCombo3Index(1);
    // The way stays fixed in every mode that loads a stored row.
    Combo3->setEnabled(false);
    if (djmode == 4) cmd[0]->setEnabled(false);
    return true;
}

void frmdjcon::loadRestrictions(const QString &rooms, const QString &times)
{
    const QString first = rooms.left(1);
    // The mode a code's first letter stands for, at its place in the mode combo's items.
    auto mode = [](const QString &letter, const char *letters) {
        // The letter's position in letters is the combo index. For example, rooms "A…" selects 1
        // (限定在：). An empty code or an unknown letter gives -1 and leaves the combo as it is.
        return letter.isEmpty() ? -1 : int(QLatin1String(letters).indexOf(letter.at(0)));
    };
    if (const int m = mode(first, "CABD"); m >= 0) setCombo2Index(0, m);
    // The whole code is kept as read, whatever the mode.
    tw1Tag[0] = rooms;
    if (first == QLatin1String("A") || first == QLatin1String("B")) {
        InCode guard(m_inCode);
        // Only room leaves keyed 'B' plus an id listed in the code get ticked. Their parent is
        // ticked too, following the rule that a parent is ticked while any child is.
        const shell::IdList listed(rooms);
        for (QTreeWidgetItem *n : allNodes(tw1[0])) {
            const QString key = nodeKey(n);
            bool isRoom = false;
            // isRoom stays false for keys not starting with 'B' or without a number after it.
            const int id = key.startsWith(QLatin1Char('B')) ? key.mid(1).toInt(&isRoom) : 0;
            if (!isRoom || !listed.contains(id)) continue;
            n->setCheckState(0, Qt::Checked);
            if (n->parent()) {
                n->parent()->setCheckState(0, Qt::Checked);
                n->parent()->setExpanded(true);
            }
        }
    }

    const QString tfirst = times.left(1);
    if (const int m = mode(tfirst, "CAB"); m >= 0) setCombo2Index(1, m);
    tw1Tag[1] = times;
    // An empty time code also ticks slots, and only child nodes are considered.
    if (tfirst != QLatin1String("C")) {
        InCode guard(m_inCode);
        for (QTreeWidgetItem *n : allNodes(tw1[1])) {
            if (!n->parent()) continue;
            // Slot codes are matched whole, never as a substring across two codes.
            if (!timesHasSlot(times, nodeKey(n))) continue;
            n->setCheckState(0, Qt::Checked);
            n->parent()->setCheckState(0, Qt::Checked);
            n->parent()->setExpanded(true);
        }
    }
}

// ---- Counts label --------------------------------------------------------------------------------------

void frmdjcon::showCounts(qint64 man, int woman)
{
    // The blank men form holds only while the men count still equals the loaded null value.
    if (summanNull && man == summan) {
        Label1[2]->setText(QStringLiteral("男生：  女生：") + QString::number(woman) +
                           QStringLiteral("  总人数："));
        return;
    }
    // For example, 30 men and 20 women show a total of 50.
    Label1[2]->setText(QStringLiteral("男生：%1  女生：%2  总人数：%3").arg(man).arg(woman).arg(man + woman));
}

void frmdjcon::showTotals()
{
    showCounts(summan, sumwoman);
}

// ---- Classes -------------------------------------------------------------------------------------------

void frmdjcon::cmdban_Click(int index)
{
    if (index == 0) {
        // Text1Tag[0] is set by a click in the class tree or by Enter in the name field.
        const int id = tagNumber(Text1Tag[0]);
        if (id == 0) {
            m_st.warn(QStringLiteral("没有选定班，请先选择一个班再加入！"));
            return;
        }
        // A class already listed is silently not added again.
        for (int i = 0; i < List1->count(); ++i)
            if (namedId(List1->item(i)) == id) return;
        const DjClassRead read = classById(m_st, id);
        // The department the area comes from: the one of the class when none was chosen before.
        const int xbid = read.value() && curxbid == 0 ? read.value()->xbid : curxbid;
        // The area is filled from the department only while no area id has been chosen.
        const bool wantArea = tagNumber(Combo1Tag[3]) == 0 && xbid > 0;
        const shell::Read<std::optional<DjArea>> area =
            read.ok() && wantArea ? areaOfDept(m_st, xbid) : shell::Read<std::optional<DjArea>>{};
        // On any failed read, nothing is added and the sums stay unchanged.
        if (!read.ok() || !area.ok()) {
            shell::warnFailure(m_st, QStringLiteral("读取字典失败，没有加入班别："),
                               !read.ok() ? read.result() : area.result());
            return;
        }
        // A class id that the dictionary no longer has adds nothing, but the last row is still
        // selected below.
        if (const auto &c = read.value()) {
            curxbid = xbid;
            // The list shows the name as typed or picked in Text1[0], not the dictionary's name.
            addNamed(List1, Text1[0]->text(), id);
            List2->addItem(nameidItem(QString::number(c->man), c->woman));
            summanNull = false;
            summan += c->man;
            sumwoman += c->woman;
        }
        if (const auto &a = area.value()) {
            // Text first, because setting the text resets the area id.
            setCombo1Text(3, a->name);
            Combo1Tag[3] = QString::number(a->qyid);
        }
        setList1Index(List1->count() - 1);
    } else {
        const int i = List1->currentRow();
        if (i >= 0) {
            // The counts kept with the class when it was added are taken off, so the sums stay true even
            // when the dictionary changed or lost the class meanwhile.
            const QString counts = List2->item(i) ? List2->item(i)->text() : QString();
            // The counts text holds men in its first ten characters and women in its last ten.
            summan -= ValInt(counts.left(10));
            sumwoman -= ValInt(counts.right(10));
            {
                // Removing the current row moves currentRow, which must not run List1_Click
                // mid-removal.
                InCode guard(m_inCode);
                delete List1->takeItem(i);
                delete List2->takeItem(i);
            }
            // The previous row is selected, or the new first row when the first one was removed.
            if (i > 0)
                setList1Index(i - 1);
            else if (List1->count() > 0)
                setList1Index(0);
        }
        if (List1->count() == 0) {
            // With no class left, the course, its id and the current department go too, so the
            // next class sets the department afresh.
            Combo1[1]->clear();
            setCombo1Text(1, QString());
            Combo1Tag[1] = QStringLiteral("0");
            curxbid = 0;
        }
    }
    // 合班 shows the sums. Otherwise a remaining class has already had its counts shown through
    // setList1Index.
    if (Combo3->currentIndex() == 1)
        showTotals();
    else if (List1->count() == 0)
        Label1[2]->setText(QStringLiteral("男生：0  女生：0  总人数：0"));
}

void frmdjcon::List1_Click()
{
    const int i = List1->currentRow();
    // Only the 单班 way shows a single class's counts.
    if (Combo3->currentIndex() != 0 || i < 0 || !List2->item(i)) return;
    const QString counts = List2->item(i)->text();
    const int man = ValInt(counts.left(10));
    const int woman = ValInt(counts.right(10));
    Label1[2]->setText(QStringLiteral("男生：%1  女生：%2  总人数：%3").arg(man).arg(woman).arg(man + woman));
}

void frmdjcon::List1_DblClick()
{
    if (List1->currentRow() >= 0) cmdban_Click(1);
}

void frmdjcon::Combo3_Click()
{
    if (Combo3->currentIndex() == 0)
        List1_Click();
    else
        showTotals();
}

// A class leaf puts its name and id ready for adding. Any other node empties both, so the add
// button then refuses.
void frmdjcon::tw_NodeClick(QTreeWidgetItem *node)
{
    const QString key = nodeKey(node);
    if (key.startsWith(QLatin1Char('B'))) {
        Text1[0]->setText(node->text(0));
        Text1Tag[0] = key.mid(1);
        // The parent's key is 'A' plus the department id, so the text after the letter becomes
        // curxbid.
        if (node->parent()) curxbid = ValInt(nodeKey(node->parent()).mid(1));
    } else {
        Text1[0]->clear();
        Text1Tag[0] = QStringLiteral("0");
    }
}

void frmdjcon::tw_DblClick()
{
    if (tw->topLevelItemCount() == 0) return;
    QTreeWidgetItem *n = tw->currentItem();
    // Only a selected class leaf is added on a double click.
    if (n && n->isSelected() && nodeKey(n).startsWith(QLatin1Char('B'))) cmdban_Click(0);
}

// ---- Enter and focus -----------------------------------------------------------------------------------

void frmdjcon::Text1_GotFocus(int index)
{
    QLineEdit *e = Text1[index];
    // Deferred to the event loop, so a mouse press that placed the cursor does not undo the
    // selection.
    QTimer::singleShot(0, e, [e] { e->selectAll(); });
}

void frmdjcon::Text1_KeyPress(int index)
{
    // Enter in a pattern field only moves on.
    if (index != 0) {
        focusNextChild();
        return;
    }
    const QString t = shell::nameText(Text1[0]->text());
    // An empty name moves on to the course once classes are listed, or to the next input when none
    // are.
    if (List1->count() > 0 && t.isEmpty()) {
        Combo1[1]->setFocus();
        return;
    }
    if (t.isEmpty()) {
        focusNextChild();
        return;
    }
    const DjClassRead read = classByName(m_st, t);
    if (!read.ok()) {
        Text1Tag[0] = QStringLiteral("0");
        shell::warnFailure(m_st, lookupReadFailed(), read.result());
        return;
    }
    if (const auto &c = read.value()) {
        // The id is set before cmdban_Click, and the field is cleared after it, because
        // cmdban_Click lists the name from the field.
        Text1Tag[0] = QString::number(c->banid);
        cmdban_Click(0);
        Text1[0]->clear();
    } else {
        Text1Tag[0] = QStringLiteral("0");
        m_st.warn(QStringLiteral("查不到此班，请确定字典中有这个班的资料！"));
    }
}

void frmdjcon::Text2_KeyPress()
{
    focusNextChild();
}

void frmdjcon::Combo1_KeyDown(int index)
{
    // Enter in the type combo is not caught at all.
    if (index >= 1) focusNextChild();
}

void frmdjcon::Text2_LostFocus()
{
    // The text is turned into one '1' or '0' per week of m_st.weeks. A text that does not parse
    // keeps the previous tag.
    if (const auto bits = parseWeeks(Text2->text(), m_st.weeks)) {
        Text2Tag = *bits;
        return;
    }
    m_st.prompter->say(QStringLiteral("开课周情况输入错误！"), platform::Prompter::Critical);
    SSTab1->setCurrentIndex(0);
    // The focus returns without running leaving checks, so a second refused input cannot bounce it
    // back.
    focusBack(Text2);
}

// ---- Course, teacher and area --------------------------------------------------------------------------

void frmdjcon::Combo1_Change(int index)
{
    // The id is looked up again by name when the input is left.
    if (index >= 1) Combo1Tag[index] = QStringLiteral("0");
}

void frmdjcon::Combo1_Click(int index)
{
    if (index == 3) {
        // Picking an area from the list only drops its id, so Combo1_LostFocus finds it by name.
        Combo1Tag[3] = QStringLiteral("0");
        return;
    }
    if (index != 0) return;
    Text1[0]->setFocus();
    // For the PE type, the course list becomes the two PE entries with empty text and no id. The
    // room mode becomes 不安排课室, which unticks and disables the room tree.
    if (Combo1[0]->currentIndex() == 2) {
        {
            InCode guard(m_inCode);
            Combo1[1]->clear();
            Combo1[1]->addItems({kPeMale, kPeFemale});
            Combo1[1]->setCurrentIndex(-1);
            Combo1[1]->setEditText(QString());
        }
        Combo1_Change(1); // the emptied course text is no course yet
        setCombo2Index(0, 3);
    } else if (Combo1[1]->count() > 0 && Combo1[1]->itemText(0) == kPeMale) {
        // clear and setEditText emit editTextChanged, which resets the id, so the id is saved and
        // restored around them.
        const QString keep = Combo1Tag[1];
        Combo1[1]->clear();
        Combo1[1]->setEditText(QString());
        Combo1Tag[1] = keep; // choosing another type does not change the course id
    }
}

bool frmdjcon::Combo1_DropDown(int index)
{
    // For the PE type, the course combo opens its own two items instead of the tree.
    if (index == 1 && Combo1[0]->currentIndex() != 2) {
        showDropTree(twlesson, Combo1[1]);
        return true;
    }
    if (index == 2) {
        showDropTree(twjs, Combo1[2]);
        return true;
    }
    return false;
}

void frmdjcon::showDropTree(QTreeWidget *tree, QComboBox *combo)
{
    // The tree sits just below the combo, in form coordinates, as wide as the combo and 153 pixels
    // tall.
    const QPoint at = combo->mapTo(this, QPoint(0, combo->height()));
    tree->setGeometry(at.x(), at.y(), combo->width(), px(2295));
    tree->show();
    tree->raise();
    // The department of the current class is expanded and made current, so its entries show first.
    if (curxbid > 0) {
        if (QTreeWidgetItem *dept = nodeByKey(tree, QStringLiteral("A") + QString::number(curxbid))) {
            dept->setExpanded(true);
            tree->setCurrentItem(dept);
        }
    }
    tree->setFocus();
}

void frmdjcon::pickFromTree(int comboIndex, QTreeWidget *tree, QTreeWidgetItem *node)
{
    const QString key = nodeKey(node);
    // Only leaves are picked, and clicks on department nodes leave the tree open.
    if (!key.startsWith(QLatin1Char('B'))) return;
    // The text goes in before the id, because the text change resets it.
    setCombo1Text(comboIndex, node->text(0));
    Combo1Tag[comboIndex] = key.mid(1);
    tree->hide();
    Combo1[comboIndex]->setFocus();
}

void frmdjcon::twlesson_NodeClick(QTreeWidgetItem *node)
{
    pickFromTree(1, twlesson, node);
}

void frmdjcon::twjs_NodeClick(QTreeWidgetItem *node)
{
    pickFromTree(2, twjs, node);
}

void frmdjcon::Combo1_LostFocus(int index)
{
    // Runs for every filtered combo, so the PE course id is set from the course text whichever
    // input is left. Any text but the male entry, empty included, gives 30000.
    if (Combo1[0]->currentIndex() == 2)
        Combo1Tag[1] = Trim(Combo1[1]->currentText()) == kPeMale ? QString::number(engine::kPeCourseId)
                                                                 : QStringLiteral("30000");
    if (index < 1 || index > 3) return;
    const QString t = shell::nameText(Combo1[index]->currentText());
    // A look-up happens only for a name without an id.
    if (tagNumber(Combo1Tag[index]) != 0 || t.isEmpty()) return;
    const shell::Read<int> id = lookupName(m_st, index, t);
    if (!id.ok()) {
        shell::warnFailure(m_st, lookupReadFailed(), id.result());
        // A failed read or an unknown name sends the focus back, so the input cannot be left with
        // a name that has no id.
        focusBack(Combo1[index]);
        return;
    }
    if (id.value() > 0) {
        Combo1Tag[index] = QString::number(id.value());
        return;
    }
    m_st.warn(QStringLiteral("输入不正确，在字典中查不到此项目！"));
    focusBack(Combo1[index]);
}

// ---- Restrictions --------------------------------------------------------------------------------------

void frmdjcon::Combo2_Click(int index)
{
    InCode guard(m_inCode);
    QTreeWidget *t = tw1[index];
    const int mode = Combo2[index]->currentIndex();
    // Clearing unticks every node, under the guard so no propagation runs per node, and then
    // disables the tree.
    auto clear = [t] {
        for (QTreeWidgetItem *n : allNodes(t))
            n->setCheckState(0, Qt::Unchecked);
        t->setEnabled(false);
    };
    if (mode >= 1)
        t->setEnabled(true);
    else
        clear();
    // Room mode 3 (不安排课室) also empties and disables the room tree.
    if (index == 0 && mode == 3) clear();
}

void frmdjcon::tw1_NodeCheck(int index, QTreeWidgetItem *node)
{
    (void)index;
    InCode guard(m_inCode);
    const bool checked = node->checkState(0) == Qt::Checked;
    // A group node passes its state to all its children, and expands when ticked or collapses when
    // unticked.
    if (nodeKey(node).startsWith(QLatin1Char('A'))) {
        for (int i = 0; i < node->childCount(); ++i)
            node->child(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        node->setExpanded(checked);
        return;
    }
    QTreeWidgetItem *parent = node->parent();
    if (!parent) return;
    // A ticked leaf ticks its parent. An unticked leaf unticks the parent only when no sibling is
    // still ticked, so a parent is ticked exactly while some child is.
    if (checked) {
        parent->setCheckState(0, Qt::Checked);
        return;
    }
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->checkState(0) == Qt::Checked) return;
    parent->setCheckState(0, Qt::Unchecked);
}

// ---- Checks and saving ---------------------------------------------------------------------------------

void frmdjcon::focusField(DjField field)
{
    QWidget *w = nullptr;
    switch (field) {
    case DjField::ClassName:
        w = Text1[0];
        break;
    case DjField::Course:
        w = Combo1[1];
        break;
    case DjField::Teacher:
        w = Combo1[2];
        break;
    case DjField::Area:
        w = Combo1[3];
        break;
    case DjField::Pattern1:
        w = Text1[1];
        break;
    case DjField::Weeks:
        w = Text2;
        break;
    case DjField::RoomTree:
        w = tw1[0];
        break;
    case DjField::TimeTree:
        w = tw1[1];
        break;
    case DjField::None:
        break;
    }
    // A disabled target, such as a tree whose mode is off, is not focused.
    if (w && w->isEnabled()) focusBack(w);
}

bool frmdjcon::checkenter()
{
    DjCheckInput in;
    in.djmode = djmode;
    in.lxIndex = Combo1[0]->currentIndex();
    for (int i = 0; i < List1->count(); ++i)
        in.classItems << nameidOf(List1->item(i));
    in.courseTag = Combo1Tag[1];
    in.teacherText = Combo1[2]->currentText();
    in.areaTag = Combo1Tag[3];
    for (int i = 0; i < 3; ++i)
        in.patternText[i] = maskText(i + 1);
    in.weeksText = Text2->text();
    in.weeks = m_st.weeks;
    in.roomMode = Combo2[0]->currentIndex();
    in.roomModeText = Combo2[0]->currentText();
    in.timeMode = Combo2[1]->currentIndex();
    // Ticked nodes of both trees are collected, group nodes included.
    for (int t = 0; t < 2; ++t)
        for (QTreeWidgetItem *n : allNodes(tw1[t]))
            if (n->checkState(0) == Qt::Checked)
                (t == 0 ? in.roomTicked : in.timeTicked) << TickedNode{nodeKey(n), n->text(0)};

    // The current tags seed the output, so the check can keep or rewrite each one.
    DjCheckOutput out{List1Tag,  List2Tag,   {Text1Tag[1], Text1Tag[2], Text1Tag[3]},
                      tw1Tag[0], Combo2Tag0, tw1Tag[1],
                      Text2Tag,  teacherText};
    const DjCheckResult r = conditions::checkenter(in, out, *m_st.prompter);
    // The rewritten tags are copied back whether or not the check passed.
    List1Tag = out.bansTag;
    List2Tag = out.bancTag;
    for (int i = 0; i < 3; ++i)
        Text1Tag[i + 1] = out.patternTag[i];
    tw1Tag[0] = out.roomsCode;
    Combo2Tag0 = out.roomText;
    tw1Tag[1] = out.timesCode;
    Text2Tag = out.weeksTag;
    teacherText = out.teacherText;
    if (!r.ok) {
        SSTab1->setCurrentIndex(r.page);
        focusField(r.focus);
    }
    return r.ok;
}

// This reads the tags as checkenter left them, so it must run after a passing check, as cmd_Click
// does.
DjSaveValues frmdjcon::saveValues() const
{
    DjSaveValues v;
    v.djmode = djmode;
    v.djid = djid;
    v.djfrom = djfrom;
    v.lxIndex = Combo1[0]->currentIndex();
    v.typeName = Combo1[0]->currentText();
    v.combo3 = Combo3->currentIndex();
    for (int i = 0; i < List1->count(); ++i) {
        v.classItems << nameidOf(List1->item(i));
        // An empty counts text stands in for any class without a counts row.
        v.countItems << (List2->item(i) ? List2->item(i)->text() : QString());
    }
    v.bansTag = List1Tag;
    v.bancTag = List2Tag;
    v.summan = summan;
    v.sumwoman = sumwoman;
    v.courseText = Combo1[1]->currentText();
    v.courseTag = Combo1Tag[1];
    v.teacherText = teacherText;
    v.teacherTag = Combo1Tag[2];
    v.areaText = Combo1[3]->currentText();
    v.areaTag = Combo1Tag[3];
    for (int i = 0; i < 3; ++i) {
        v.patternText[i] = maskText(i + 1);
        v.patternTag[i] = Text1Tag[i + 1];
    }
    v.roomsCode = tw1Tag[0];
    v.roomText = Combo2Tag0;
    v.timesCode = tw1Tag[1];
    v.weeksText = Text2->text();
    v.weeksTag = Text2Tag;
    return v;
}

void frmdjcon::cmd_Click(int index)
{
    if (index == 1) {
        unload();
        return;
    }
    if (!checkenter()) return;
    const DjSaveValues v = saveValues();
    // In add mode, each new condition is passed to the list sink when there is one. On success the
    // form stays open for the next entry.
    if (djmode == 1) {
        ConditionListSink *sink = conditionSink;
        const bool ok =
            addConditions(m_st, v, [sink](int conaid, const QString &type, const QStringList &cols) {
                if (sink) sink->appendCondition(conaid, type, cols);
            });
        if (ok) resetAfterAdd();
    } else if (djmode == 2 || djmode == 3) {
        // A failed change leaves the form open with its inputs.
        if (!changeRow(m_st, v)) {
            // A lesson placed by now stays open to be looked at, as a placed lesson opens.
            if (djmode == 3 && lessonPlaced(m_st, djid).value()) {
                djmode = 4;
                cmd[0]->setEnabled(false);
            }
            return;
        }
        if (djmode == 2) {
            if (conditionSink) {
                conditionSink->rewriteSelectedCondition(changedConditionColumns(v));
                conditionSink->rewriteSelectedConditionType(v.typeName);
            }
        } else if (lessonSink) {
            lessonSink->rewriteSelectedLesson(v.typeName, lessonColumns(v));
        }
        // The form closes only after the sinks have the changed columns.
        unload();
    }
}

void frmdjcon::resetAfterAdd()
{
    {
        // Clearing the lists moves currentRow, which must not run List1_Click.
        InCode guard(m_inCode);
        List1->clear();
        List2->clear();
    }
    summan = 0;
    summanNull = false;
    sumwoman = 0;
    // Type, course, teacher and weeks are kept for the next entry.
    setCombo1Text(3, QString());
    Combo1Tag[3] = QStringLiteral("0");
    for (int i = 1; i <= 3; ++i)
        setMaskText(i, kEmptyMask);
    // Setting mode 0 unticks and disables both trees, and mode 1 then enables them, so each
    // restriction starts unticked at 限定在：.
    setCombo2Index(0, 0);
    setCombo2Index(1, 0);
    setCombo2Index(0, 1);
    setCombo2Index(1, 1);
    SSTab1->setCurrentIndex(0);
}

void frmdjcon::unload()
{
    // Both Cancel and a finished change end here with Rejected, and openConditionForm ignores the
    // result.
    m_unloaded = true;
    done(QDialog::Rejected);
}

void frmdjcon::focusBack(QWidget *w)
{
    // The input that is left on the way back must not run its own leaving checks: two refused inputs
    // would otherwise hand the focus to each other without end.
    InCode guard(m_focusBack);
    w->setFocus();
}

// ---- Events --------------------------------------------------------------------------------------------

bool frmdjcon::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the filtered inputs is consumed here, so it never reaches the dialog's own
        // handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < 4; ++i) {
                if (watched == Text1[i]) {
                    Text1_KeyPress(i);
                    return true;
                }
                if (watched == Combo1[i] && i >= 1) {
                    Combo1_KeyDown(i);
                    return true;
                }
            }
            if (watched == Text2) {
                Text2_KeyPress();
                return true;
            }
        }
    } else if (type == QEvent::FocusIn) {
        for (int i = 0; i < 4; ++i)
            if (watched == Text1[i]) Text1_GotFocus(i);
    } else if (type == QEvent::FocusOut) {
        // A message box or a popup taking the focus is no leaving of the input.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving checks are skipped while focusBack is moving the focus, and when a window change
        // or a popup took it.
        if (!m_focusBack && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The widget taking the focus, already current while this FocusOut is delivered.
            QWidget *next = QApplication::focusWidget();
            if (watched == cmd[1]) {
                // 取消 was pressed but not clicked: the input left for it is checked once the focus goes on
                // to another input of the form.
                QObject *left = std::exchange(m_leftForCancel, nullptr);
                // The checks are run only when the focus stays inside a visible form, so a Cancel
                // that closed the form checks nothing.
                if (left && isVisible() && next && isAncestorOf(next)) leaveInput(left);
            } else if (next == cmd[1]) {
                // Leaving an input for 取消 checks nothing: the form is being left, not the input.
                m_leftForCancel = watched;
            } else {
                leaveInput(watched);
            }
            // A drop tree that loses the focus is hidden, whether or not a pick was made.
            if (watched == twlesson || watched == twjs) static_cast<QWidget *>(watched)->hide();
        }
    }
    // Other events, and handled focus events, go on to the default handling.
    return QDialog::eventFilter(watched, event);
}

void frmdjcon::leaveInput(QObject *input)
{
    // Only the four Combo1 inputs and the weeks field have leaving checks. For the type combo,
    // this only sets the PE course id.
    for (int i = 0; i < 4; ++i)
        if (input == Combo1[i]) Combo1_LostFocus(i);
    if (input == Text2) Text2_LostFocus();
}

} // namespace conditions
