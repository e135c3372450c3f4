// GivenDesk: an export desk whose save dialog answers with a given path (empty: the user cancels) and
// records what it offered. Folders are opened by the desktop's opener (a test puts a FakeOpener first).
#pragma once

#include <QStringList>

#include "platform/exportfile.h"

namespace testing
{

struct GivenDesk {
    QString path;          // the save dialog's answer
    QStringList suggested; // the paths the dialog offered

    platform::ExportDesk desk()
    {
        platform::ExportDesk d;
        d.askPath = [this](const QString &offered, const QString &) {
            suggested << offered;
            return path;
        };
        return d;
    }
};

} // namespace testing
