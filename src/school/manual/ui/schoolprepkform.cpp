#include "school/manual/ui/schoolprepkform.h"

#include <QComboBox>
#include <QLabel>

#include "manual/ui/frmprepk.h"
#include "school/manual/schoolprepk.h"

namespace school
{

void schoolPrepkForm(manual::frmprepk &dlg, shell::AppState &st)
{
    dlg.Label1[0]->setText(QStringLiteral("班别组："));
    dlg.Label1[1]->setText(QStringLiteral("组成员列表："));
    // School lessons of a fixed cell are held in the class's own room.
    dlg.Label1[4]->hide();
    dlg.Combo4->hide();
    dlg.classesOf = [&st](int xbid) { return schoolPrepkClasses(st, xbid); };
    dlg.lessonsOf = [&st](int banid, QList<manual::ClassLesson> &out) {
        return schoolClassLessons(st, banid, out);
    };
}

} // namespace school
