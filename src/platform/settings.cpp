#include "platform/settings.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <functional>
#include <iterator>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/diskstep.h"
#include "platform/filewrite.h"
#include "platform/saveaside.h"

namespace platform
{

namespace
{

// How long a save waits for another program's save of the same store, and how long it rests between two
// tries at its lock.
constexpr int kLockWaitMs = 10000;
constexpr int kBetweenTriesMs = 5;
// An empty lock file that no program has locked is taken over once it is older than this: Qt makes a lock
// file and locks it in the next moment, however busy the machine.
constexpr int kJustMadeMs = 2000;

// The tries at a store's lock of every save of the program (Settings::lockTries).
std::atomic<int> s_lockTries = 0;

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
// but cannot be read: no right to read it, a folder, a pipe or anything else that is no file in its place,
// lines Qt cannot read. What stands there is looked at by its name before it is opened, since opening a pipe
// waits for a program at its other end, and again once opened: the name may lead elsewhere meanwhile.
bool readStore(const QString &path, QMap<QString, QVariant> *values, QString *why)
{
    values->clear();
    const QByteArray name = QFile::encodeName(path);
    const auto failed = [&](int code) {
        const QString words =
            code == EACCES ? QStringLiteral("没有读取该文件的权限") : QStringLiteral("读取文件时出错");
        *why = unreadableFile(path, because(words, code));
        return false;
    };
    const auto noFile = [&](const struct stat &st) {
        *why = unreadableFile(path, S_ISDIR(st.st_mode) ? QStringLiteral("该位置上是一个文件夹")
                                                        : notAFile(st.st_mode));
        return false;
    };
    struct stat st;
    if (::stat(name.constData(), &st) != 0) return errno == ENOENT || failed(errno);
    if (!S_ISREG(st.st_mode)) return noFile(st);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failed(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int code = errno;
        ::close(fd);
        return S_ISREG(st.st_mode) ? failed(code) : noFile(st);
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *why = unreadableFile(path, QStringLiteral("读取文件时出错（%1）").arg(file.errorString()));
        return false;
    }
    return data.isEmpty() || parsed(data, path, values, why);
}

QString fullKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// The lock files of a store's saves, taken by Qt's lock file rules (QLockFile, the lock Qt's settings class
// takes for its own saves): a lock file is made anew, locked (flock) at once, then given the words that name
// its program, and let go and removed at the end. So a lock file that no program has locked is held by none:
// a program let go of it a moment ago and removes it now (its words name that running program), or a
// program killed while it saved left it (its words name a program that has ended, or it is empty: killed
// before Qt wrote them). Qt's rules wait 30 s for an empty one, cannot take one this user may only read,
// and wait for ever when the guard they remove a lock under (<lock>.rmlock) is no file. Here such a lock
// is taken over at once (an empty one once older than the moment between its making and its locking),
// removed under that guard, whose place is looked at as the lock's is, or told as what it is when this user
// may not remove it (another user's, a read-only one). Nothing that is no file is waited on: a symbolic
// link is no lock (a lock is made anew, never through a link) and is removed under the guard, not what it
// leads to; a folder or anything else that is no file is told at once.
class LockPlaces
{
  public:
    explicit LockPlaces(const QString &store) : m_store(store) {}

    // What one try at the lock file at path (depth 0, its guard 1, the guard's own guard 2) came to: taken by
    // lock, held by a running program (to be waited for), or refused with the reason in *why.
    enum class Try { Taken, Held, Refused };
    Try tryAt(QLockFile &lock, const QString &path, int depth, QString *why) const
    {
        if (const Place place = lookedAt(path, depth, why); place != Place::Free)
            return place == Place::Held ? Try::Held : Try::Refused;
        if (lock.tryLock(0)) return Try::Taken;
        if (lock.error() != QLockFile::LockFailedError) {
            *why = notMade(lock);
            return Try::Refused;
        }
        switch (takenOver(path, depth, why)) {
        case Place::Free:
            return lock.tryLock(0) ? Try::Taken : Try::Held;
        case Place::Held:
            return Try::Held;
        case Place::Refused:
            break;
        }
        return Try::Refused;
    }

