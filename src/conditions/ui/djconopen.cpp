#include "djconopen.h"

#include "appstate.h"

namespace conditions {

void openConditionForm(shell::AppState &st, QWidget *parent, int djmode, int djid, int djfrom,
                       ConditionListSink *conditionSink, ConditionListSink *lessonSink)
{
    (void)parent;
    (void)djmode;
    (void)djid;
    (void)djfrom;
    (void)conditionSink;
    (void)lessonSink;
    st.warn(QStringLiteral("登记条件窗口尚未提供。"));
}

} // namespace conditions
