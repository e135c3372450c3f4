/*
 * Maps the prompter's icons and button sets onto QMessageBox and shows a modal box with the
 * prompter's title over the active window. box turns the clicked standard button back into an
 * answer; offer shows one extra action button beside a default Ok and tells whether that action
 * was chosen.
 */
#include "platform/ui/messageboxprompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform
{

namespace
{
QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::NoIcon:
        return QMessageBox::NoIcon;
    case Prompter::Information:
        return QMessageBox::Information;
    case Prompter::Exclamation:
        return QMessageBox::Warning;
    case Prompter::Critical:
        return QMessageBox::Critical;
    case Prompter::Question:
        return QMessageBox::Question;
    }
    // Reached only for an icon value outside the named cases, which then shows no icon.
    return QMessageBox::NoIcon;
}
} // namespace

Prompter::Answer MessageBoxPrompter::box(const QString &text, Buttons buttons, Icon icon)
{
    const QMessageBox::Icon qi = boxIcon(icon);
    // Ok stays the button set for a buttons value outside the four cases.
    QMessageBox::StandardButtons sb = QMessageBox::Ok;
    switch (buttons) {
    case Ok:
        sb = QMessageBox::Ok;
        break;
    case YesNo:
        sb = QMessageBox::Yes | QMessageBox::No;
        break;
    case YesNoCancel:
        sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case OkCancel:
        sb = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    QMessageBox mb(qi, m_title, text, sb, QApplication::activeWindow());
    // Ok, and any result other than Yes, No or Cancel, answers AnswerOk.
    switch (mb.exec()) {
    case QMessageBox::Yes:
        return AnswerYes;
    case QMessageBox::No:
        return AnswerNo;
    case QMessageBox::Cancel:
        return AnswerCancel;
    default:
        return AnswerOk;
    }
}

bool MessageBoxPrompter::offer(const QString &text, Icon icon, const QString &action)
{
    QMessageBox mb(boxIcon(icon), m_title, text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *act = mb.addButton(action, QMessageBox::ActionRole);
    mb.setDefaultButton(mb.addButton(QMessageBox::Ok));
    mb.exec();
    // True only when the action button was the one clicked; pressing Ok gives false.
    return mb.clickedButton() == act;
}

} // namespace platform