    // The lock at path was still held when the wait of waitMs ended: by whom, as far as the file says.
    QString stillHeld(const QString &path, int waitMs) const
    {
        const QFileInfo info(path);
        if (info.exists() && info.ownerId() != ::geteuid()) return refused(path, anotherUsers(info));
        if (info.exists() && !info.isWritable()) return refused(path, readOnly());
        return QStringLiteral("设置文件 %1 正由另一个程序保存，等了 %2 秒仍未保存完（锁文件 %3）")
            .arg(QDir::toNativeSeparators(m_store))
            .arg(waitMs / 1000)
            .arg(QDir::toNativeSeparators(path));
    }

  private:
    // What stands in a lock's place: nothing to stand in the way of a try (nothing there, a file, or a link
    // removed), a running program, or what no save can take.
    enum class Place { Free, Held, Refused };

    // Guards of guards are taken by Qt's rules alone.
    static constexpr int kLastGuard = 2;

    QString refused(const QString &path, const QString &what) const
    {
        return QStringLiteral("无法保存设置文件 %1：锁文件 %2 %3")
            .arg(QDir::toNativeSeparators(m_store), QDir::toNativeSeparators(path), what);
    }

    // A lock file this user may not remove, told as what it is.
    static QString anotherUsers(const QFileInfo &info)
    {
        return QStringLiteral("属于另一个用户（%1），本程序不能取用它；若没有别的程序正在保存设置，"
                              "请删除该文件后再试")
            .arg(info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner());
    }
    static QString readOnly()
    {
        return QStringLiteral("是只读的，本程序不能取用它；若没有别的程序正在保存设置，请删除该文件后再试");
    }

    // The lock file could not be made: the folder's rights or the disk, told as the store's own write would
    // be, since the store cannot be saved either.
    QString notMade(const QLockFile &lock) const
    {
        const QString reason = whyNotWritable(m_store + QStringLiteral(".lock"), 256);
        const int code = lock.error() == QLockFile::PermissionError ? EACCES : EIO;
        return saveFailure(m_store, SaveError{true, reason.isEmpty() ? writeFailure(code) : reason});
    }

    // Looked at before Qt's lock file reads what is there: a pipe would keep that read waiting, and a link to
    // nothing would be waited on for ever.
    Place lookedAt(const QString &path, int depth, QString *why) const
    {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return Place::Free;
        if (S_ISDIR(st.st_mode)) {
            *why = refused(path, QStringLiteral("的位置上是一个文件夹，请把它移走后再试"));
            return Place::Refused;
        }
        if (!S_ISLNK(st.st_mode)) {
            *why = refused(path, QStringLiteral("不是普通文件，请把它移走后再试"));
            return Place::Refused;
        }
        if (depth == kLastGuard) {
            *why = refused(path, QStringLiteral("是一个符号链接，请把它移走后再试"));
            return Place::Refused;
        }
        return removed(path, st, depth, why);
    }

