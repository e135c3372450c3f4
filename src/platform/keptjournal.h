// KeptJournal: a connection keeps its rollback journal file between commits while it lives.
#pragma once

#include "platform/db.h"

namespace platform
{

// While it lives, the connection keeps its rollback journal file from one transaction to the next
// (journal mode "persist": a commit clears the file's header) instead of making, syncing and deleting the
// file at every commit, which costs the file system more than the pages the commit writes when it commits
// often. At its end the connection goes back to deleting the file at every commit, and deletes it now. A
// connection with another journal (none, in memory), or one whose mode cannot change, is left as it is.
class KeptJournal
{
  public:
    explicit KeptJournal(Db &db);
    ~KeptJournal();
    KeptJournal(const KeptJournal &) = delete;
    KeptJournal &operator=(const KeptJournal &) = delete;

  private:
    Db &m_db;
    bool m_kept = false;
};

} // namespace platform
