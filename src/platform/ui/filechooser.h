// The file and folder choosers of the programs: a file dialog of the run for each, kept from one choice to
// the next. Qt's file dialog saves where it was (its folder, its history, its view) in Qt's own settings file
// as it is destroyed, and that save waits for the disk twice on the window's thread (the settings' lock file
// and the file itself, each forced onto it): on a disk slow to confirm, seconds in which the window stood
// still at every choice, or the ended program lingered. The dialogs kept are never destroyed: Qt's settings
// file is read as they are made and never written by the programs, and a dialog remembers where it was for
// the run.
#pragma once

#include <QString>

class QWidget;

namespace platform
{

// The save dialog over parent, opened at suggested (a folder, or a file whose folder it shows and whose name
// it proposes), listing filter (";;" between filters); it asks before replacing a file. Empty: cancelled.
QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &suggested,
                         const QString &filter);

// A folder chosen over parent. Empty: cancelled.
QString chooseFolder(QWidget *parent, const QString &caption);

} // namespace platform
