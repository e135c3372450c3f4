// RecordingViewer: a text viewer that records the files it was asked to show, and under which titles,
// instead of showing them.
#pragma once

#include <QStringList>

#include "platform/textviewer.h"

namespace testing
{

class RecordingViewer : public platform::TextViewer
{
  public:
    bool open(const QString &path, const QString &title) override
    {
        opened << path;
        titles << title;
        return ok;
    }
    QStringList opened;
    QStringList titles;
    bool ok = true; // what open() answers
};

} // namespace testing
