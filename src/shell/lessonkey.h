// lessonkey: the key of a lesson's item in every list that shows lessons (manual scheduling's list and pick
// list, the condition list's lessons): "T" and the conbid for a placed lesson, "F" and the conbid for an
// unplaced one, the number in decimal without blanks. The one writer and the one reader of it.
#pragma once

#include <QString>

#include "shell/kcbcomm.h"

namespace shell
{

// The letter of a lesson's key.
inline QChar lessonKeyLetter(bool placed)
{
    return placed ? QLatin1Char('T') : QLatin1Char('F');
}

// The key of lesson conbid's item.
inline QString lessonKey(int conbid, bool placed)
{
    return lessonKeyLetter(placed) + QString::number(conbid);
}

// The lesson a key names: the number after its first letter (0 when there is none).
inline int lessonKeyId(const QString &key)
{
    return ValInt(key.mid(1));
}

// The key is an unplaced lesson's.
inline bool unplacedKey(const QString &key)
{
    return key.startsWith(QLatin1Char('F'));
}

} // namespace shell