    // The lock file at path is there and Qt's rules did not take it: held by a running program, or by none,
    // and then taken over or told.
    Place takenOver(const QString &path, int depth, QString *why) const
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat st;
        // Gone, or something else in its place since: the next try looks at it.
        if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return Place::Free;
        // Looked at through one descriptor, so that what is read of it is of the file seen, also once its
        // program has removed it: for reading, or for writing where this user may only write it.
        int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0 && errno == EACCES)
            fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) return errno == ENOENT ? Place::Free : Place::Held;
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        // Locked (flock) by the program that holds it, however empty it looks.
        const bool held = regular && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        const bool none = regular && !held && depth < kLastGuard && heldByNone(fd, st);
        ::close(fd);
        if (!regular) return Place::Free;
        if (!none) return Place::Held;
        if (st.st_uid != ::geteuid()) {
            *why = refused(path, anotherUsers(QFileInfo(path)));
            return Place::Refused;
        }
        if (::access(name.constData(), W_OK) != 0) {
            if (errno == ENOENT) return Place::Free;
            *why = refused(path, readOnly());
            return Place::Refused;
        }
        return removed(path, st, depth, why);
    }

    // An unlocked lock file open as fd, seen as st: whether it is held by no program. Its words name a
    // program of this computer that has ended, or name none (Qt makes the file empty and locks it a moment
    // before it writes them: an empty file that is older than that moment). A program it names that still
    // runs (it let go of the file and removes it now), one of another computer, or words this user may not
    // read are left to Qt's rules.
    static bool heldByNone(int fd, const struct stat &st)
    {
        char words[1024];
        const ssize_t n = ::pread(fd, words, sizeof words, 0);
        if (n < 0) return false;
        // Qt's words, one a line: the program's process id, its name, its computer's name.
        const QList<QByteArray> lines = QByteArray(words, n).split('\n');
        bool named = false;
        const qint64 pid = lines.size() >= 3 ? lines.at(0).toLongLong(&named) : 0;
        if (named && pid > 0) {
            const QString host = QString::fromUtf8(lines.at(2));
            return (host.isEmpty() || host == QSysInfo::machineHostName()) && ::kill(pid_t(pid), 0) != 0 &&
                   errno == ESRCH;
        }
        if (n > 0) return true;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const qint64 ageMs = (qint64(now.tv_sec) - st.st_mtim.tv_sec) * 1000 +
                             (qint64(now.tv_nsec) - st.st_mtim.tv_nsec) / 1000000;
        return std::abs(ageMs) > kJustMadeMs;
    }

    // Removes the link or the lock file no program holds at path, seen as st, under the guard Qt's lock file
    // takes to remove a stale lock, and only while what was seen is still there, unlocked: another program
    // may have removed it and made its own lock meanwhile.
    Place removed(const QString &path, const struct stat &st, int depth, QString *why) const
    {
        const QString guardPath = path + QStringLiteral(".rmlock");
        QLockFile guard(guardPath);
        switch (tryAt(guard, guardPath, depth + 1, why)) {
        case Try::Taken:
            break;
        case Try::Held:
            return Place::Held; // another program removes it this moment
        case Try::Refused:
            return Place::Refused;
        }
        const QByteArray name = QFile::encodeName(path);
        const bool link = S_ISLNK(st.st_mode);
        const int fd = link ? -1 : ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
        const auto unchanged = [&] {
            struct stat there;
            if (link)
                return ::lstat(name.constData(), &there) == 0 && there.st_ino == st.st_ino &&
                       there.st_dev == st.st_dev;
            return fd >= 0 && ::fstat(fd, &there) == 0 && there.st_ino == st.st_ino &&
                   there.st_dev == st.st_dev && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        };
        const bool gone = !unchanged() || ::unlink(name.constData()) == 0 || errno == ENOENT;
        const int code = errno;
        if (fd >= 0) ::close(fd);
        if (gone) return Place::Free;
        const QString what = link              ? QStringLiteral("是一个符号链接，无法删除它")
                             : st.st_size == 0 ? QStringLiteral("是空的，没有程序在用它，但无法删除它")
                                               : QStringLiteral("所属的程序已经结束，但无法删除它");
        *why =
            refused(path, because(what, code) + (link ? QString() : QStringLiteral("，请删除该文件后再试")));
        return Place::Refused;
    }

    QString m_store;
};

