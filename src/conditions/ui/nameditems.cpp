/*
 * Keeps each record's id under Qt::UserRole beside the shown name on list and combo items. On the
 * way in, nameid texts are split with nameidName and nameidId; on the way out, name and id are
 * joined again with nameidItem.
 */
#include "conditions/ui/nameditems.h"

#include <QComboBox>
#include <QListWidget>

#include "conditions/djcodes.h"

namespace conditions
{

namespace
{
// List items and combo items use this same role, so namedId reads both kinds the same way.
constexpr int IdRole = Qt::UserRole;
}

QListWidgetItem *addNamed(QListWidget *list, const QString &name, int id)
{
    auto *item = new QListWidgetItem(name, list);
    item->setData(IdRole, id);
    return item;
}

void addNamed(QComboBox *combo, const QString &name, int id)
{
    combo->addItem(name, id);
}

void addNameids(QListWidget *list, const QStringList &nameids)
{
    for (const QString &t : nameids)
        addNamed(list, nameidName(t), nameidId(t));
}

void addNameids(QComboBox *combo, const QStringList &nameids)
{
    for (const QString &t : nameids)
        addNamed(combo, nameidName(t), nameidId(t));
}

int namedId(const QListWidgetItem *item)
{
    return item ? item->data(IdRole).toInt() : 0;
}

int namedId(const QComboBox *combo, int index)
{
    // An index outside the combo, such as -1 when nothing is chosen, gives 0 instead of reading
    // past the items.
    return index >= 0 && index < combo->count() ? combo->itemData(index, IdRole).toInt() : 0;
}

QString nameidOf(const QListWidgetItem *item)
{
    return item ? nameidItem(item->text(), namedId(item)) : QString();
}

QString nameidOf(const QComboBox *combo, int index)
{
    // An out-of-range index yields an empty name with id 0.
    return nameidItem(index >= 0 && index < combo->count() ? combo->itemText(index) : QString(),
                      namedId(combo, index));
}

} // namespace conditions
