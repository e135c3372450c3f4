/*
 * For as long as a WatchedFiles lives, SQLite's default VFS is a copy of the previous default in
 * which only xOpen is replaced. Each opened file gets one allocation, sized through szOsFile, that
 * holds a File wrapper followed by the real file. The wrapper's method table forwards every call
 * to the real file. Before forwarding, it calls the test's callbacks on unlock, close and read of
 * main database files, and on sync of any named file. The callbacks and the real VFS sit in
 * file-scope statics, so a second instance would overwrite the first one's, and only files opened
 * after construction are watched.
 */
#include "support/watchedfiles.h"

#include <algorithm>
#include <sqlite3.h>

namespace testing
{

namespace
{
// The VFS that was the default at construction; every wrapped call ends up in its files.
sqlite3_vfs *s_real = nullptr;
sqlite3_vfs s_vfs{};
std::function<void(const char *)> s_seen;
std::function<void(const QString &)> s_read;
std::function<void(const QString &)> s_synced;

// A file SQLite opened, and the system's file within it.
struct File {
    // Kept first, so SQLite's sqlite3_file pointer can be cast to File.
    sqlite3_file base;
    // Points just past this struct, into the same allocation.
    sqlite3_file *real;
    // True only for the main database, so journals never reach the seen and read callbacks.
    bool database;
    const char *path; // SQLite keeps the name until the file is closed
};
sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->real;
}
bool database(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->database;
}
const char *path(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->path;
}
// One static table is shared by all wrapped files, and each open rewrites it. The version is
// capped at 3 because the table is filled only up to xFetch and xUnfetch.
const sqlite3_io_methods *methods(int version)
{
    static sqlite3_io_methods m;
    m.iVersion = std::min(version, 3);
    m.xClose = [](sqlite3_file *f) {
        if (database(f) && s_seen) s_seen("close");
        return real(f)->pMethods->xClose(real(f));
    };
    m.xRead = [](sqlite3_file *f, void *b, int n, sqlite3_int64 at) {
        // path may be null for a file SQLite opens without a name, so the callback is skipped
        // then.
        if (database(f) && s_read && path(f)) s_read(QString::fromUtf8(path(f)));
        return real(f)->pMethods->xRead(real(f), b, n, at);
    };
    m.xWrite = [](sqlite3_file *f, const void *b, int n, sqlite3_int64 at) {
        return real(f)->pMethods->xWrite(real(f), b, n, at);
    };
    m.xTruncate = [](sqlite3_file *f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); };
    m.xSync = [](sqlite3_file *f, int flags) {
        // Not limited to the main database, so journal syncs are reported too.
        if (s_synced && path(f)) s_synced(QString::fromUtf8(path(f)));
        return real(f)->pMethods->xSync(real(f), flags);
    };
    m.xFileSize = [](sqlite3_file *f, sqlite3_int64 *n) { return real(f)->pMethods->xFileSize(real(f), n); };
    m.xLock = [](sqlite3_file *f, int lock) { return real(f)->pMethods->xLock(real(f), lock); };
    m.xUnlock = [](sqlite3_file *f, int lock) {
        if (database(f) && s_seen) s_seen("unlock");
        return real(f)->pMethods->xUnlock(real(f), lock);
    };
    m.xCheckReservedLock = [](sqlite3_file *f, int *out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    };
    m.xFileControl = [](sqlite3_file *f, int op, void *arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file *f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    };
    m.xShmMap = [](sqlite3_file *f, int i, int n, int w, void volatile **p) {
        return real(f)->pMethods->xShmMap(real(f), i, n, w, p);
    };
    m.xShmLock = [](sqlite3_file *f, int o, int n, int fl) {
        return real(f)->pMethods->xShmLock(real(f), o, n, fl);
    };
    m.xShmBarrier = [](sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); };
    m.xShmUnmap = [](sqlite3_file *f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); };
    m.xFetch = [](sqlite3_file *f, sqlite3_int64 at, int n, void **p) {
        return real(f)->pMethods->xFetch(real(f), at, n, p);
    };
    m.xUnfetch = [](sqlite3_file *f, sqlite3_int64 at, void *p) {
        return real(f)->pMethods->xUnfetch(real(f), at, p);
    };
    return &m;
}

// Every file SQLite opens, wrapped.
int openWatched(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *out)
{
    auto *w = reinterpret_cast<File *>(f);
    // szOsFile reserves sizeof(File) plus the real size, so the real file fits right after the
    // wrapper.
    w->real = reinterpret_cast<sqlite3_file *>(w + 1);
    w->database = flags & SQLITE_OPEN_MAIN_DB;
    w->path = name;
    const int rc = s_real->xOpen(s_real, name, w->real, flags, out);
    // A null pMethods after a failed open tells SQLite not to call xClose, so the wrapper never
    // forwards to a real file that was not opened.
    w->base.pMethods = w->real->pMethods ? methods(w->real->pMethods->iVersion) : nullptr;
    return rc;
}
} // namespace

WatchedFiles::WatchedFiles(std::function<void(const char *step)> seen,
                           std::function<void(const QString &path)> read,
                           std::function<void(const QString &path)> synced)
{
    s_seen = std::move(seen);
    s_read = std::move(read);
    s_synced = std::move(synced);
    // Looked up before registering, so s_real is the VFS being wrapped, not this one.
    s_real = sqlite3_vfs_find(nullptr);
    // Copying keeps every other VFS hook pointing at the real VFS; only the name, the file size
    // and xOpen differ.
    s_vfs = *s_real;
    s_vfs.zName = "watched";
    s_vfs.szOsFile = int(sizeof(File)) + s_real->szOsFile;
    s_vfs.xOpen = &openWatched;
    // Registered as the default, so connections that name no VFS open through it.
    sqlite3_vfs_register(&s_vfs, 1);
}

WatchedFiles::~WatchedFiles()
{
    sqlite3_vfs_unregister(&s_vfs);
    s_seen = {};
    s_read = {};
    s_synced = {};
}

} // namespace testing
