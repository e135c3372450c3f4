#include "options.h"

#include <QHash>

#include "kcbcomm.h"

namespace shell {

namespace {
const QString kSection = QStringLiteral("Option");

const QHash<QString, QString> &defaults()
{
    static const QHash<QString, QString> d = {
        {QStringLiteral("ClearPrePk"), QStringLiteral("0")},
        {QStringLiteral("Near"), QStringLiteral("0")},
    };
    return d;
}
} // namespace

QString optionDefault(const QString &key) { return defaults().value(key); }

QString option(const platform::Settings &settings, const QString &key)
{
    return settings.get(kSection, key, optionDefault(key));
}

QString option(const platform::Settings &settings, const QString &key, const QString &readerDefault)
{
    return settings.get(kSection, key, readerDefault);
}

int optionInt(const platform::Settings &settings, const QString &key) { return ValInt(option(settings, key)); }

void setOption(platform::Settings &settings, const QString &key, const QString &value)
{
    settings.set(kSection, key, value);
}

} // namespace shell
