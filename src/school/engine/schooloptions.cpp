#include "schooloptions.h"

#include <QHash>

#include "kcbcomm.h"

namespace school
{

namespace
{
shell::OptionKey k(const char *key, const char *formDefault)
{
    return {QString::fromUtf8(key), QString::fromUtf8(formDefault)};
}

const QHash<QString, QString> &defaults()
{
    static const QHash<QString, QString> d = [] {
        QHash<QString, QString> h;
        for (const shell::OptionKey &o : schoolOptionKeys())
            h.insert(o.key, o.formDefault);
        return h;
    }();
    return d;
}
} // namespace

const QList<shell::OptionKey> &schoolOptionKeys()
{
    static const QList<shell::OptionKey> keys = {
        // scheduling page
        k("AutoRule1", "0"),  // a teacher of several classes keeps them at the same pace
        k("AutoRule2", "0"),  // spread each course's lessons over the week
        k("UseRule", "0"),    // apply the custom rules of table rule
        k("MoreADay", "0"),   // a class may have a course more than once a day
        k("ManDialog", "1"),  // report the result of every placement by hand
        k("ManAni", "1"),     // animate a swap of two cells
        k("ClearPrePk", "0"), // clearing the scheduling also deletes fixed lessons
        k("TykNum", "0"),     // PE lessons of one course starting together, 0 = no limit
        // reports page: single timetables of classes, teachers, special rooms
        k("kcbbanlesson", "1"), k("kcbbanjs", "1"), k("kcbbanroom", "1"), k("kcbjslesson", "1"),
        k("kcbjsban", "1"), k("kcbjsroom", "1"), k("kcbroomlesson", "1"), k("kcbroomban", "1"),
        k("kcbroomjs", "1"),
        // master timetables of classes, teachers, special rooms
        k("zkcbbanlesson", "1"), k("zkcbbanjs", "1"), k("zkcbbanroom", "1"), k("zkcbjslesson", "1"),
        k("zkcbjsban", "1"), k("zkcbjsroom", "1"), k("zkcbroomlesson", "1"), k("zkcbroomban", "1"),
        k("zkcbroomjs", "1"),
        k("zbmerge", "1"),    // merge equal neighbouring cells of the printed master timetable
        k("zkcbrecs", "5"),   // rows per printed master-table page
        k("zkjb", "√"),       // mark of an occupied cell in the simplified master table
        k("kbfontsize", "9"), // font size of timetable cells
        // temporary adjustment page
        k("TempPrePk", "0"),  // fixed lessons cannot be moved
        k("TempAnimo", "1"),  // animate a move (the adjustment itself reads it with default 0)
        k("TempSavTem", "1"), // keep the temporary timetable until it is cleared
        k("TemDanRed", "1"),  // moved lessons in red on the swap notices
        k("TemDanAll", "0"),  // swap notices show only the moved lessons
        k("TemDanLine", "1"), // a line between the old and the new position on the notices
    };
    return keys;
}

QString schoolOptionDefault(const QString &key)
{
    return defaults().value(key);
}

bool isSchoolOptionKey(const QString &key)
{
    return defaults().contains(key);
}

QString schoolOption(const platform::Settings &settings, const QString &key)
{
    return shell::option(settings, key, schoolOptionDefault(key));
}

SchoolSchedOptions SchoolSchedOptions::read(const platform::Settings &settings)
{
    auto val = [&](const char *key) {
        return shell::Val(shell::option(settings, QString::fromLatin1(key), QStringLiteral("0")));
    };
    SchoolSchedOptions o;
    o.autoRule1 = val("AutoRule1") == 1 ? 1 : 0;
    o.autoRule2 = val("AutoRule2") == 1 ? 1 : 0;
    o.useRule = val("UseRule") == 1 ? 1 : 0;
    o.tykNum = shell::ValInt(shell::option(settings, QStringLiteral("TykNum"), QStringLiteral("0")));
    o.moreADay = val("MoreADay") == 0 ? 0 : 1;
    return o;
}

} // namespace school
