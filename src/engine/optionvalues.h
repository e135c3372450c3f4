// OptionValues: what the controls of the options form show, read from and written to the settings store.
#pragma once

#include <QHash>
#include <QString>

#include "settings.h"

namespace engine
{

// The combo boxes of the options form that are checked when they lose the focus.
enum class OptionBox { TykNum, Zkjb, Zkcbrecs };

struct OptionValues {
    QHash<QString, int> checks; // every check-box key: 0 cleared, 1 ticked, 2 greyed
    QString tykNum;             // text of the PE-count box ("不限" for no limit)
    QString lineHeight;         // text of the line-height box
    QString zkcbrecs;           // text of the rows-per-page box
    QString zkjb;               // text of the marker box

    // Every key from the store, with the form's default for a missing one.
    static OptionValues load(const platform::Settings &settings);
    // Writes every key in the form's order.
    void save(platform::Settings &settings) const;
};

// True for the keys that the form shows as a check box (every key but the four text boxes).
bool isCheckOption(const QString &key);

// The state a check box takes from a stored value: a whole number 0, 1 or 2, anything else clears it.
int checkValue(const QString &stored);

// The PE-count box: a stored value equal to 0 shows as "不限", anything else as it stands.
QString tykNumShown(const QString &stored);
// The number the box's text begins with, as decimal text ("不限" and other non-numbers give "0").
QString tykNumStored(const QString &text);

// The message refusing a combo box's text when it loses the focus; empty when the text passes.
QString comboCheck(OptionBox box, const QString &text);
// The page of the options form that holds the box.
int comboPage(OptionBox box);

// The area flag as the stored option Near gives it.
bool nearFromOptions(const platform::Settings &settings);

} // namespace engine
