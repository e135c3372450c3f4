// timecodes: the readable text of a time restriction and the week-overlap test of teaching-week bitmaps.
#pragma once

#include <QString>

namespace engine
{

// "AH1H2I3" -> "限定在：一12二3"; "B..." -> "限定不排在：..."; "C" -> "没有限定。".
QString timesdesc(const QString &code);

// True when the week bitmaps a and b have no week in common: no position 1..len(a) holds "1" in both (the
// bitmaps' half of the rule of weekmeet.h).
bool nocommon(const QString &a, const QString &b);

} // namespace engine
