#include "options.h"

#include <QHash>
#include <QtDebug>

#include "kcbcomm.h"

namespace shell
{

namespace
{
const QString kSection = QStringLiteral("Option");

OptionKey k(const char *key, const char *formDefault)
{
    return {QString::fromUtf8(key), QString::fromUtf8(formDefault)};
}

const QHash<QString, QString> &defaults()
{
    static const QHash<QString, QString> d = [] {
        QHash<QString, QString> h;
        for (const OptionKey &o : optionKeys())
            h.insert(o.key, o.formDefault);
        return h;
    }();
    return d;
}

QString registeredDefault(const QString &key)
{
    const auto it = defaults().constFind(key);
    if (it != defaults().constEnd()) return it.value();
    qWarning("option key %s is not registered", qPrintable(key));
    return QString();
}
} // namespace

const QList<OptionKey> &optionKeys()
{
    // The options form reads and writes the keys in this order; a failed write stops the keys after it.
    static const QList<OptionKey> keys = {
        // scheduling page
        k("AutoRule1", "0"),   // keep a teacher's classes at the same pace (stored only)
        k("AutoRule2", "0"),   // spread each course's lessons over the week
        k("UseRule", "0"),     // apply the custom rules of table rule
        k("ManDialog", "1"),   // report the result of every placement by hand
        k("ClearPrePk", "0"),  // clearing the scheduling also deletes fixed lessons
        k("TastWeeks", "0"),   // the task book shows first and last week
        k("TykNight", "1"),    // no PE lesson in the evening
        k("NotNight", "1"),    // no lesson at all in the evening
        k("SckAfterJsk", "1"), // practical lesson after the lecture (the scheduler's own default is 0)
        k("Near", "1"),        // a room must lie in the lesson's area
        k("MoreADay", "0"),    // a class may have a course more than once a day
        k("TykNum", "0"),      // PE lessons of one course starting together, 0 = no limit
        // reports page: single timetables of classes, teachers, rooms
        k("kcbbanlesson", "1"), k("kcbbanjs", "1"), k("kcbbanroom", "1"), k("kcbjslesson", "1"),
        k("kcbjsban", "1"), k("kcbjsroom", "1"), k("kcbroomlesson", "1"), k("kcbroomban", "1"),
        k("kcbroomjs", "1"),
        // master timetables of classes, teachers, rooms
        k("zkcbbanlesson", "1"), k("zkcbbanjs", "1"), k("zkcbbanroom", "1"), k("zkcbjslesson", "1"),
        k("zkcbjsban", "1"), k("zkcbjsroom", "1"), k("zkcbroomlesson", "1"), k("zkcbroomban", "1"),
        k("zkcbroomjs", "1"),
        // master-table printing and week texts
        k("iLineHeight", "0"),                     // printed master-table rows take LineHeight
        k("LineHeight", "400"), k("kcbweek", "0"), // timetable cells also show first and last week
        k("zkcbrecs", "10"),                       // rows per printed master-table page
        k("zkjb", "√"),                            // mark of an occupied cell in the simplified master table
    };
    return keys;
}

QString optionDefault(const QString &key)
{
    return defaults().value(key);
}

bool isOptionKey(const QString &key)
{
    return defaults().contains(key);
}

QString option(const platform::Settings &settings, const QString &key)
{
    return settings.get(kSection, key, registeredDefault(key));
}

QString option(const platform::Settings &settings, const QString &key, const QString &readerDefault)
{
    return settings.get(kSection, key, readerDefault);
}

int optionInt(const platform::Settings &settings, const QString &key)
{
    return ValInt(option(settings, key));
}

void setOption(platform::Settings &settings, const QString &key, const QString &value)
{
    settings.set(kSection, key, value);
}

} // namespace shell
