// schoolkinds: the six dictionary kinds of the school program (class groups, classes, teachers, teacher
// groups, courses, special rooms), as a table of data for the shared dictionary window.
#pragma once

#include <QList>
#include <QString>

#include "dictionary/zdkind.h"

namespace school
{

// The kinds in the order of the kind list; each is kept by its name alone.
const QList<dictionary::ZdKind> &zdkinds();

// The kind of group a kind's rows are (1 class groups, 2 teacher groups), 0 for the other kinds. The caption
// is compared without surrounding blanks.
int groupKind(const QString &caption);

} // namespace school
