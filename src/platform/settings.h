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
    bool contains(const QString &section, const QString &key) const;
    // Writes what was set to the store; false when the store could not be written or read, with the reason
    // in errorText(). What could not be written stays set here, so a later sync tries again.
    bool sync();
    const QString &errorText() const { return m_error; }

    const QString &appTitle() const { return m_title; }

  private:
    void open();

    QString m_title;
    QString m_file;
    QString m_error;
    std::unique_ptr<QSettings> m_store;
};

} // namespace platform
