// zbpaper: the paper of the full master-table print (paper size code, size in twips and orientation),
// kept in the settings store by the paper-setup command and read by every full print.
#pragma once

#include "platform/reportpage.h"

namespace platform
{
class Settings;
}

namespace reports
{

struct ZbPaper {
    int code = 9; // the printer's paper size code (9 = A4); 0 for a size without a code
    double width = platform::ReportDocument::A4Width;   // twips, held upright
    double height = platform::ReportDocument::A4Height; // twips, held upright
    int orientation = 1;                                // 1 portrait, 2 landscape

    // The kept paper; A4 portrait until the paper setup stored another.
    static ZbPaper load(const platform::Settings &settings);
    void save(platform::Settings &settings) const;
    // Sets a report's paper and orientation to this paper.
    void applyTo(platform::ReportDocument &doc) const;
    // The paper a report holds.
    static ZbPaper of(const platform::ReportDocument &doc);
};

} // namespace reports
