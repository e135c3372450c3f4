#include "shell/ui/frmschool.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell
{

frmschool::frmschool(const QString &title, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    auto *intro = new QLabel(QStringLiteral("第一次使用本系统，请输入学校名称和用户名。\n"
                                            "学校名称印在各种报表的“制表：”之后。"));
    m_school = new QLineEdit;
    m_user = new QLineEdit;
    m_school->setMaxLength(50);
    m_user->setMaxLength(50);
    m_school->setPlaceholderText(QStringLiteral("学校名称"));
    m_user->setPlaceholderText(QStringLiteral("用户名"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("学校名称："), m_school);
    form->addRow(QStringLiteral("用户名："), m_user);

    m_ok = new QPushButton(QStringLiteral("确定"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QString frmschool::schoolName() const
{
    return m_school->text();
}

QString frmschool::userName() const
{
    return m_user->text();
}

} // namespace shell
