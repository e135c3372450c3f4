// dwitem ("单位" item): the text of an entry of the timetable view's lists (display name, 160 blanks, the
// id), the readings of its name and id, and the entries of the dictionary by kind.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "shell/dbread.h"

namespace shell
{
struct AppState;
}

namespace reports
{

// name + 160 blanks + id in decimal.
QString dwitem(const QString &name, int id);
// The number in the last 20 characters of an entry (0 when there is none).
int dwitemId(const QString &text);
// The first 100 characters of an entry without surrounding blanks.
QString dwitemName(const QString &text);

// The query of every class, teacher or room of kind lb (0, 1, any other) in name order: columns id and name.
QString entitiesQuery(int lb);

// The entries of the dictionary of kind lb (0 classes, 1 teachers, any other rooms), ordered by name; rooms
// show their seats (101[60座]) unless seats is false; the reason when the dictionary cannot be read.
shell::Read<QStringList> refreshdw(const shell::AppState &st, int lb, bool seats = true);

// The lead of the message of lists that could not be read.
inline QString listsReadFailed()
{
    return QStringLiteral("读取班别、教师和课室的名单失败，没有列出：");
}

// Kind label of a tab: "班别", "教师" or "课室" (0, 1, 2).
QString kindLabel(int lb);

} // namespace reports
