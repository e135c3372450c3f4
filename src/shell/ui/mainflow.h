// mainflow: the program's start: names, data file and connection, the main window, and the first dialog
// that leads the user into a timetable.
#pragma once

#include <QString>
#include <initializer_list>
#include <memory>

#include "shell/appstate.h"
#include "shell/services.h"

class QApplication;
class QCoreApplication;

namespace shell
{

class MDIForm1;
struct Edition;

// Maps the font names used on pages and grids to installed fonts.
void installFontSubstitutions();

// Loads Qt's own Chinese texts (qtbase_zh_CN.qm of folder) into app, whatever the machine's locale, so
// that the standard buttons and dialogs read 确定, 是(Y), 否(N), 取消 beside the program's own Chinese
// texts. False when the file is missing or unreadable: the standard texts then stay English.
bool installQtChinese(QCoreApplication &app, const QString &folder);

// Makes the dates Qt's own dialogs show (a file's date in the folder chooser) Chinese, whatever the
// machine's locale: sets the time category of the environment, before the application is made.
void useChineseDates();
// After the application is made: the C library's locale as the environment names it, the time aside.
void keepCLibraryLocale();

// The families of the interface font, best first: one sans-serif CJK face whose Latin letters and digits
// match its Chinese, so that "2026/2027上学期" reads in one style.
QStringList interfaceFamilies();

// The look every window of the program shares, set before the first window opens: Qt's Chinese texts
// from the Qt installation, the font substitutions of pages and grids, the interface font for menus,
// labels and dialogs (grids and pages keep the fonts they name), and the edition's icon on every window.
void setUpAppearance(QApplication &app, const Edition &edition);

// Asks for the school name and the user name; false when the user cancels.
using NamesAsker = std::function<bool(QString &school, QString &user)>;

// The first-start question of the programs: the dialog frmschool, titled with the application title. st
// outlives the asker.
NamesAsker namesDialog(const AppState &st);

// Runs start-up for the program folder folder. Returns the shown main window, or nullptr when the program
// must end (the reason has been shown). While no school name is stored askNames is asked once and its answer
// stored; when it is cancelled (or without it) nothing is stored, the defaults stand for this run and the
// next start asks again.
std::unique_ptr<MDIForm1> Main(AppState &st, Services &services, const QString &folder,
                               const NamesAsker &askNames = {});

// The whole program: the platform's services for edition, the shell's dialogs and commands and those each
// of installs puts into the services (in order: a later one replaces what an earlier one registered),
// start-up in the program's folder and the event loop. A data file of otherEdition is refused by its
// program's title. Returns the exit code.
int runProgram(int argc, char *argv[], const Edition &edition, const Edition &otherEdition,
               std::initializer_list<void (*)(Services &)> installs);

} // namespace shell
