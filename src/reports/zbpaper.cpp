/*
 * Reads, writes and moves the paper of the full master-table print. load starts from A4 portrait
 * and takes each value from the Printer section of the settings only when its stored text parses;
 * save writes all four values back. applyTo and of move the paper into and out of a report
 * document.
 */
#include "reports/zbpaper.h"

#include "platform/settings.h"

namespace reports
{

namespace
{
const QString Section = QStringLiteral("Printer");
}

ZbPaper ZbPaper::load(const platform::Settings &settings)
{
    ZbPaper p;
    bool ok = false;
    const int code = settings.get(Section, QStringLiteral("zbPaperSize"), QString()).toInt(&ok);
    if (ok) p.code = code;
    const double w = settings.get(Section, QStringLiteral("zbPaperWidth"), QString()).toDouble(&ok);
    // A zero or negative width is ignored, and the default A4 width stays.
    if (ok && w > 0) p.width = w;
    const double h = settings.get(Section, QStringLiteral("zbPaperHeight"), QString()).toDouble(&ok);
    if (ok && h > 0) p.height = h;
    const int o = settings.get(Section, QStringLiteral("zbOrientation"), QString()).toInt(&ok);
    // Any stored number other than 2 means portrait.
    if (ok) p.orientation = o == 2 ? 2 : 1;
    return p;
}

void ZbPaper::save(platform::Settings &settings) const
{
    settings.set(Section, QStringLiteral("zbPaperSize"), QString::number(code));
    settings.set(Section, QStringLiteral("zbPaperWidth"), QString::number(width));
    settings.set(Section, QStringLiteral("zbPaperHeight"), QString::number(height));
    settings.set(Section, QStringLiteral("zbOrientation"), QString::number(orientation));
}

void ZbPaper::applyTo(platform::ReportDocument &doc) const
{
    doc.setPaperWidth(width);
    doc.setPaperHeight(height);
    // Code 0, a size without a code, leaves the document's code as it was, so the width and height
    // alone set the size.
    if (code > 0) doc.setPaperSizeCode(code);
    doc.setOrientation(orientation);
}

ZbPaper ZbPaper::of(const platform::ReportDocument &doc)
{
    ZbPaper p;
    p.code = doc.paperSizeCode();
    p.width = doc.paperWidth();
    p.height = doc.paperHeight();
    // Any orientation other than landscape is kept as 1.
    p.orientation = doc.orientation() == platform::ReportDocument::Landscape ? 2 : 1;
    return p;
}

} // namespace reports
