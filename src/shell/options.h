// options: the keys of section "Option" of the settings store, each with its default, written once.
// Every reader goes through here, so a key's name and the default the options form shows live in one table.
#pragma once

#include <QList>
#include <QString>

#include "settings.h"

namespace shell
{

// One option key and the value the options form shows while the key is missing from the store.
struct OptionKey {
    QString key;
    QString formDefault;
};

// Every option key, in the order the options form loads and saves them.
const QList<OptionKey> &optionKeys();

// Value of an option key with the default registered for it.
QString option(const platform::Settings &settings, const QString &key);
// Value of an option key with a reader's own default (for readers whose default differs from the form's).
QString option(const platform::Settings &settings, const QString &key, const QString &readerDefault);
// Whole-number value of an option key (leading number of the stored text), registered default.
int optionInt(const platform::Settings &settings, const QString &key);
void setOption(platform::Settings &settings, const QString &key, const QString &value);
// The registered default of a key (empty for an unknown key).
QString optionDefault(const QString &key);
// True when key is one of the registered option keys.
bool isOptionKey(const QString &key);

} // namespace shell
