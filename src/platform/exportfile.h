// exportfile: where an exported file (spreadsheet, word-processor document) goes and what the user is told.
// The user picks the file in the desktop's save dialog, which starts in the folder used last (kept in the
// settings store) or in the Documents folder; the written file is opened with the desktop's program for it,
// and when there is none the user is told where the file is.
#pragma once

#include <QString>
#include <functional>

#include "filewrite.h"

namespace platform
{

class Prompter;
class Settings;

// The desktop's part of an export: the save dialog and the program that opens the file. The programs use
// the desktop's own (desktopExport); tests give the answers.
struct ExportDesk {
    // Asks where to save, offering suggested (a full path) and the file types of filter; empty when the
    // user cancelled.
    std::function<QString(const QString &suggested, const QString &filter)> askPath;
    // Opens the file with the desktop's program for it; false when none did.
    std::function<bool(const QString &path)> open;
};

// The path the save dialog offers: fileName in the folder remembered in the settings store, or in the
// user's Documents folder before anything was exported (or when that folder is gone).
QString exportSuggestion(const Settings *settings, const QString &fileName);

enum class ExportOutcome {
    Cancelled, // the user cancelled the save dialog: nothing written, nothing said
    Failed,    // the file could not be written: failure and the reason were shown
    Opened,    // written and opened with the desktop's program
    Saved      // written; no program opened it and the user was told where it is
};

// Asks where to save fileName (a name without the suffix of fileName gets it), writes the file through write
// (false with the reason in error), remembers the folder and opens the file. A file that could not be written
// is reported as "无法写入文件 <path>：<reason>"; any other failure of write as failure and the reason.
ExportOutcome exportFile(const ExportDesk &desk, Prompter *prompter, Settings *settings,
                         const QString &fileName, const QString &filter,
                         const std::function<bool(const QString &path, SaveError *error)> &write,
                         const QString &failure);

} // namespace platform
