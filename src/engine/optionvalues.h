// OptionValues: what the controls of the options form show, read from and written to the settings store
// through an edition's table of option keys.
#pragma once

#include <QHash>
#include <QString>

#include "platform/settings.h"
#include "shell/options.h"

namespace engine
{

using shell::OptionBox;

struct OptionValues {
    QHash<QString, int> checks;    // every check-box key: 0 cleared, 1 ticked, 2 greyed
    QHash<QString, QString> texts; // every other key: the text its box shows

    // Every key of the table from the store, with the form's default for a missing one.
    static OptionValues load(const platform::Settings &settings, const shell::OptionTable &table);
    // Writes every key in the table's order. When the store cannot take them, the keys are put back as they
    // were (readers go on seeing the old options), the reason is in error and the result is false.
    bool save(platform::Settings &settings, const shell::OptionTable &table, QString *error = nullptr) const;
};

// The state a check box takes from a stored value: a whole number 0, 1 or 2, anything else clears it.
int checkValue(const QString &stored);

// The text a box shows for a stored value, and the value its text is written as.
QString shownText(const shell::OptionKey &key, const QString &stored);
QString storedText(const shell::OptionKey &key, const QString &text);

// The PE-count box: a stored value equal to 0 shows as "不限", anything else as it stands.
QString tykNumShown(const QString &stored);
// The number the box's text begins with, as decimal text ("不限" and other non-numbers give "0").
QString tykNumStored(const QString &text);
// The font-size box shows a stored size below 8 as "8" and above 40 as "40", anything else as stored.
QString fontSizeShown(const QString &stored);

// The message refusing a combo box's text when it loses the focus; empty when the text passes.
QString comboCheck(OptionBox box, const QString &text);

} // namespace engine
