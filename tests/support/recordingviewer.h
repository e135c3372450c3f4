// RecordingViewer: a text viewer that records the files and the reports it was asked to show, and under which
// titles, instead of showing them.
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
    bool showText(const QString &text, const QString &title, const Step & = {}) override
    {
        shown << text;
        titles << title;
        return true;
    }
    QStringList opened; // files
    QStringList shown;  // reports, each its lines ended by CR LF
    QStringList titles; // of both, in order
    bool ok = true;     // what open() answers
};

} // namespace testing
