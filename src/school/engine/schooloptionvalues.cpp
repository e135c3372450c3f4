/*
 * Converts between stored option text and the texts and states the school options form shows. The
 * four combo keys are handled one by one, and every other key is treated as a check box. Both load
 * and save walk the table's key list in its order.
 */
#include "schooloptionvalues.h"

#include "kcbcomm.h"
#include "options.h"
#include "optionvalues.h"
#include "schooloptions.h"

namespace school
{

namespace
{
const QString kTykNum = QStringLiteral("TykNum");
const QString kZkcbrecs = QStringLiteral("zkcbrecs");
const QString kZkjb = QStringLiteral("zkjb");
const QString kFontSize = QStringLiteral("kbfontsize");
} // namespace

bool isSchoolCheckOption(const QString &key)
{
    // A key the school edition does not know is never a check option, even though it is not a
    // combo key either.
    const bool combo = key == kTykNum || key == kZkcbrecs || key == kZkjb || key == kFontSize;
    return !combo && isSchoolOptionKey(key);
}

QString fontSizeShown(const QString &stored)
{
    // Bounds are tested on the numeric value, but in-range text is returned untouched. For
    // example, "7" shows as "8", "45" as "40", and "8.0" stays "8.0".
    const double v = shell::Val(stored);
    if (v < 8) return QStringLiteral("8");
    if (v > 40) return QStringLiteral("40");
    return stored;
}

SchoolOptionValues SchoolOptionValues::load(const platform::Settings &settings)
{
    SchoolOptionValues v;
    for (const shell::OptionKey &o : schoolOptionKeys()) {
        const QString stored = shell::option(settings, o.key, o.formDefault);
        // Each combo key keeps its own text, with the PE count converted for display. Every
        // remaining key becomes a check-box state.
        if (o.key == kTykNum)
            v.tykNum = engine::tykNumShown(stored);
        else if (o.key == kZkcbrecs)
            v.zkcbrecs = stored;
        else if (o.key == kZkjb)
            v.zkjb = stored;
        else if (o.key == kFontSize)
            v.kbfontsize = fontSizeShown(stored);
        else
            v.checks.insert(o.key, engine::checkValue(stored));
    }
    return v;
}

void SchoolOptionValues::save(platform::Settings &settings) const
{
    // A check key missing from checks is written as "0", because QHash::value returns 0 for an
    // absent key.
    for (const shell::OptionKey &o : schoolOptionKeys()) {
        QString value;
        if (o.key == kTykNum)
            value = engine::tykNumStored(tykNum);
        else if (o.key == kZkcbrecs)
            value = zkcbrecs;
        else if (o.key == kZkjb)
            value = zkjb;
        else if (o.key == kFontSize)
            value = kbfontsize;
        else
            value = QString::number(checks.value(o.key));
        shell::setOption(settings, o.key, value);
    }
    // Flushes the written keys to the store at once.
    settings.sync();
}

} // namespace school
