// exportfile: where an exported file (spreadsheet, word-processor document) goes and what the user is told.
// The user picks the file in the desktop's save dialog, which starts in the folder used last (kept in the
// settings store) or in the Documents folder; once the file is written a notice names it and offers to open
// its folder with the desktop's opener.
#pragma once

#include <QString>
#include <functional>

#include "platform/desktopopen.h"
#include "platform/filewrite.h"

namespace platform
{

class Prompter;
class Settings;

// The desktop's part of an export: the save dialog and the opener of the saved file's folder. The programs
// use the desktop's own (desktopExport); tests give the answers.
struct ExportDesk {
    // Asks where to save, offering suggested (a full path) and the file types of filter; empty when the
    // user cancelled.
    std::function<QString(const QString &suggested, const QString &filter)> askPath;
    // Opens a folder with the desktop's program for it, without waiting; failed is called with the reason
    // when the desktop answers that it could not.
    std::function<void(const QString &folder, const OpenFailed &failed)> open =
        [](const QString &folder, const OpenFailed &failed) { openOnDesktop(folder, nullptr, failed); };
};

// The path the save dialog offers: fileName in the folder remembered in the settings store, or in the
// user's Documents folder (made when missing) before anything was exported or when that folder is gone;
// the home folder when even Documents cannot be made. Never the program's or the process's folder.
QString exportSuggestion(const Settings *settings, const QString &fileName);
// name as a file may be named on any disk the clerk takes it to: each character that a file name cannot hold
// there (\ / : * ? " < > | and the control characters) becomes "_", blanks and dots at its ends go (a name
// that begins with a dot is hidden, one that ends in a dot loses it on some disks), and a name too long for a
// file of 255 bytes with a suffix of up to 15 is cut at a whole character (a Chinese one takes three bytes).
QString fileNameOf(const QString &name);
// Remembers the folder of a file the user saved, for the next save dialog (exportSuggestion).
void rememberExportFolder(Settings *settings, const QString &savedPath);

enum class ExportOutcome {
    Cancelled, // the user cancelled the save dialog: nothing written, nothing said
    Failed,    // the file could not be written: failure and the reason were shown
    Saved,     // written; the notice named the file
    Stopped    // the clerk stopped the work (write set error->stopped): nothing written, nothing said
};

// Asks where to save fileName (a name without the suffix of fileName gets it), writes the file through write
// (false with the reason in error, or with error->stopped when the clerk stopped it) and remembers the
// folder. A file that could not be written is reported as
// "无法写入文件 <path>：<reason>"; any other failure of write as failure and the reason. A written file is
// named in the notice "文件已保存在：\n<path>" whose button "打开所在文件夹" opens the folder through
// desk.open; a folder the desktop cannot open is said so when the desktop answers, as the desktop's failure,
// not the export's.
ExportOutcome exportFile(const ExportDesk &desk, Prompter *prompter, Settings *settings,
                         const QString &fileName, const QString &filter,
                         const std::function<bool(const QString &path, SaveError *error)> &write,
                         const QString &failure);

} // namespace platform
