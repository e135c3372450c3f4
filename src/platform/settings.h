// Settings: the per-user settings store, read and written as strings by application title, section and key.
#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace platform
{

class Settings
{
  public:
    // appTitle names the store. With an empty file the platform's per-user store is used; tests pass a file.
    explicit Settings(const QString &appTitle, const QString &file = QString());
    ~Settings();

    QString get(const QString &section, const QString &key, const QString &defaultValue) const;
    void set(const QString &section, const QString &key, const QString &value);
    void remove(const QString &section, const QString &key);
    void sync();

    const QString &appTitle() const { return m_title; }

  private:
    QString m_title;
    std::unique_ptr<QSettings> m_store;
};

} // namespace platform
