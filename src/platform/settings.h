// Settings: the per-user settings store, read and written as strings by application title, section and key.
// The store is a file in the settings' own INI format; it is written whole through the checked write
// (filewrite), so that a write that fails, on a full disk or otherwise, leaves the older file as it was and
// is told with its reason.
#pragma once

#include <QMap>
#include <QString>
#include <optional>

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
    // Writes what was set or removed since the last sync into the store's file, over what the file holds
    // now (another program's changes stay); nothing is written when nothing changed. False when the file
    // could not be read or written, with the reason in errorText() ("无法写入文件 <path>：<reason>"); the
    // older file then stays as it was, and what could not be written stays set here, so that a later sync
    // tries again. Nothing is written unless sync is called.
    bool sync();
    // Something was set or removed that no sync has written yet.
    bool changed() const { return !m_changes.isEmpty(); }
    const QString &errorText() const { return m_error; }

    const QString &appTitle() const { return m_title; }

  private:
    QString m_title;
    QString m_file;
    QString m_error;
    // "section/key" to its value, as the file held at the last read or write.
    QMap<QString, QString> m_stored;
    // Set (a value) or removed (none) since.
    QMap<QString, std::optional<QString>> m_changes;
};

// The bytes of an INI file in the settings' format holding values ("section/key" to value), as the settings
// reader reads them back.
QByteArray iniBytes(const QMap<QString, QString> &values);

} // namespace platform
