// options: the keys of section "Option" of the settings store, each with its default and the place the
// options form shows it, written once per edition. Every reader goes through here, so a key's name, the
// default the options form shows and its control live in one table.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/settings.h"

namespace shell
{

// The control that shows an option on the options form.
enum class OptionKind {
    Check, // a check box, stored "0"/"1" (2 shows it greyed)
    Combo, // an editable combo box with its caption as a label to the left
    Text,  // a line edit without a caption
};

// The combo boxes whose text is checked when they lose the focus, by what they hold.
enum class OptionBox { None, TykNum, Zkjb, Zkcbrecs };

// How the stored text of a combo box is shown and written back.
enum class OptionShow {
    Plain,    // shown and stored as it stands
    Count,    // a stored 0 shows as "不限"; written as the number the text begins with
    FontSize, // shown within 8 to 40; written as it stands
};

// One option key: its default, and the control the options form shows it with.
struct OptionKey {
    QString key;
    QString formDefault; // what the form shows while the key is missing from the store
    OptionKind kind = OptionKind::Check;
    QString caption; // the box's caption, or the label before a combo box
    int section = 0; // the form's section (OptionForm::sections) that holds it
    int row = 0;     // grid position within the section
    int col = 0;
    OptionBox check = OptionBox::None;
    OptionShow show = OptionShow::Plain;
    QStringList items; // a combo box's list
    QString enabledBy; // a line edit: the check-box key that unlocks it
};

// A run of the options form under a heading (or, without one, under a horizontal rule only).
struct OptionSection {
    int page = 0;
    QString heading;
};

// A caption of its own in a section's grid (the column heads).
struct OptionLabel {
    int section = 0;
    int row = 0;
    int col = 0;
    QString text;
};

// A check box at a position of a section.
OptionKey checkOption(const char *key, const char *formDefault, const char *caption, int section, int row,
                      int col);
// An editable combo box with its label, list, check and display.
OptionKey comboOption(const char *key, const char *formDefault, const char *label, int section, int row,
                      int col, const QStringList &items, OptionBox check = OptionBox::None,
                      OptionShow show = OptionShow::Plain);
// A line edit, unlocked while the check box enabledBy is ticked.
OptionKey textOption(const char *key, const char *formDefault, const char *enabledBy, int section, int row,
                     int col);

// The sections both editions' forms begin with, in this order; an edition adds its own after them.
enum CommonSection {
    AutoSection,     // page 0 "自动排课", the rule list in row 4
    ByHandSection,   // page 0 "手工排课"
    OtherSection,    // page 0 "其他"
    SingleSection,   // page 1 "单元课程表"
    MasterSection,   // page 1 "课程总表"
    PrintingSection, // page 1, under a bare rule
};

// The 18 boxes of what a timetable cell shows in the single timetables (Check2(0) to Check2(8)) and the
// master timetables (Check2(17) down to Check2(9)): three columns (classes, teachers, rooms) of three boxes
// under the column heads. showRoom is the caption of a room box.
QList<OptionKey> cellOptions(const char *showRoom);

// The lists the combo boxes offer.
QStringList markerItems();                 // √ 有 ★ ... one item per marker character
QStringList numberItems(int from, int to); // from .. to as decimal texts
QStringList countItems();                  // "不限", then 2 to 20

// An edition's option keys in the order the form loads and saves them, looked up by name.
class OptionTable
{
  public:
    explicit OptionTable(QList<OptionKey> keys);
    const QList<OptionKey> &keys() const { return m_keys; }
    const OptionKey *find(const QString &key) const;
    bool contains(const QString &key) const { return m_index.contains(key); }
    // The form's default of a key (empty for a key the edition does not know).
    QString formDefault(const QString &key) const;

  private:
    QList<OptionKey> m_keys;
    QHash<QString, qsizetype> m_index;
};

// Everything the options form shows of an edition: its keys, pages, sections, labels and the rule list.
struct OptionForm {
    const OptionTable *table = nullptr;
    QStringList pages; // tab captions
    QList<OptionSection> sections;
    QList<OptionLabel> labels;
    QString ruleSwitch;      // the check-box key that turns the custom rules on (the list turns blue)
    int ruleListSection = 0; // the rule list spans this section's grid at ruleListRow
    int ruleListRow = 0;
    bool offListInBackground = false; // while rules are off the list text takes the background colour
    bool peCourse = false;            // the rule editor offers the pseudo-course "体育课"
    bool plainWindows = false;        // the form and the dialogs it opens show no window icon
};

// The two pages and the common sections of an edition's form over its table; room names its rooms in the
// column heads ("课室", "专用室").
OptionForm commonOptionForm(const OptionTable &table, const char *room);

// The university edition's option keys and its options form.
const OptionTable &optionTable();
const OptionForm &optionForm();

// Every option key of the university edition, in the order the options form loads and saves them.
const QList<OptionKey> &optionKeys();

// Value of an option key with the default registered for it.
QString option(const platform::Settings &settings, const QString &key);
// Value of an option key with a reader's own default (for readers whose default differs from the form's).
QString option(const platform::Settings &settings, const QString &key, const QString &readerDefault);
// Whole-number value of an option key (leading number of the stored text), registered default.
int optionInt(const platform::Settings &settings, const QString &key);
void setOption(platform::Settings &settings, const QString &key, const QString &value);
// Removes an option key from the store (the readers then take their defaults).
void removeOption(platform::Settings &settings, const QString &key);
// True when the store holds the key.
bool hasOption(const platform::Settings &settings, const QString &key);
// The area rule as the option Near gives it: on when its value is 1, and when it is missing.
bool nearOption(const platform::Settings &settings);

} // namespace shell
