// mktemplate: writes the template data file, an SQLite database holding none of the program's tables.
#include <cstdio>
#include <sqlite3.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mktemplate FILE\n");
        return 2;
    }
    std::remove(argv[1]);
    sqlite3 *db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) return 1;
    // Writing the header page makes the file a real database rather than an empty file.
    const int rc = sqlite3_exec(db, "PRAGMA user_version = 1;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}
