#include "platform/settings.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <functional>
#include <iterator>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filewrite.h"
#include "platform/saveaside.h"

namespace platform
{

namespace
{

// How long a save waits for another program's save of the same store.
constexpr int kLockWaitMs = 10000;

// The INI form of Qt's settings class: "[section]" lines and "key=value" lines, keys with %XX and %UXXXX
// escapes, values in UTF-8 with C escapes, quoted where they hold ; , = or start or end in a blank. A value
// that is not a text is written as Qt writes it: a list as its items between ", ", bytes as @ByteArray(...),
// a number as its text, anything else as @Variant(...) holding Qt's data stream of it.

QByteArray escapedKey(const QString &key)
{
    QByteArray out;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/')
            out += '\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                 c == u'_' || c == u'-' || c == u'.')
            out += char(c);
        else if (c <= 0xff)
            out += QByteArray("%") + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            out += QByteArray("%U") + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

bool isHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The text of one value or list item with its escapes. In the text of bytes or of a data stream (binary)
// every character from 0x7f is escaped, one byte each; elsewhere characters go as UTF-8, and a half of a
// surrogate pair that stands alone, which UTF-8 cannot hold, is escaped too.
QByteArray escaped(const QString &text, bool binary)
{
    QByteArray out;
    QString run; // plain characters not yet written, written as UTF-8
    const auto escape = [&](const QByteArray &escapedChar) {
        out += run.toUtf8();
        run.clear();
        out += escapedChar;
    };
    bool quoted = false;
    bool hexFollows = false; // after \x.. or \0 a hexadecimal digit is escaped too
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar qc = text.at(i);
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=') quoted = true;
        if (hexFollows && isHex(c)) {
            escape("\\x" + QByteArray::number(c, 16));
            continue;
        }
        hexFollows = false;
        const bool pair = qc.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        static const char16_t named[] = {u'\a', u'\b', u'\f', u'\n', u'\r', u'\t', u'\v'};
        static const char letters[] = "abfnrtv";
        if (const auto *n = std::find(std::begin(named), std::end(named), c); n != std::end(named)) {
            escape(QByteArray("\\") + letters[n - named]);
        } else if (c == u'"' || c == u'\\') {
            escape(QByteArray("\\") + char(c));
        } else if (c == u'\0') {
            escape("\\0");
            hexFollows = true;
        } else if (c <= 0x1f || (binary && c >= 0x7f) || (qc.isSurrogate() && !pair)) {
            escape("\\x" + QByteArray::number(c, 16));
            hexFollows = true;
        } else {
            run += qc;
            if (pair) run += text.at(++i);
        }
    }
    out += run.toUtf8();
    if (quoted || out.startsWith(' ') || out.endsWith(' ')) out = '"' + out + '"';
    return out;
}

// A text as Qt's settings class writes it before its escapes: a text that starts with @ gets a second one,
// since a single @ starts a typed value, as a text with a zero character is written.
QString textValue(const QString &text)
{
    if (text.contains(QChar::Null)) return QStringLiteral("@String(%1)").arg(text);
    return text.startsWith(u'@') ? QLatin1Char('@') + text : text;
}

QByteArray valueBytes(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return escaped(textValue(value.toString()), false);
    case QMetaType::QStringList: {
        // No items is written as no value, as Qt writes it: a list of one empty text is an empty text.
        const QStringList items = value.toStringList();
        if (items.isEmpty()) return "@Invalid()";
        QByteArrayList out;
        for (const QString &item : items)
            out << escaped(textValue(item), false);
        return out.join(", ");
    }
    case QMetaType::QByteArray:
        return escaped(QStringLiteral("@ByteArray(%1)").arg(QLatin1StringView(value.toByteArray())), true);
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        // Written as their text, which reads back as a text.
        return escaped(value.toString(), false);
    default:
        break;
    }
    if (!value.isValid()) return "@Invalid()";
    QByteArray stream;
    QDataStream out(&stream, QIODevice::WriteOnly);
    // The data stream form Qt's settings class reads it in.
    out.setVersion(QDataStream::Qt_4_0);
    out << value;
    return escaped(QStringLiteral("@Variant(%1)").arg(QLatin1StringView(stream)), true);
}

// The text the program reads of a value: a text as it is, the items of a list as they stood between their
// commas, anything else as Qt turns it into a text (bytes as UTF-8; no value, or one that has no text, as
// an empty text).
QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString unreadableFile(const QString &path, const QString &reason)
{
    return QStringLiteral("无法读取设置文件 %1：%2").arg(QDir::toNativeSeparators(path), reason);
}

// What Qt's settings class reads of the bytes of an INI file. It reads a copy of its own, made for this
// read only: Qt keeps what it read of each file and reads the file again only when its time or size has
// changed, so a file another program saved within the same millisecond at the same size would be read as
// it was before. False with the reason when a line cannot be read.
bool parsed(const QByteArray &data, const QString &path, QMap<QString, QVariant> *values, QString *why)
{
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/zorvik-settings-XXXXXX.ini"));
    const bool copied = copy.open() && copy.write(data) == data.size() && copy.flush();
    if (copied) copy.close();
    // Without a copy Qt reads the file itself.
    QSettings qt(copied ? copy.fileName() : path, QSettings::IniFormat);
    const QStringList keys = qt.allKeys();
    if (qt.status() == QSettings::FormatError) {
        *why = unreadableFile(path, QStringLiteral("文件的格式有误，有的行不是“[名称]”或“键=值”"));
        return false;
    }
    if (qt.status() != QSettings::NoError) {
        *why = unreadableFile(path, QStringLiteral("读取文件时出错"));
        return false;
    }
    for (const QString &key : keys)
        values->insert(key, qt.value(key));
    return true;
}

// What the store's file holds (nothing when it is missing). False with the reason in *why when it is there
// but cannot be read: no right to read it, a folder in its place, lines Qt cannot read.
bool readStore(const QString &path, QMap<QString, QVariant> *values, QString *why)
{
    values->clear();
    const QFileInfo info(path);
    if (info.isDir()) {
        *why = unreadableFile(path, QStringLiteral("该位置上是一个文件夹"));
        return false;
    }
    if (!info.exists()) return true;
    QFile file(path);
    const auto failed = [&] {
        const QString words =
            info.isReadable() ? QStringLiteral("读取文件时出错") : QStringLiteral("没有读取该文件的权限");
        *why = unreadableFile(path, QStringLiteral("%1（%2）").arg(words, file.errorString()));
        return false;
    };
    if (!file.open(QIODevice::ReadOnly)) return failed();
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return failed();
    return data.isEmpty() || parsed(data, path, values, why);
}

QString fullKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// Held for one save of the store: the lock file <store>.lock, taken as Qt's settings class takes it, by
// QLockFile and its rules alone: made anew, naming its program, locked while held, then let go and removed;
// the lock of a program that has ended, or one whose time is more than 30 s away (the clock set back), is
// taken over under Qt's guard. So the saves of this store, in this program and in the other programs of the
// system, and the saves through Qt's settings class keep each other's values: a lock file that names a
// running program is waited for, also in the moment after that program let go of it and before it removed
// it. What Qt's rules would wait on without end is looked at first: a symbolic link is no program's lock (a
// lock is made anew, never through a link) and is removed, not what it leads to; a folder or anything else
// that is no file is told at once. Anything else is waited for at most waitMs and then told with what stands
// in the way.
class SaveLock
{
  public:
    explicit SaveLock(const QString &store)
        : m_store(store), m_path(store + QStringLiteral(".lock")), m_lock(m_path)
    {
    }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    // Waits for the lock at most waitMs, and no longer than wanted() answers true; false with the reason
    // (empty when wanted() answered false).
    bool take(int waitMs, QString *why, const std::function<bool()> &wanted = {})
    {
        const QDeadlineTimer giveUp(waitMs);
        for (;;) {
            // Looked at before Qt's lock file reads what is there: a pipe would keep that read waiting, and
            // a link to nothing would be waited on for ever.
            if (!placeLookedAt(why)) return false;
            if (m_lock.tryLock(0)) return true;
            if (m_lock.error() != QLockFile::LockFailedError) {
                *why = notMade();
                return false;
            }
            if (wanted && !wanted()) {
                why->clear();
                return false;
            }
            if (giveUp.hasExpired()) break;
            QThread::msleep(5);
        }
        *why = stillHeld(waitMs);
        return false;
    }

