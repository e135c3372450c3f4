// schoolmantree: the tree of school manual scheduling: the class groups with their classes, the classes of
// no group under "未分组", and the special rooms under "专用室".
#pragma once

#include <QList>

#include "manual/roomtree.h"
#include "shell/dbread.h"

namespace shell
{
struct AppState;
}

namespace school
{

// The groups by name ("A<xbid>"), each with its member classes by name ("B<banid>TTTTTTTTTT<n>", n counting
// the nodes before it from 1), then "未分组" ("AU") when a class is in no group, then "专用室" ("AZ") with
// the special rooms ("C<roomid>"). A tree that cannot be read whole hands back the reason.
shell::Read<QList<manual::RoomNode>> schoolManTree(const shell::AppState &st);

} // namespace school
