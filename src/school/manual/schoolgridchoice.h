// SchoolGridChoice: what the school manual scheduling window shows: a class or a special room, by the key
// letter of the chosen tree node ("B" a class, "C" a special room) and its id.
#pragma once

#include <QString>

#include "shell/idlist.h"

namespace school
{

struct SchoolGridChoice {
    int curroom = 0; // class or special room id; 0 nothing chosen
    QString curnode; // kind letter and node text: "B<class name>" or "C<room name>"; empty nothing chosen

    bool isClass() const { return curnode.startsWith(QLatin1Char('B')); }
    bool isRoom() const { return curnode.startsWith(QLatin1Char('C')); }
    // The id framed as it stands in an id list: ":<id>:".
    QString framed() const { return shell::IdList::framed(curroom); }
};

} // namespace school
