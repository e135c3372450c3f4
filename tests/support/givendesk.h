// GivenDesk: an export desk whose save dialog answers with a given path (empty: the user cancels) and which
// records what it offered and which files it was asked to open.
#pragma once

#include <QStringList>

#include "exportfile.h"

namespace testing
{

struct GivenDesk {
    QString path;          // the save dialog's answer
    bool opens = true;     // whether a program opens the written file
    QStringList suggested; // the paths the dialog offered
    QStringList opened;    // the files it was asked to open

    platform::ExportDesk desk()
    {
        platform::ExportDesk d;
        d.askPath = [this](const QString &offered, const QString &) {
            suggested << offered;
            return path;
        };
        d.open = [this](const QString &file) {
            opened << file;
            return opens;
        };
        return d;
    }
};

} // namespace testing
