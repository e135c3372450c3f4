// optionwidgets: small building blocks of the options forms (rules across a page, headed sections,
// editable combo boxes).
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QFrame;
class QWidget;

namespace engine {

// A sunken horizontal rule.
QFrame *hrule(QWidget *parent);
// A heading followed by a horizontal rule across the rest of the line.
QWidget *heading(const QString &text, QWidget *parent);
// An editable combo box that never adds what is typed to its list.
QComboBox *editableCombo(QWidget *parent);
// Adds list items to an editable combo box without changing the text it shows.
void addKeepingText(QComboBox *c, const QStringList &items);

} // namespace engine
