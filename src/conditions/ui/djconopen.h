// Opens the condition form modally, as the condition list and manual scheduling call it.
#pragma once

class QWidget;

namespace shell
{
struct AppState;
}

namespace conditions
{

class ConditionListSink;

// djmode 1 add, 2 change condition djid, 3 change lesson djid, 4 view lesson djid. djfrom (for lessons):
// 1 the condition list's lesson list, 0 manual scheduling. conditionSink receives new and changed
// conditions, lessonSink the changed lesson; either may be null.
void openConditionForm(shell::AppState &st, QWidget *parent, int djmode, int djid, int djfrom,
                       ConditionListSink *conditionSink, ConditionListSink *lessonSink);

} // namespace conditions
