// optionwidgets: small building blocks of the options forms (rules across a page, headed sections,
// editable combo boxes).
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QDialog;
class QPushButton;
class QTabWidget;
class QFrame;
class QWidget;

namespace engine
{

// A sunken horizontal rule.
QFrame *hrule(QWidget *parent);
// A heading followed by a horizontal rule across the rest of the line.
QWidget *heading(const QString &text, QWidget *parent);
// An editable combo box that never adds what is typed to its list.
QComboBox *editableCombo(QWidget *parent);
// Adds list items to an editable combo box without changing the text it shows.
void addKeepingText(QComboBox *c, const QStringList &items);

// Lays the dialog out as its tabs with the buttons "确定" (cmd[0], the default) and "取消" (cmd[1]) side by
// side under them, and aside, at the left, the button aside when there is one.
void placeUnderTabs(QDialog *dialog, QTabWidget *tabs, QPushButton *cmd[2], QPushButton *aside = nullptr);

} // namespace engine
