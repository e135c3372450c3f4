// ZdKindStore (dictionary kind store): reads and writes the rows of a dictionary kind. Every name a person
// typed reaches the database as a bound parameter; table and column names come only from the kinds table.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "dictionary/zdkind.h"
#include "platform/db.h"
#include "shell/dbread.h"

namespace dictionary
{

// One row of a kind's list: the record's id and the shown values f1, f2 ... as text.
struct ZdRow {
    int id = 0;
    QStringList texts;

    QString key() const { return QLatin1Char('K') + QString::number(id); }
};

class ZdKindStore
{
  public:
    explicit ZdKindStore(platform::Db &db) : m_db(db) {}

    // The rows of the kind's list, in the order the rows were added.
    platform::DbResult rows(const ZdKind &kind, QList<ZdRow> *out);

    // Names a field with this label offers (table order); empty for a label without a drop-down.
    shell::Read<QStringList> comboItems(const QString &label);

    // Id of the parent row whose name is exactly name (the first one added when several share it); adds the
    // parent with only its name when there is none. Fails when the database refused.
    platform::DbResult resolve(const ZdLookup &lookup, const QString &name, int *id);

    struct Saved {
        bool ok = false;
        int id = 0;                // the row written
        QList<int> parents;        // per field: the parent id a lookup field resolved to, else 0
        platform::DbResult failed; // why, when ok is false: the failed step, or the row to change gone
    };
    // Writes the entry fields of a kind as one new row (adding) or into row id. Parents named in lookup
    // fields are found or created in the same transaction, so a refused write leaves the file unchanged.
    Saved save(const ZdKind &kind, bool adding, int id, const QStringList &texts);

    // How many conditions and lessons, placed or not, of all timetables name row id of the kind; -1 when
    // they could not be counted (the reason in *counted).
    int uses(const ZdKind &kind, int id, platform::DbResult *counted = nullptr);

    // Deletes row id of the kind. Rows of other kinds that refer to it are left as they are.
    platform::DbResult remove(const ZdKind &kind, int id);

  private:
    platform::Db &m_db;
};

} // namespace dictionary
