// Settings: the per-user settings store, read and written as strings by application title, section and key.
// The store is a file in the INI form of Qt's settings class. Qt's settings class reads it; it is written
// whole by the store's own writer through the checked write (filewrite), not by Qt's, because Qt's writer
// does not look at the result of forcing the file onto the disk: a save that failed there would be reported
// as done. So a write that fails, on a full disk or otherwise, leaves the older file as it was and is told
// with its reason. Every save reads the file, puts this store's changes over it and writes it, holding the
// lock file <file>.lock as Qt's settings class holds it (QLockFile), so that two programs of the system
// saving at once, or one saving through Qt's settings class, keep each other's values. Nothing in the lock's
// place is waited on without end: a link is removed, a folder or anything else that is no file fails the
// save at once, a lock file no program holds is taken over or, when this user may not remove it, fails the
// save at once with what it is, and one still held once the wait for another program's save has ended fails
// it with whose it is. The wait, from the first look at the lock to Qt's sync of the lock file it makes, is
// given up at once by a stop.
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform
{

struct SaveWaits;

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
    // tries again. Nothing is written unless sync is called. The save runs off the window's thread, in the
    // program's window of long work (saveAside), where the clerk may stop it: then stopped(), with nothing
    // in errorText() and the older file as it was. What is set or removed in the window's turns meanwhile
    // stays to be saved unless the file holds it once the save is back.
    bool sync();
    // The clerk stopped the last sync: nothing was written, and nothing is to be told.
    bool stopped() const { return m_stopped; }
    // Something was set or removed that no sync has written yet.
    bool changed() const { return !m_changes.isEmpty(); }
    const QString &errorText() const { return m_error; }
    // Why the store's file could not be read when the store was opened (no right to read it, a folder, a
    // pipe or anything else that is no file in its place, which is not opened, lines Qt's settings class
    // cannot read); empty when it was read or is not there yet. Such a file is never written over by this
    // store: the program goes on with the defaults, and sync() fails with this reason.
    const QString &unreadable() const { return m_unreadable; }

    const QString &appTitle() const { return m_title; }
    const QString &fileName() const { return m_file; }

    // The tries the saves of this program have made at a store's lock file, one a few milliseconds after the
    // other while another program's save holds it (tests count them).
    static int lockTries();

  private:
    // Set (a value) or removed (none), by "section/key".
    using Changes = QMap<QString, std::optional<QString>>;
    // The file, as last read or written, holds value at key (none: not key).
    bool stores(const QString &key, const std::optional<QString> &value) const;
    // Sets (value) or removes (none) key.
    void change(const QString &key, const std::optional<QString> &value);
    // sync's save of changes, on the thread saveAside runs it on: under the lock, over what the file holds,
    // all of which it puts in *values. False with the reason in *error, or when the clerk stopped it.
    bool save(const Changes &changes, const SaveWaits &waits, QMap<QString, QVariant> *values,
              QString *error) const;

    QString m_title;
    QString m_file;
    QString m_error;
    QString m_unreadable;
    // "section/key" to its value, as Qt's settings class read the file at the last read or write.
    QMap<QString, QVariant> m_stored;
    // Set (a value) or removed (none) since.
    Changes m_changes;
    bool m_stopped = false;
    bool m_saving = false; // a save runs aside while the window has its turns
};

// The bytes of an INI file holding values ("section/key" to value) that Qt's settings class reads back as
// they are: a text, a list of texts, bytes, or any other value Qt stores in its own data stream form. A
// one-item list reads back as its one text, as in a file Qt writes.
QByteArray iniBytes(const QMap<QString, QVariant> &values);

} // namespace platform
