/*
 * Runs a modal search dialog that lets the user pick a kind (classes, teachers or rooms), type a
 * name pattern and optionally choose a filter node, then turns those choices into a FindQuery. The
 * constructor lays out the widgets and selects the caller's kind, which fills the filter list
 * through Option1_Click from the variant's filter function. Pressing 开始 builds strsql through the
 * variant's query function and accepts; 取消 empties it and rejects. ask wraps the whole round: it
 * runs the dialog and copies lb and strsql back to the caller.
 */
#include "reports/ui/findkcb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTabWidget>

#include "shell/appstate.h"

namespace reports
{

namespace
{
constexpr int px(int twips)
{
    // Integer division truncates: px(5175) is 345 pixels, px(1215) is 81.
    return twips / 15;
}
} // namespace

const findkcb::Variant &findkcb::university()
{
    // The static local is built once, on the first call, and shared by every dialog after. The
    // filter's data goes to the query as an int; an invalid QVariant, from an empty filter list,
    // gives 0.
    static const Variant v{findFilterNodes, [](int lb, const QString &typed, const QVariant &filter) {
                               return findkcbQuery(lb, typed, filter.toInt());
                           }};
    return v;
}

findkcb::findkcb(const shell::AppState &st, int kind, QWidget *parent)
    : findkcb(st, kind, university(), parent)
{
}

findkcb::findkcb(const shell::AppState &st, int kind, const Variant &variant, QWidget *parent)
    : QDialog(parent), lb(kind), m_st(st), m_variant(variant)
{
    setWindowTitle(QStringLiteral("查询报表"));
    SSTab1 = new QTabWidget(this);
    auto *page = new QWidget;
    SSTab1->addTab(page, QStringLiteral("名称和位置"));
    SSTab1->setGeometry(px(120), px(120), px(5175), px(3255));

    Label1[0] = new QLabel(QStringLiteral("名称："), page);
    Label1[0]->move(px(240), px(600) - 16);
    Combo1[0] = new QComboBox(page);
    Combo1[0]->setEditable(true);
    Combo1[0]->setGeometry(px(1080), px(600) - 20, px(3615), 22);
    Label1[1] = new QLabel(QStringLiteral("搜索："), page);
    Label1[1]->move(px(240), px(1320) - 16);
    Combo1[1] = new QComboBox(page);
    Combo1[1]->setGeometry(px(1080), px(1200) - 20, px(3615), 22);
    static const char *const kinds[3] = {"班别", "教师", "课室"};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(kinds[i]), page);
        Option1[i]->move(px(1080), px(1680 + 480 * i) - 20);
        // Checking one button also unchecks another, which emits toggled(false); only the button
        // turned on reloads the filter.
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option1_Click(i);
        });
    }
    cmd[0] = new QPushButton(QStringLiteral("开始"), this);
    cmd[0]->setGeometry(px(5400), px(360), px(1215), px(375));
    cmd[0]->setDefault(true);
    cmd[1] = new QPushButton(QStringLiteral("取消"), this);
    cmd[1]->setGeometry(px(5400), px(840), px(1215), px(375));
    connect(cmd[0], &QPushButton::clicked, this, [this] { cmd_Click(0); });
    connect(cmd[1], &QPushButton::clicked, this, [this] { cmd_Click(1); });

    setMinimumWidth(px(6810));
    setFixedHeight(px(3900));
    resize(px(6810), px(3900));

    // Load: the pattern starts as "*", the kind the caller shows is selected.
    Combo1[0]->setEditText(QStringLiteral("*"));
    // A kind outside 0 to 2 falls back to classes: lb 5 selects Option1[0].
    const int k = lb >= 0 && lb <= 2 ? lb : 0;
    // setChecked on a button that is already checked emits no toggled signal, so that case calls
    // Option1_Click directly and the filter list is filled either way.
    if (Option1[k]->isChecked())
        Option1_Click(k);
    else
        Option1[k]->setChecked(true);
}

FindQuery findkcb::ask(const shell::AppState &st, int &lb, const Variant &variant, QWidget *parent)
{
    findkcb dlg(st, lb, variant, parent);
    dlg.exec();
    // lb is written back even after 取消, so the caller keeps whatever kind the user last selected.
    lb = dlg.lb;
    return dlg.strsql;
}

void findkcb::Option1_Click(int index)
{
    if (index < 0 || index > 2 || !Option1[index]->isChecked()) return;
    lb = index;
    Combo1[1]->clear();
    const QIcon icon = style()->standardIcon(index == 2 ? QStyle::SP_DirIcon : QStyle::SP_FileDialogListView);
    const shell::Read<FindNodes> read = m_variant.filter(m_st, index);
    if (!read.ok()) shell::warnFailure(m_st, filtersReadFailed(), read.result());
    const FindNodes nodes = read.ok() ? read.value() : FindNodes();
    for (const auto &node : nodes)
        Combo1[1]->addItem(icon, node.first, node.second);
    Label1[1]->setVisible(!nodes.isEmpty());
    Combo1[1]->setVisible(!nodes.isEmpty());
    // With no nodes the combo stays at index -1 and filter() returns an invalid QVariant.
    Combo1[1]->setCurrentIndex(0);
}

QVariant findkcb::filter() const
{
    return Combo1[1]->currentData();
}

int findkcb::filterId() const
{
    const int id = filter().toInt();
    // Negative ids and non-numeric data both come out as 0, for example -1 gives 0.
    return id < 0 ? 0 : id;
}

void findkcb::cmd_Click(int index)
{
    if (index == 0) {
        // The typed pattern goes to the query untrimmed, together with the kind in force.
        strsql = m_variant.query(lb, Combo1[0]->currentText(), filter());
        accept();
    } else {
        strsql = FindQuery();
        reject();
    }
}

void findkcb::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    const int w = width();
    // Example at the opening width px(6810) = 454: the tab gets 354, the buttons go to 8 + 354 + 2
    // = 364, and the combos get 354 − 72 − 10 = 272.
    SSTab1->resize(w - px(1500), SSTab1->height());
    const int left = SSTab1->x() + SSTab1->width() + 2;
    cmd[0]->move(left, cmd[0]->y());
    cmd[1]->move(left, cmd[1]->y());
    const int cw = SSTab1->width() - Combo1[0]->x() - px(150);
    Combo1[0]->resize(cw, Combo1[0]->height());
    Combo1[1]->resize(cw, Combo1[1]->height());
}

} // namespace reports
