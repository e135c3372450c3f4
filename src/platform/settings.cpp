#include "platform/settings.h"

#include <QDir>
#include <QSettings>

namespace platform
{

Settings::Settings(const QString &appTitle, const QString &file) : m_title(appTitle), m_file(file)
{
    open();
}

Settings::~Settings() = default;

void Settings::open()
{
    if (m_file.isEmpty())
        m_store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                              QStringLiteral("Zorvik"), m_title);
    else
        m_store = std::make_unique<QSettings>(m_file, QSettings::IniFormat);
}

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

bool Settings::contains(const QString &section, const QString &key) const
{
    return m_store->contains(section + QLatin1Char('/') + key);
}

bool Settings::sync()
{
    // QSettings keeps its first error for good: after one, a fresh QSettings over the same file (which still
    // holds what was set) tells whether this sync succeeds.
    if (m_store->status() != QSettings::NoError) open();
    m_store->sync();
    const QSettings::Status status = m_store->status();
    if (status == QSettings::NoError) {
        m_error.clear();
        return true;
    }
    const QString file = QDir::toNativeSeparators(m_store->fileName());
    m_error = status == QSettings::FormatError ? QStringLiteral("设置文件的格式有误：%1").arg(file)
                                               : QStringLiteral("无法读写设置文件：%1").arg(file);
    return false;
}

} // namespace platform
