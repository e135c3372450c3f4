// nameditems: list and combo items that stand for a record. They show the record's name only; its id rides
// along as the item's data, and the forms hand the pair on as a nameid text where a logic unit takes one.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace conditions
{

// Appends an item showing name that carries id; returns it.
QListWidgetItem *addNamed(QListWidget *list, const QString &name, int id);
void addNamed(QComboBox *combo, const QString &name, int id);
// Appends one item per nameid text (name, 50 blanks, id).
void addNameids(QListWidget *list, const QStringList &nameids);
void addNameids(QComboBox *combo, const QStringList &nameids);

// The id an item carries (0 for none).
int namedId(const QListWidgetItem *item);
int namedId(const QComboBox *combo, int index);
// The item as a nameid text: its shown name and the id it carries.
QString nameidOf(const QListWidgetItem *item);
QString nameidOf(const QComboBox *combo, int index);

} // namespace conditions
