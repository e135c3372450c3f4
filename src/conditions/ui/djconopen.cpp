#include "conditions/ui/djconopen.h"

#include <QApplication>

#include "conditions/ui/frmdjcon.h"
#include "shell/appstate.h"

namespace conditions
{

namespace
{
// The department the course and teacher trees open at outlives each showing of the form.
int g_curxbid = 0;
} // namespace

void openConditionForm(shell::AppState &st, QWidget *parent, int djmode, int djid, int djfrom,
                       ConditionListSink *conditionSink, ConditionListSink *lessonSink)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmdjcon form(st, parent);
    form.djmode = djmode;
    form.djid = djid;
    form.djfrom = djfrom;
    form.curxbid = g_curxbid;
    form.conditionSink = conditionSink;
    form.lessonSink = lessonSink;
    // A form whose dictionary or stored row could not be read has said so and is not shown.
    if (form.Form_Load()) form.exec();
    g_curxbid = form.curxbid;
}

} // namespace conditions
