// SchoolOptionValues: what the controls of the school options form show, read from and written to the
// settings store.
#pragma once

#include <QHash>
#include <QString>

#include "settings.h"

namespace school
{

struct SchoolOptionValues {
    QHash<QString, int> checks; // every check-box key: 0 cleared, 1 ticked, 2 greyed
    QString tykNum;             // text of the PE-count box ("不限" for no limit)
    QString zkcbrecs;           // text of the rows-per-page box
    QString zkjb;               // text of the marker box
    QString kbfontsize;         // text of the font-size box

    // Every key from the store, with the form's default for a missing one.
    static SchoolOptionValues load(const platform::Settings &settings);
    // Writes all 36 keys in the form's order.
    void save(platform::Settings &settings) const;
};

// True for the keys the school form shows as a check box (all but the four combo boxes).
bool isSchoolCheckOption(const QString &key);

// The font-size box shows a stored size below 8 as "8" and above 40 as "40", anything else as stored.
QString fontSizeShown(const QString &stored);

} // namespace school