  private:
    // What the save is told of the lock's place it cannot take.
    QString refused(const QString &what) const
    {
        return QStringLiteral("无法保存设置文件 %1：锁文件 %2 %3")
            .arg(QDir::toNativeSeparators(m_store), QDir::toNativeSeparators(m_path), what);
    }

    // The lock file could not be made: the folder's rights or the disk, told as the store's own write would
    // be, since the store cannot be saved either.
    QString notMade() const
    {
        const QString reason = whyNotWritable(m_path, 256);
        const int code = m_lock.error() == QLockFile::PermissionError ? EACCES : EIO;
        return saveFailure(m_store, SaveError{true, reason.isEmpty() ? writeFailure(code) : reason});
    }

    // The lock was still held when the wait ended: by whom, as far as the file says.
    QString stillHeld(int waitMs) const
    {
        const QFileInfo info(m_path);
        if (info.exists() && info.ownerId() != ::geteuid())
            return refused(
                QStringLiteral("属于另一个用户（%1），本程序不能取用它；若没有别的程序正在保存设置，"
                               "请删除该文件后再试")
                    .arg(info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner()));
        return QStringLiteral("设置文件 %1 正由另一个程序保存，等了 %2 秒仍未保存完（锁文件 %3）")
            .arg(QDir::toNativeSeparators(m_store))
            .arg(waitMs / 1000)
            .arg(QDir::toNativeSeparators(m_path));
    }

