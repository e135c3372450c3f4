// slowsync: a disk slow to confirm a write, for the benchmarks. While a SlowSync lives, every file SQLite
// opens is reached through SQLite's own way to the system's files, wrapped, and each sync of such a file
// (the journal's, the data file's) waits the given time before the system's own and is counted. The
// programs never wrap SQLite's files: this is bench code only, in a file of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace bench
{

class SlowSync
{
  public:
    // Files opened from now on wait ms a sync; the files opened before keep SQLite's own way.
    explicit SlowSync(int ms)
    {
        state().ms = ms;
        state().syncs = 0;
        state().real = sqlite3_vfs_find(nullptr);
        state().vfs = *state().real;
        state().vfs.zName = "bench-slow-sync";
        state().vfs.szOsFile = int(sizeof(File)) + state().real->szOsFile;
        state().vfs.xOpen = &open;
        sqlite3_vfs_register(&state().vfs, 1);
    }
    ~SlowSync() { sqlite3_vfs_unregister(&state().vfs); }
    SlowSync(const SlowSync &) = delete;
    SlowSync &operator=(const SlowSync &) = delete;

    // The syncs waited for since the last reset.
    static int syncs() { return state().syncs; }
    static void resetSyncs() { state().syncs = 0; }

  private:
    struct State {
        sqlite3_vfs *real = nullptr;
        sqlite3_vfs vfs{};
        int ms = 0;
        std::atomic<int> syncs{0};
    };
    static State &state()
    {
        static State s;
        return s;
    }
    // A file SQLite opened, and the system's file within it.
    struct File {
        sqlite3_file base;
        sqlite3_file *real;
    };
    static sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }

    static const sqlite3_io_methods *methods(int version)
    {
        static sqlite3_io_methods m = [] {
            sqlite3_io_methods w{};
            w.xClose = [](sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); };
            w.xRead = [](sqlite3_file *f, void *b, int n, sqlite3_int64 at) {
                return real(f)->pMethods->xRead(real(f), b, n, at);
            };
            w.xWrite = [](sqlite3_file *f, const void *b, int n, sqlite3_int64 at) {
                return real(f)->pMethods->xWrite(real(f), b, n, at);
            };
            w.xTruncate = [](sqlite3_file *f, sqlite3_int64 n) {
                return real(f)->pMethods->xTruncate(real(f), n);
            };
            w.xSync = [](sqlite3_file *f, int flags) {
                ++state().syncs;
                std::this_thread::sleep_for(std::chrono::milliseconds(state().ms));
                return real(f)->pMethods->xSync(real(f), flags);
            };
            w.xFileSize = [](sqlite3_file *f, sqlite3_int64 *n) {
                return real(f)->pMethods->xFileSize(real(f), n);
            };
            w.xLock = [](sqlite3_file *f, int lock) { return real(f)->pMethods->xLock(real(f), lock); };
            w.xUnlock = [](sqlite3_file *f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); };
            w.xCheckReservedLock = [](sqlite3_file *f, int *out) {
                return real(f)->pMethods->xCheckReservedLock(real(f), out);
            };
            w.xFileControl = [](sqlite3_file *f, int op, void *arg) {
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            };
            w.xSectorSize = [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); };
            w.xDeviceCharacteristics = [](sqlite3_file *f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            w.xShmMap = [](sqlite3_file *f, int i, int n, int wr, void volatile **p) {
                return real(f)->pMethods->xShmMap(real(f), i, n, wr, p);
            };
            w.xShmLock = [](sqlite3_file *f, int o, int n, int fl) {
                return real(f)->pMethods->xShmLock(real(f), o, n, fl);
            };
            w.xShmBarrier = [](sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); };
            w.xShmUnmap = [](sqlite3_file *f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); };
            w.xFetch = [](sqlite3_file *f, sqlite3_int64 at, int n, void **p) {
                return real(f)->pMethods->xFetch(real(f), at, n, p);
            };
            w.xUnfetch = [](sqlite3_file *f, sqlite3_int64 at, void *p) {
                return real(f)->pMethods->xUnfetch(real(f), at, p);
            };
            return w;
        }();
        m.iVersion = version < 3 ? version : 3;
        return &m;
    }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *out)
    {
        auto *w = reinterpret_cast<File *>(f);
        w->real = reinterpret_cast<sqlite3_file *>(w + 1);
        const int rc = state().real->xOpen(state().real, name, w->real, flags, out);
        w->base.pMethods = w->real->pMethods ? methods(w->real->pMethods->iVersion) : nullptr;
        return rc;
    }
};

} // namespace bench
