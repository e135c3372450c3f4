#include "conditions/djcheck.h"

#include "platform/prompter.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace conditions
{

namespace
{
DjCheckResult refuse(int page, DjField focus)
{
    return DjCheckResult{false, page, focus};
}

// An id text that does not hold a number counts as 0.
qint64 tagId(const QString &tag)
{
    bool ok = false;
    const qint64 v = shell::Trim(tag).toLongLong(&ok);
    return ok ? v : 0;
}
} // namespace

DjCheckResult checkenter(const DjCheckInput &in, DjCheckOutput &out, platform::Prompter &prompter)
{
    // 1. Classes.
    if (in.classItems.isEmpty()) {
        if (!prompter.ask(QStringLiteral("您尚未选择排课的班，您确定现在不需要选择班吗？")))
            return refuse(0, DjField::ClassName);
        out.bansTag.clear();
        out.bancTag.clear();
    } else {
        QList<int> ids;
        QStringList names;
        for (const QString &item : in.classItems) {
            ids << nameidId(item);
            names << nameidName(item);
        }
        out.bansTag = shell::IdList::text(ids);
        out.bancTag = joinNames(names);
    }

    // 2. Course; 3. the PE courses.
    const qint64 kid = tagId(in.courseTag);
    if (kid == 0) {
        prompter.warn(QStringLiteral("必须选择排课的课程名！"));
        return refuse(0, DjField::Course);
    }
    if (in.lxIndex == 2 && kid < engine::kPeCourseId) {
        prompter.warn(QStringLiteral("课程名只能是<体育男>或<体育女>！"));
        return refuse(0, DjField::Course);
    }

    // 4. Teacher (only the text is tested: a name that is no teacher's is kept as typed, so it must fit).
    // Blanks of any kind at its ends are no part of it (neither measured nor kept), and a text of blanks only
    // is no teacher.
    const QString teacher = shell::nameText(in.teacherText);
    if (teacher.isEmpty()) {
        if (!prompter.ask(QStringLiteral("您还没有指定上课的教师，您确定不要安排教师吗？")))
            return refuse(0, DjField::Teacher);
    }
    if (const QString tooLong = shell::nameTooLong(teacher); !tooLong.isEmpty()) {
        prompter.warn(tooLong);
        return refuse(0, DjField::Teacher);
    }
    out.teacherText = teacher;

    // 5. Area.
    if (tagId(in.areaTag) == 0) {
        prompter.warn(QStringLiteral("必须选择学生所在的区域！"));
        return refuse(0, DjField::Area);
    }

    // 6. A decomposed lesson has one length in one kind of week.
    QString p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = patternDigits(in.patternText[i]);
    if (in.djmode == 3 && p[0].size() + p[1].size() + p[2].size() != 1) {
        prompter.warn(QStringLiteral("分解后的条件，课时分布只能录入一个字符！"));
        return refuse(0, DjField::Pattern1);
    }

    // 7. Patterns present.
    if (p[0].isEmpty() && p[1].isEmpty() && p[2].isEmpty()) {
        prompter.warn(QStringLiteral("课时分布一定要输入！"));
        return refuse(0, DjField::Pattern1);
    }
    for (int i = 0; i < 3; ++i)
        out.patternTag[i] = p[i].isEmpty() ? QStringLiteral(" ") : p[i];

    // 8. Teaching weeks. They are read again from the text as it stands, so that a text the parser refused
    // when the field was left is never stored beside the weeks of an earlier text.
    const std::optional<QString> weekBits = parseWeeks(in.weeksText, in.weeks);
    if (!weekBits) {
        prompter.say(QStringLiteral("开课周情况输入错误！"), platform::Prompter::Critical);
        return refuse(0, DjField::Weeks);
    }
    out.weeksTag = *weekBits;
    if (!out.weeksTag.contains(QLatin1Char('1'))) {
        prompter.warn(QStringLiteral("开课周输入不正确！"));
        return refuse(0, DjField::Weeks);
    }

    // 9. Restriction codes.
    const RoomRestriction room = buildRoomsCode(in.roomMode, in.roomModeText, in.roomTicked);
    out.roomsCode = room.code;
    out.roomText = room.text;
    out.timesCode = buildTimesCode(in.timeMode, in.timeTicked);

    // 10. Code lengths.
    if (out.roomsCode.size() > 250 || out.timesCode.size() > 250) {
        prompter.warn(QStringLiteral("限定课室数量太多！"));
        return refuse(1, DjField::RoomTree);
    }

    // 11. Capacity of an "only at" time restriction.
    if (!capacityOk(out.timesCode, out.patternTag[0], out.patternTag[1], out.patternTag[2])) {
        prompter.warn(QStringLiteral("您限定的上课节数不足以容纳所有的课时!"));
        return refuse(1, DjField::TimeTree);
    }
    return DjCheckResult{true, 0, DjField::None};
}

} // namespace conditions