    // What stands in the lock's place, for Qt's lock file to take or to wait on: true when nothing is there,
    // when a link that was there has just been removed, or when it is a file; false with the reason when no
    // save can take it.
    bool placeLookedAt(QString *why) const
    {
        const QByteArray name = QFile::encodeName(m_path);
        struct stat st;
        if (::lstat(name.constData(), &st) != 0 || S_ISREG(st.st_mode)) return true;
        if (S_ISDIR(st.st_mode)) {
            *why = refused(QStringLiteral("的位置上是一个文件夹，请把它移走后再试"));
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            *why = refused(QStringLiteral("不是普通文件，请把它移走后再试"));
            return false;
        }
        // Removed under the guard Qt's lock file takes to remove a stale lock, and only while the link seen
        // is still there: another program may have removed it and made its own lock meanwhile.
        QLockFile guard(m_path + QStringLiteral(".rmlock"));
        if (!guard.tryLock(0)) return true; // another program removes it this moment
        struct stat there;
        if (::lstat(name.constData(), &there) != 0 || there.st_dev != st.st_dev ||
            there.st_ino != st.st_ino || ::unlink(name.constData()) == 0 || errno == ENOENT)
            return true;
        *why = refused(because(QStringLiteral("是一个符号链接，无法删除它"), errno));
        return false;
    }

    QString m_store;
    QString m_path;
    QLockFile m_lock; // let go of and removed when the save ends
};

} // namespace

QByteArray iniBytes(const QMap<QString, QVariant> &values)
{
    // Keys of no section go under [General]; a section of that name is written as [%General].
    QMap<QString, QList<QPair<QString, QVariant>>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        sections[slash < 0 ? QString() : it.key().left(slash)]
            << qMakePair(it.key().mid(slash + 1), it.value());
    }
    QByteArray out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty()) out += '\n';
        out += '[';
        if (it.key().isEmpty())
            out += "General";
        else if (it.key().compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
            out += '%' + it.key().toLatin1();
        else
            out += escapedKey(it.key());
        out += "]\n";
        for (const auto &[key, value] : it.value())
            out += escapedKey(key) + '=' + valueBytes(value) + '\n';
    }
    return out;
}

