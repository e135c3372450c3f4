// textreport: where the program writes the files it hands to the desktop (temp.txt and the exported
// documents), and the writing and showing of a text report.
#pragma once

#include <QString>
#include <QStringList>

namespace shell
{

struct AppState;
class TermWork;

// A file of the given name in the program's per-user data folder (never the process's current folder).
QString userDataFile(const QString &name);
// temp.txt in the per-user data folder.
QString textReportPath();
// Writes lines to path in UTF-8, each ended by CR LF, replacing the file, off the window's thread in the
// program's window of long work (platform::saveAside). False with the reason in error, or with nothing there
// when the clerk stopped it.
bool writeTextReport(const QString &path, const QStringList &lines, QString *error = nullptr);
// Writes lines to textReportPath() and shows them with st.textviewer in a window titled title (the report's
// name). The window does not read the file: the report is shown even when the file cannot be written, but not
// when the clerk stopped its writing. With work, the text is made and goes into its window a part at a time
// in work's turns, and a stop there shows nothing either. True when it was shown.
bool showTextReport(const AppState &st, const QString &title, const QStringList &lines,
                    TermWork *work = nullptr);

} // namespace shell
