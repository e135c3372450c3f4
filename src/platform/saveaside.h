// saveaside: the save of a file the user keeps (a Word document, a text's 另存为, a text report, a workbook,
// the settings store) made off the window's thread. A clerk's file often lives on a stick or a network folder
// that takes seconds to confirm what was written: the save runs on a thread of its own, with every call it
// makes to the disk and every wait for it, while the window's thread gives the event loop its turns in the
// program's window of long work (programLongWork, longwork.h), which shows once the save takes longer than a
// moment and offers 停止. A stop before the file takes its place leaves the older file byte for byte and
// nothing beside it; past that step 停止 is greyed and the save goes to its end.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/filewrite.h"

namespace platform
{

// The waits of one save, asked on the thread the save runs on: the checked write's whileWaiting (false once
// the clerk has stopped the save, so that a wait for a file no longer wanted is given up) and lastStep (asked
// of the window at the last step that can be undone; false leaves the older file). Both empty for a save
// made where it is called, which nobody stops.
struct SaveWaits {
    std::function<bool()> whileWaiting;
    std::function<bool()> lastStep;
    // The clerk has not stopped the save.
    bool wanted() const { return !whileWaiting || whileWaiting(); }
};

// Runs save on a thread of its own while this thread, the window's, gives the event loop its turns in the
// program's window of long work, whose line of text is label; without such a window, save runs here, unseen.
// save touches nothing the window's turns may touch: it works on what it was handed, and its caller takes
// what it made once it is back. Answers what save answered; *stopped (when given) tells that the clerk
// stopped it before it went through.
bool saveAside(const QString &label, const std::function<bool(const SaveWaits &waits)> &save,
               bool *stopped = nullptr);

// saveAside of a save that tells its failure as the checked write does, in *error: error->stopped when the
// clerk stopped it, and then nothing was written and nothing is to be told.
bool saveFileAside(const QString &label,
                   const std::function<bool(const SaveWaits &waits, SaveError *error)> &save,
                   SaveError *error);

// writeWholeFile made aside (saveFileAside).
bool writeWholeFileAside(const QString &path, const QByteArray &bytes, SaveError *error,
                         const QString &label);

} // namespace platform
