#include "messageboxprompter.h"

#include <QApplication>
#include <QMessageBox>

namespace platform
{

Prompter::Answer MessageBoxPrompter::box(const QString &text, Buttons buttons, Icon icon)
{
    QMessageBox::Icon qi = QMessageBox::NoIcon;
    switch (icon) {
    case NoIcon:
        qi = QMessageBox::NoIcon;
        break;
    case Information:
        qi = QMessageBox::Information;
        break;
    case Exclamation:
        qi = QMessageBox::Warning;
        break;
    case Critical:
        qi = QMessageBox::Critical;
        break;
    case Question:
        qi = QMessageBox::Question;
        break;
    }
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

} // namespace platform
