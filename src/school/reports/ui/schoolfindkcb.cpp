/*
 * Supplies one shared search variant whose filter nodes come from schoolFindNodes and whose query
 * passes its arguments to schoolFindQuery.
 */
#include "school/reports/ui/schoolfindkcb.h"

#include "school/reports/schoolfind.h"

namespace school
{

const reports::findkcb::Variant &schoolFind()
{
    static const reports::findkcb::Variant v{schoolFindNodes,
                                             [](int lb, const QString &typed, const QVariant &filter) {
                                                 // The school query takes the filter as text.
                                                 return schoolFindQuery(lb, typed, filter.toString());
                                             }};
    return v;
}

} // namespace school
