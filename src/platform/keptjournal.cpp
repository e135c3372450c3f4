/*
 * Lets a connection keep its rollback journal file between commits while this object lives,
 * switching only from delete mode and restoring delete mode afterwards.
 */
#include "platform/keptjournal.h"

namespace platform
{

KeptJournal::KeptJournal(Db &db) : m_db(db)
{
    static const QString deleted = QStringLiteral("delete"), kept = QStringLiteral("persist");
    // Only a connection in delete mode is changed; any other mode leaves m_kept false, so the
    // destructor does nothing.
    if (db.scalar(QStringLiteral("pragma journal_mode")).toString() != deleted) return;
    // m_kept is set only if the connection reports the new mode back, so a refused change is never
    // undone later.
    m_kept = db.scalar(QStringLiteral("pragma journal_mode=") + kept).toString() == kept;
}

KeptJournal::~KeptJournal()
{
    if (m_kept) m_db.scalar(QStringLiteral("pragma journal_mode=delete"));
}

} // namespace platform
