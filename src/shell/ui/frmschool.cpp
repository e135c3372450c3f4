/*
 * Asks the clerk for the school name and an optional user name, each limited to 50 characters. On
 * the first start the fields start empty and the intro says so; otherwise they start from the
 * names the settings hold. 确定 closes the dialog only with a non-blank school name. schoolName and
 * userName give the entries without surrounding blanks, for the caller to store.
 */
#include "shell/ui/frmschool.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/appstate.h"
#include "shell/startup.h"

namespace shell
{

frmschool::frmschool(const AppState &st, Occasion occasion, QWidget *parent) : QDialog(parent), m_st(st)
{
    const bool first = occasion == Occasion::FirstStart;
    setWindowTitle(first ? st.title() : QStringLiteral("学校名称和用户名"));
    const QString printed = QStringLiteral("学校名称印在各种报表的“制表：”之后。");
    auto *intro = new QLabel(first ? QStringLiteral("第一次使用本系统，请输入学校名称和用户名。\n") + printed
                                   : printed);
    m_school = new QLineEdit;
    m_user = new QLineEdit;
    m_school->setMaxLength(50);
    m_user->setMaxLength(50);
    m_school->setPlaceholderText(QStringLiteral("学校名称"));
    m_user->setPlaceholderText(QStringLiteral("可以不填"));
    // The names stored are shown to be put right.
    if (!first) {
        // storedNames gives empty text for a name not stored, so that field shows its placeholder.
        const Names stored = storedNames(st);
        m_school->setText(stored.school);
        m_user->setText(stored.user);
    }
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("学校名称："), m_school);
    form->addRow(QStringLiteral("用户名："), m_user);

    m_ok = new QPushButton(QStringLiteral("确定"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    // Enter in either field presses 确定, so it too goes through the check in okCommand.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &frmschool::okCommand);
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

void frmschool::okCommand()
{
    // Trimmed, so a school name of blanks alone is refused as empty: the dialog stays open with
    // the school field focused.
    if (schoolName().isEmpty()) {
        m_st.warn(QStringLiteral("请输入学校名称！"));
        m_school->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

QString frmschool::schoolName() const
{
    return m_school->text().trimmed();
}

QString frmschool::userName() const
{
    return m_user->text().trimmed();
}

} // namespace shell
