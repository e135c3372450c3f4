// schooloptions: the school edition's keys of section "Option" with the defaults and controls of its
// options form, and the options its scheduler reads.
#pragma once

#include <QList>
#include <QString>

#include "platform/settings.h"
#include "shell/options.h"

namespace school
{

// The school edition's option keys and its options form (three pages, the third for the temporary
// adjustment).
const shell::OptionTable &schoolOptionTable();
const shell::OptionForm &schoolOptionForm();

// Every school option key, in the order the options form loads and saves them.
const QList<shell::OptionKey> &schoolOptionKeys();
// The form's default of a key (empty for a key the school edition does not know).
QString schoolOptionDefault(const QString &key);
bool isSchoolOptionKey(const QString &key);
// Value of a key with the form's default.
QString schoolOption(const platform::Settings &settings, const QString &key);

// The scheduler's options, read once per run, each with the default 0.
struct SchoolSchedOptions {
    int autoRule1 = 0; // a teacher's lessons of one day lie next to each other (ChkJsAdjacent)
    int autoRule2 = 0; // spread each condition's lessons over the week (ChkSpread)
    int useRule = 0;   // the custom rule of the lesson's course narrows its slots
    int tykNum = 0;    // > 0: at most that many lessons of one PE course start together
    int moreADay = 0;  // 0: a course of the same classes at most once a day
    static SchoolSchedOptions read(const platform::Settings &settings);
};

} // namespace school
