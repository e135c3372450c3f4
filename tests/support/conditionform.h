// A condition added as the condition form of either program adds it, for the tests of what a condition's
// save meets in both programs.
#pragma once

#include "conditions/djcodes.h"
#include "conditions/djstore.h"
#include "school/dictionary/schooldj.h"
#include "school/engine/schoolsplit.h"
#include "support/tempprogram.h"

namespace testing
{

// A condition of one class, two lessons a week, as the program's condition form adds it.
inline bool addConditionByForm(TempProgram &p, bool school, int c)
{
    if (school) {
        school::DjInput in;
        in.classItems = {conditions::nameidItem(QStringLiteral("班%1").arg(c), c)};
        in.courseIndex = 0;
        in.courseItem = conditions::nameidItem(QStringLiteral("语文"), 1);
        in.teacherItem = QStringLiteral("<无>");
        school::DjValues v{{QStringLiteral("11"), QStringLiteral(" "), QStringLiteral(" ")},
                           QStringLiteral("C"),
                           QStringLiteral("A"),
                           QString()};
        return school::djAdd(p.st, in, v, nullptr,
                             [](shell::AppState &s, int conaid) { return school::splitcona(s, conaid); });
    }
    conditions::DjSaveValues v;
    v.bansTag = QStringLiteral(":%1:").arg(c);
    v.bancTag = QStringLiteral("班%1").arg(c);
    v.courseTag = QStringLiteral("1");
    v.courseText = QStringLiteral("语文");
    v.patternTag[0] = QStringLiteral("11");
    v.patternTag[1] = v.patternTag[2] = QStringLiteral(" ");
    v.roomsCode = QStringLiteral("D");
    v.timesCode = QStringLiteral("C");
    return conditions::addConditions(p.st, v, nullptr);
}

} // namespace testing
