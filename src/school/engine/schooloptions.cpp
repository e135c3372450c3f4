/*
 * Builds the school edition's option keys once, with their defaults, captions, sections and the
 * box kind each uses. From that table it derives the options form, adding a third page for the
 * temporary adjustment. The key lookups, the default lookups and the scheduler's own option read
 * all go through this table. The table's key order is the order in which the form's values are
 * loaded and saved.
 */
#include "school/engine/schooloptions.h"

#include "shell/kcbcomm.h"

namespace school
{

using shell::checkOption;
using shell::comboOption;
using shell::OptionBox;

namespace
{
using enum shell::CommonSection;
// The sections of the temporary-adjustment page, after the common ones.
enum { Adjusting = PrintingSection + 1, Notices };
} // namespace

// The lambda runs once, on the first call, because the table is a function-local static. Every
// later call returns the same object.
const shell::OptionTable &schoolOptionTable()
{
    // Keys are appended in this order: scheduling, the shared cell-display keys, printing, then
    // the two temporary-adjustment sections. That order is the order the options form loads and
    // saves them.
    static const shell::OptionTable table = [] {
        QList<shell::OptionKey> keys = {
            // scheduling page: one column of boxes over the rule list
            checkOption("AutoRule1", "0", "教师任教多个班，尽量进度一致性。", AutoSection, 0, 0),
            checkOption("AutoRule2", "0", "各课程分布尽量均匀。", AutoSection, 1, 0),
            checkOption("UseRule", "0", "使用自定义规则：", AutoSection, 3, 0),
            checkOption("MoreADay", "0", "同一班的同一门课允许一天内上多次。", AutoSection, 2, 0),
            checkOption("ManDialog", "1", "总显示排课成功或不成功的对话框。", ByHandSection, 0, 0),
            checkOption("ManAni", "1", "动画显示对调过程。", ByHandSection, 1, 0),
            checkOption("ClearPrePk", "0", "清除排课结果时，连同手工预排的课也清除。", OtherSection, 0, 0),
            comboOption("TykNum", "0", "操场可同时上体育课的班数：", OtherSection, 1, 0, shell::countItems(),
                        OptionBox::TykNum, shell::OptionShow::Count),
        };
        // The shared report cell keys sit between the scheduling and printing keys. They are built
        // from the caption passed here.
        keys << shell::cellOptions("显示专用室");
        keys << checkOption("zbmerge", "1", "总表中合并相同项", PrintingSection, 1, 0)
             << comboOption("zkcbrecs", "5", "总课表每页显示的记录数：", PrintingSection, 0, 0,
                            shell::numberItems(5, 20), OptionBox::Zkcbrecs)
             << comboOption("zkjb", "√", "总课简表标识符：", PrintingSection, 1, 1, shell::markerItems(),
                            OptionBox::Zkjb)
             // the reports use 9 below 8 and 40 above 40
             << comboOption("kbfontsize", "9", "字体大小：", PrintingSection, 0, 1, shell::numberItems(8, 40),
                            OptionBox::None, shell::OptionShow::FontSize)
             // temporary adjustment page
             << checkOption("TempPrePk", "0", "手工预排课不允许临时调动。", Adjusting, 0, 0)
             // the adjustment itself reads it with default 0
             << checkOption("TempAnimo", "1", "动画显示调课过程。", Adjusting, 1, 0)
             << checkOption("TempSavTem", "1", "保存临时调课表，直到清除临时调课表。", Adjusting, 2, 0)
             << checkOption("TemDanRed", "1", "用红色表示调动过的课。", Notices, 0, 0)
             << checkOption("TemDanAll", "0", "调课单只显示调动过的课，其他没有调动的课不显示。", Notices, 1,
                            0)
             << checkOption("TemDanLine", "1", "在调课前后的位置之间画上一条线。", Notices, 2, 0);
        return shell::OptionTable(keys);
    }();
    return table;
}

const shell::OptionForm &schoolOptionForm()
{
    static const shell::OptionForm form = [] {
        // Starts from the common form over this table, then appends the third page and its two
        // sections, both on page 2 (zero-based).
        shell::OptionForm f = shell::commonOptionForm(schoolOptionTable(), "专用室");
        f.pages << QStringLiteral("临时调课");
        f.sections << shell::OptionSection{2, QStringLiteral("选项")}
                   << shell::OptionSection{2, QStringLiteral("调课通知单")};
        // The school's course list has no pseudo-course for every PE lesson.
        f.peCourse = false;
        f.plainWindows = true;
        return f;
    }();
    return form;
}

const QList<shell::OptionKey> &schoolOptionKeys()
{
    return schoolOptionTable().keys();
}

QString schoolOptionDefault(const QString &key)
{
    return schoolOptionTable().formDefault(key);
}

bool isSchoolOptionKey(const QString &key)
{
    return schoolOptionTable().contains(key);
}

QString schoolOption(const platform::Settings &settings, const QString &key)
{
    // An unknown key gets the empty default from schoolOptionDefault.
    return shell::option(settings, key, schoolOptionDefault(key));
}

SchoolSchedOptions SchoolSchedOptions::read(const platform::Settings &settings)
{
    // Here every missing key reads as "0", not as the form's default. This matches the form
    // defaults for the five keys read below.
    auto val = [&](const char *key) {
        return shell::Val(shell::option(settings, QString::fromLatin1(key), QStringLiteral("0")));
    };
    SchoolSchedOptions o;
    // Only a stored value of exactly 1 switches a rule on. A greyed box stored as 2 reads as off:
    // "2" gives autoRule1 0.
    o.autoRule1 = val("AutoRule1") == 1 ? 1 : 0;
    o.autoRule2 = val("AutoRule2") == 1 ? 1 : 0;
    o.useRule = val("UseRule") == 1 ? 1 : 0;
    o.tykNum = shell::ValInt(shell::option(settings, QStringLiteral("TykNum"), QStringLiteral("0")));
    // This test is the reverse of the rules above: anything but 0 allows more than one a day, so a
    // stored "2" gives moreADay 1.
    o.moreADay = val("MoreADay") == 0 ? 0 : 1;
    return o;
}

} // namespace school
