#include "settings.h"

#include <QSettings>

namespace platform
{

Settings::Settings(const QString &appTitle, const QString &file) : m_title(appTitle)
{
    if (file.isEmpty())
        m_store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                              QStringLiteral("Zorvik"), appTitle);
    else
        m_store = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

Settings::~Settings() = default;

QString Settings::get(const QString &section, const QString &key, const QString &defaultValue) const
{
    return m_store->value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void Settings::set(const QString &section, const QString &key, const QString &value)
{
    m_store->setValue(section + QLatin1Char('/') + key, value);
}

void Settings::remove(const QString &section, const QString &key)
{
    m_store->remove(section + QLatin1Char('/') + key);
}

void Settings::sync()
{
    m_store->sync();
}

} // namespace platform
