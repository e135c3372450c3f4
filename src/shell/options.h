// options: the keys of section "Option" of the settings store, each with its default, written once.
#pragma once

#include <QString>

#include "settings.h"

namespace shell {

// Value of an option key with the default registered for it.
QString option(const platform::Settings &settings, const QString &key);
// Value of an option key with a reader's own default (for readers whose default differs from the form's).
QString option(const platform::Settings &settings, const QString &key, const QString &readerDefault);
int optionInt(const platform::Settings &settings, const QString &key);
void setOption(platform::Settings &settings, const QString &key, const QString &value);
// The registered default of a key (empty for an unknown key).
QString optionDefault(const QString &key);

} // namespace shell
