// schoolks ("课时" search of the school): the school's period search: the classes, teachers or special rooms,
// optionally of one class or teacher group, that are busy or free at the asked periods, with the result
// column of each kind. The period text and the test against the placed lessons are the university's.
#pragma once

#include <QList>
#include <QString>

#include "reports/findkssearch.h"

namespace shell
{
struct AppState;
}

namespace school
{

// The one result column: "班名" or "姓名" half the list's width, "专用室" the whole width.
reports::KsColumn schoolKsColumn(int kslx);

// The entities of kind kslx (member: a class or teacher group's member list, empty: none; rooms are never
// filtered) with (ksmode 0) or without (ksmode 1) a placed lesson in the asked slots. Each item holds the
// name. With a group the entities come in name order, otherwise in table order. A failed read stops the
// search with its reason.
reports::KsResult schoolSearchks(const shell::AppState &st, const reports::KsSlots &ask, int kslx, int ksmode,
                                 const QString &member);

} // namespace school
