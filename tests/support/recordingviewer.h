// RecordingViewer: a text viewer that records the files it was asked to open instead of opening them.
#pragma once

#include <QStringList>

#include "textviewer.h"

namespace testing
{

class RecordingViewer : public platform::TextViewer
{
  public:
    bool open(const QString &path) override
    {
        opened << path;
        return ok;
    }
    QStringList opened;
    bool ok = true; // what open() answers
};

} // namespace testing