// Held for one save of the store: the lock file <store>.lock (LockPlaces), so that the saves of this store,
// in this program and in the other programs of the system, and the saves through Qt's settings class keep
// each other's values: a lock that a running program holds is waited for, also in the moment after that
// program let go of it and before it removed it. The wait, Qt's sync of the lock file it makes included,
// runs on a thread of its own (waitAside): a stop gives it up at once, and that thread lets go of a lock it
// takes after that.
class SaveLock
{
  public:
    explicit SaveLock(const QString &store) : m_aside(std::make_shared<Aside>(store)) {}
    ~SaveLock()
    {
        const std::lock_guard held(m_aside->mutex);
        if (m_aside->taken) m_aside->lock.unlock();
    }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    // Waits for the lock at most waitMs, and no longer than whileWaiting answers true (the clerk's stop);
    // false with the reason (empty when stopped).
    bool take(int waitMs, QString *why, const std::function<bool()> &whileWaiting)
    {
        const std::shared_ptr<Aside> a = m_aside;
        const bool heard = waitAside(
            [a, waitMs] {
                QString reason;
                const bool took = a->takeWithin(waitMs, &reason);
                const std::lock_guard held(a->mutex);
                a->why = reason;
                a->taken = took && !a->givenUp;
                if (took && a->givenUp) a->lock.unlock();
            },
            whileWaiting, true);
        const std::lock_guard held(m_aside->mutex);
        if (!heard) {
            m_aside->givenUp = true;
            why->clear();
            return false;
        }
        *why = m_aside->why;
        return m_aside->taken;
    }

  private:
    // The lock and the thread that takes it, which may outlive the save that gave up waiting for it.
    struct Aside {
        explicit Aside(const QString &store)
            : places(store), path(store + QStringLiteral(".lock")), lock(path)
        {
        }
        bool takeWithin(int waitMs, QString *why)
        {
            const QDeadlineTimer giveUp(waitMs);
            for (;;) {
                ++s_lockTries;
                switch (places.tryAt(lock, path, 0, why)) {
                case LockPlaces::Try::Taken:
                    return true;
                case LockPlaces::Try::Refused:
                    return false;
                case LockPlaces::Try::Held:
                    break;
                }
                if (givenUp) return false;
                if (giveUp.hasExpired()) break;
                QThread::msleep(kBetweenTriesMs);
            }
            *why = places.stillHeld(path, waitMs);
            return false;
        }

        const LockPlaces places;
        const QString path;
        QLockFile lock; // let go of and removed when the save ends
        std::mutex mutex;
        std::atomic<bool> givenUp = false; // the save no longer waits: the lock is let go once taken
        bool taken = false;
        QString why;
    };

    std::shared_ptr<Aside> m_aside;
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
    change(fullKey(section, key), value);
}

void Settings::remove(const QString &section, const QString &key)
{
    change(fullKey(section, key), std::nullopt);
}

bool Settings::stores(const QString &key, const std::optional<QString> &value) const
{
    const auto stored = m_stored.constFind(key);
    return value ? stored != m_stored.cend() && textOf(*stored) == *value : stored == m_stored.cend();
}

void Settings::change(const QString &key, const std::optional<QString> &value)
{
    // Set back to what the file holds: nothing to write. While a save runs, what the file will hold is not
    // known yet: the change is kept, and weighed once the save is back.
    if (!m_saving && stores(key, value))
        m_changes.remove(key);
    else
        m_changes.insert(key, value);
}

int Settings::lockTries()
{
    return s_lockTries;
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
    m_saving = true;
    const bool saved = saveAside(
        QStringLiteral("正在保存选项，请稍候..."),
        [&](const SaveWaits &waits) { return save(changes, waits, &values, &error); }, &m_stopped);
    m_saving = false;
    if (saved) m_stored = values;
    // What was set or removed meanwhile, in a turn of the window, stays to be saved, unless the file now
    // holds it; what was written and not changed since is saved. A save that failed or was stopped keeps the
    // rest.
    for (auto it = m_changes.begin(); it != m_changes.end();) {
        const auto handed = changes.constFind(it.key());
        const bool written = saved && handed != changes.cend() && *handed == it.value();
        it = written || stores(it.key(), it.value()) ? m_changes.erase(it) : std::next(it);
    }
    // Nothing to tell of a save the clerk stopped.
    m_error = saved || m_stopped ? QString() : error;
    return saved;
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
    if (!lock.take(kLockWaitMs, error, waits.whileWaiting) || !waits.wanted()) return false;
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
