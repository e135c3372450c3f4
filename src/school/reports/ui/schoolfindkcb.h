// schoolfindkcb: the school's search dialog "查询报表": the university's dialog, narrowed for classes and
// teachers by a class or teacher group and for special rooms not at all.
#pragma once

#include "reports/ui/findkcb.h"
#include "school/reports/schoolfind.h"

namespace school
{

// The filter nodes are the groups of the kind with their member lists; the query is schoolFindQuery's.
const reports::findkcb::Variant &schoolFind();

} // namespace school
