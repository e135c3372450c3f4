#include "platform/unfinished.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

namespace platform
{

namespace
{
const QString DraftPrefix = QStringLiteral("zorvik-draft-");

struct List {
    QMutex mutex;
    QString path;
    QStringList entries;
    // A killed program's, whose folder was not there at the start (a stick not plugged in): named until a
    // start finds the folder again.
    QStringList absent;
};

List &list()
{
    static List l;
    return l;
}

// The list as it now is, on the file (no file when it names nothing). Not forced onto the disk: a list lost
// with the system costs only the clean-up.
void writeList(const List &l)
{
    if (l.path.isEmpty()) return;
    const QStringList named = l.absent + l.entries;
    if (named.isEmpty()) {
        QFile::remove(l.path);
        return;
    }
    QFile f(l.path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(named.join(QLatin1Char('\n')).toUtf8());
}

bool sixLettersOrDigits(QStringView s)
{
    if (s.size() != 6) return false;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))) return false;
    }
    return true;
}

// A killed program's file or folder, named in its list: removed only when it still is what we make. False
// when the folder it is in is not there: it may be once more (a stick plugged in again).
bool removeLeft(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute()) return true;
    if (!QFileInfo(info.absolutePath()).isDir()) return false;
    if (info.isSymLink()) return true;
    const QString name = info.fileName();
    if (info.isDir()) {
        if (DraftFolder::isDraftFolderName(name)) QDir(path).removeRecursively();
        return true;
    }
    // "<name>.XXXXXX": the checked write's file beside a file of name.
    if (info.isFile() && name.size() > 7 && name.at(name.size() - 7) == QLatin1Char('.') &&
        sixLettersOrDigits(QStringView(name).right(6)))
        QFile::remove(path);
    return true;
}
} // namespace

void keepUnfinishedList(const QString &listPath)
{
    List &l = list();
    const QMutexLocker lock(&l.mutex);
    l.absent.clear();
    if (!listPath.isEmpty()) {
        QFile f(listPath);
        if (f.open(QIODevice::ReadOnly)) {
            // A damaged list names nothing that is removed: removeLeft looks at each name.
            const QString left = QString::fromUtf8(f.read(1 << 20));
            f.close();
            for (const QString &path : left.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (!l.entries.contains(path) && !l.absent.contains(path) && !removeLeft(path))
                    l.absent << path;
        }
    }
    l.path = listPath;
    writeList(l);
}

void UnfinishedMark::mark(const QString &path)
{
    clear();
    m_path = path;
    List &l = list();
    const QMutexLocker lock(&l.mutex);
    l.entries << path;
    writeList(l);
}

void UnfinishedMark::clear()
{
    if (m_path.isEmpty()) return;
    List &l = list();
    const QMutexLocker lock(&l.mutex);
    l.entries.removeOne(m_path);
    writeList(l);
    m_path.clear();
}

DraftFolder::DraftFolder()
    : m_dir(QDir::tempPath() + QLatin1Char('/') + DraftPrefix + QStringLiteral("XXXXXX"))
{
    if (m_dir.isValid()) m_mark.mark(m_dir.path());
}

bool DraftFolder::isDraftFolderName(const QString &name)
{
    return name.startsWith(DraftPrefix) && sixLettersOrDigits(QStringView(name).mid(DraftPrefix.size()));
}

} // namespace platform
