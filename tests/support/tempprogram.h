// TempProgram: a temporary program folder with the template, a fresh data file opened as the connection,
// an isolated settings store, a scripted prompter and an AppState wired to them.
#pragma once

#include <QTemporaryDir>
#include <memory>

#include "appstate.h"
#include "db.h"
#include "scriptedprompter.h"
#include "settings.h"

namespace testing
{

class TempProgram
{
  public:
    // With withDataFile the data file is created and opened (as start-up would); otherwise the folder holds
    // only the template.
    // edition: the program the folder belongs to (the university edition when null).
    explicit TempProgram(bool withDataFile = true, const shell::Edition *edition = nullptr);
    ~TempProgram();

    QString folder() const; // ends in "/"
    QString path(const QString &name) const { return folder() + name; }
    static QString templatePath(); // the template the build wrote

    shell::AppState st;
    platform::Db db;
    std::unique_ptr<platform::Settings> settings;
    ScriptedPrompter prompter;

    // Creates a timetable row and its tables (kbid returned) and makes it the open timetable. weeks is
    // stored only by an edition whose info table has that column.
    int addTimetable(const QString &title = QStringLiteral("测试课表"), int js1 = 4, int js2 = 4, int js3 = 2,
                     int weeks = 18, int curzt = 0);
    // Runs a statement and fails the current test when it fails.
    void exec(const QString &sql, const QVariantList &binds = {});

  private:
    QTemporaryDir m_dir;
};

} // namespace testing
