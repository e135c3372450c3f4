#include "schoolfindkcb.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "appstate.h"
#include "kcbcomm.h"

namespace school
{

schoolFindkcb::schoolFindkcb(const shell::AppState &st, int kind, QWidget *parent) : QDialog(parent), m_st(st)
{
    setWindowTitle(QStringLiteral("查询报表"));
    auto *grid = new QGridLayout(this);
    auto *kinds = new QHBoxLayout;
    const char *const captions[3] = {"班别", "教师", "课室"};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        kinds->addWidget(Option1[i]);
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option1_Click(i);
        });
    }
    grid->addLayout(kinds, 0, 0, 1, 2);
    Label1[0] = new QLabel(QStringLiteral("名称："), this);
    Label1[1] = new QLabel(QStringLiteral("搜索："), this);
    for (int i = 0; i < 2; ++i) {
        Combo1[i] = new QComboBox(this);
        grid->addWidget(Label1[i], i + 1, 0);
        grid->addWidget(Combo1[i], i + 1, 1);
    }
    Combo1[0]->setEditable(true);
    connect(Combo1[1], &QComboBox::activated, this, [this](int i) { chooseGroup(i); });
    auto *buttons = new QHBoxLayout;
    cmd[0] = new QPushButton(QStringLiteral("开始"), this);
    cmd[1] = new QPushButton(QStringLiteral("取消"), this);
    for (int i = 0; i < 2; ++i) {
        buttons->addWidget(cmd[i]);
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    cmd[0]->setDefault(true);
    grid->addLayout(buttons, 3, 0, 1, 2);

    Combo1[0]->setEditText(QStringLiteral("*"));
    lb = kind >= 0 && kind <= 2 ? kind : 0;
    Option1[lb]->setChecked(true);
    Option1_Click(lb); // also when the option was ticked already
}

void schoolFindkcb::Option1_Click(int index)
{
    lb = index;
    member.clear();
    Combo1[1]->clear();
    m_groups = schoolFindGroups(m_st, lb);
    const bool filtered = lb == 0 || lb == 1;
    Label1[1]->setVisible(filtered);
    Combo1[1]->setVisible(filtered);
    for (const FindGroup &g : m_groups)
        Combo1[1]->addItem(g.name);
    if (!m_groups.isEmpty()) Combo1[1]->setCurrentIndex(0);
}

void schoolFindkcb::chooseGroup(int i)
{
    if (i < 0 || i >= m_groups.size()) return;
    member = shell::Trim(m_groups[i].member);
    Combo1[1]->setCurrentIndex(i);
}

void schoolFindkcb::cmd_Click(int index)
{
    if (index == 0) {
        strsql = schoolFindQuery(lb, Combo1[0]->currentText(), lb <= 1 ? member : QString());
        accept();
    } else {
        strsql = reports::FindQuery();
        reject();
    }
}

} // namespace school
