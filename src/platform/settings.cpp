#include "platform/settings.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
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

// Held for one save of the store: an exclusive lock (flock) on the file <store>.lock, made empty for the
// save and removed at its end. It keeps the saves of this store apart, in this program and in the other
// programs of the system, and from a save through Qt's settings class, which takes <store>.lock as QLockFile
// does: it makes the file anew exclusively, then locks it. The file is made here the same way; a file found
// there that nobody locks was left by a program killed during its save, or was made by Qt a moment ago and
// is about to be locked: it is taken only once it is older than that moment could be, or holds what Qt
// writes into its lock once it has it (its owner then died). An empty file takes no room on the disk: a save
// on a full disk is told the disk's reason for the store itself.
class SaveLock
{
  public:
    explicit SaveLock(const QString &store) : m_path(store + QStringLiteral(".lock")) {}
    ~SaveLock()
    {
        // Removed before it is let go: a save that waits for it then finds it gone and makes a new one.
        if (m_fd >= 0) {
            ::unlink(QFile::encodeName(m_path).constData());
            ::close(m_fd);
        }
    }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    // Waits for the lock at most waitMs; false with the reason.
    bool take(int waitMs, QString *why)
    {
        const QDeadlineTimer giveUp(waitMs);
        const QByteArray name = QFile::encodeName(m_path);
        for (;;) {
            bool made = true;
            int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
            if (fd < 0 && errno == EEXIST) {
                made = false;
                fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
                if (fd < 0 && errno == ENOENT) continue; // its holder removed it meanwhile
            }
            if (fd < 0) {
                const int code = errno;
                const QString reason = whyNotWritable(m_path, 0);
                *why = saveFailure(m_path, SaveError{true, reason.isEmpty() ? writeFailure(code) : reason});
                return false;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // Locked: unless the holder it waited for removed the file in the meantime, or the file
                // found may be one Qt has just made and not yet locked.
                struct stat held = {};
                struct stat there = {};
                if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &there) == 0 &&
                    held.st_dev == there.st_dev && held.st_ino == there.st_ino &&
                    (made || held.st_size > 0 || leftLongAgo(held))) {
                    m_fd = fd;
                    return true;
                }
                ::close(fd);
                if (made || held.st_nlink == 0) continue;
            } else {
                ::close(fd);
            }
            if (giveUp.hasExpired()) break;
            QThread::msleep(5);
        }
        *why = QStringLiteral("设置文件 %1 正由另一个程序保存，等了 %2 秒仍未保存完（锁文件 %3）")
                   .arg(QDir::toNativeSeparators(m_path.chopped(5)))
                   .arg(waitMs / 1000)
                   .arg(QDir::toNativeSeparators(m_path));
        return false;
    }

  private:
    // An empty lock file found unlocked and made longer ago than a save through Qt takes from making it to
    // locking it, however busy the machine.
    static bool leftLongAgo(const struct stat &file)
    {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const qint64 ageMs = (qint64(now.tv_sec) - file.st_mtim.tv_sec) * 1000 +
                             (qint64(now.tv_nsec) - file.st_mtim.tv_nsec) / 1000000;
        return ageMs > 2000;
    }

    QString m_path;
    int m_fd = -1;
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
    SaveLock lock(m_file);
    if (!lock.take(kLockWaitMs, error)) return false;
    // Stopped while it waited for the lock: nothing more to do.
    if (!waits.wanted()) return false;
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