Settings::Settings(const QString &appTitle, const QString &file) : m_title(appTitle), m_file(file)
{
    if (m_file.isEmpty())
        m_file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/Zorvik/") + m_title + QStringLiteral(".ini");
    readStore(m_file, &m_stored, &m_unreadable);
}

Settings::~Settings() = default;

QString Settings::get(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString k = fullKey(section, key);
    if (const auto changed = m_changes.constFind(k); changed != m_changes.cend())
        return changed->value_or(defaultValue);
    const auto stored = m_stored.constFind(k);
    return stored == m_stored.cend() ? defaultValue : textOf(*stored);
}

void Settings::set(const QString &section, const QString &key, const QString &value)
{
    const QString k = fullKey(section, key);
    // Set back to what the file holds: nothing to write.
    if (const auto stored = m_stored.constFind(k); stored != m_stored.cend() && textOf(*stored) == value)
        m_changes.remove(k);
    else
        m_changes.insert(k, value);
}

void Settings::remove(const QString &section, const QString &key)
{
    const QString k = fullKey(section, key);
    if (m_stored.contains(k))
        m_changes.insert(k, std::nullopt);
    else
        m_changes.remove(k);
}

bool Settings::contains(const QString &section, const QString &key) const
{
    const QString k = fullKey(section, key);
    if (const auto changed = m_changes.constFind(k); changed != m_changes.cend()) return changed->has_value();
    return m_stored.contains(k);
}

bool Settings::sync()
{
    m_stopped = false;
    if (m_changes.isEmpty()) {
        m_error.clear();
        return true;
    }
    // A file that could not be read is not written over: what it holds would be lost.
    if (!m_unreadable.isEmpty()) {
        m_error = m_unreadable + QStringLiteral("，为了不覆盖它，本次运行不保存设置");
        return false;
    }
    // The save, from the lock to the file's new name, runs off the window's thread (a slow disk, another
    // program's save): it is handed what is to be written, not this store, which the window's turns may read.
    const Changes changes = m_changes;
    QMap<QString, QVariant> values;
    QString error;
    const bool saved = saveAside(
        QStringLiteral("正在保存选项，请稍候..."),
        [&](const SaveWaits &waits) { return save(changes, waits, &values, &error); }, &m_stopped);
    if (!saved) {
        // Nothing to tell of a save the clerk stopped; what was set stays to be saved.
        m_error = m_stopped ? QString() : error;
        return false;
    }
    m_stored = values;
    // What was set or removed meanwhile, in a turn of the window, stays to be saved.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        if (const auto now = m_changes.constFind(it.key()); now != m_changes.cend() && *now == it.value())
            m_changes.erase(now);
    m_error.clear();
    return true;
}

bool Settings::save(const Changes &changes, const SaveWaits &waits, QMap<QString, QVariant> *values,
                    QString *error) const
{
    // The first save makes the store's folder.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // Another program's save of the same store, its read, its changes and its write, goes first or after
    // this one, never in between.
    // A stop while another program's save is waited for ends the wait at once.
    SaveLock lock(m_file);
    if (!lock.take(kLockWaitMs, error, [&waits] { return waits.wanted(); }) || !waits.wanted()) return false;
    // What the file holds now, another program's changes included, with this store's changes over it.
    if (!readStore(m_file, values, error)) return false;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value())
            values->insert(it.key(), *it.value());
        else
            values->remove(it.key());
    }
    SaveError failed;
    if (!writeWholeFile(m_file, iniBytes(*values), &failed, waits.whileWaiting, waits.lastStep)) {
        *error = saveFailure(m_file, failed);
        return false;
    }
    return true;
}

} // namespace platform
