// ZdzGroups ("字典组" groups): what the group member editor holds and does apart from its widgets: the
// groups and candidates of a kind of group, the group shown with its kept member list, and the adding and
// removing of members, written at once.
#pragma once

#include <QString>
#include <QStringList>

#include "shell/dbread.h"
#include "shell/idlist.h"

namespace shell
{
struct AppState;
} // namespace shell

namespace school
{

// The nameid items of a query whose first column is the id and second the name, the name cleaned by clean;
// what was read and how the read went.
shell::Read<QStringList> readNameids(platform::Db &db, const QString &sql, QString (*clean)(const QString &));

class ZdzGroups
{
  public:
    // zulx: 1 class groups (members are classes), 2 teacher groups (members are teachers).
    ZdzGroups(platform::Db &db, int zulx) : m_db(db), m_zulx(zulx) {}

    int zulx() const { return m_zulx; }
    QString caption() const;

    // The groups and every candidate member, by name; nameid items.
    shell::Read<QStringList> groupItems() const;
    shell::Read<QStringList> candidateItems() const;

    // Shows group id: its members by name (nameid items; ids of deleted rows are not shown). Id 0 chooses
    // no group and leaves everything else as it was. A group whose members could not be read is not
    // chosen: the group shown before and its kept list stay, so nothing is written over members unread.
    shell::Read<QStringList> choose(int id);
    int curzuid() const { return m_curzuid; }
    // The member list of the group shown, as stored; ":" while it holds none.
    const QString &kept() const { return m_kept; }

    enum Result { Refused, Failed, Stored };
    // Adds the selected candidates (nameid items in list order) that are no members yet; appended receives
    // them for the member list. The list is written at once, also when nothing changed. What refuses or
    // fails is told through st.
    Result add(const QStringList &selected, QStringList *appended, const shell::AppState &st);
    // Removes the selected members (nameid items) and writes the list.
    Result remove(const QStringList &selected, const shell::AppState &st);

    // The member list as the editor stores it: the ids (IdList) in the order they were added, ":" for none.
    static QString stored(const shell::IdList &members);

  private:
    bool store(const QString &member, const shell::AppState &st);
    bool check(const QStringList &selected, const QString &word, const shell::AppState &st) const;

    platform::Db &m_db;
    int m_zulx;
    int m_curzuid = 0;
    QString m_kept = QStringLiteral(":");
};

} // namespace school
