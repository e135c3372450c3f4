/*
 * Builds the university edition's option table and options form once each, in function-local
 * statics, from factory functions that fill OptionKey records. checkOption fills the fields every
 * control shares, and comboOption and textOption start from it and change the kind. OptionTable
 * keeps the keys in the form's load and save order and indexes them by name, so a reader's default
 * comes from a hash lookup. The readers and writers at the end pass the fixed section name to the
 * settings store, taking their defaults from this table unless they bring their own.
 */
#include "shell/options.h"

#include <QtDebug>

#include "shell/kcbcomm.h"

namespace shell
{

namespace
{
const QString kSection = QStringLiteral("Option");

// A key missing from the table gets an empty default and a warning; a value in the store is still
// returned.
QString registeredDefault(const QString &key)
{
    if (optionTable().contains(key)) return optionTable().formDefault(key);
    qWarning("option key %s is not registered", qPrintable(key));
    return QString();
}
} // namespace

OptionKey checkOption(const char *key, const char *formDefault, const char *caption, int section, int row,
                      int col)
{
    OptionKey o;
    o.key = QString::fromUtf8(key);
    o.formDefault = QString::fromUtf8(formDefault);
    o.kind = OptionKind::Check;
    o.caption = QString::fromUtf8(caption);
    o.section = section;
    o.row = row;
    o.col = col;
    return o;
}

OptionKey comboOption(const char *key, const char *formDefault, const char *label, int section, int row,
                      int col, const QStringList &items, OptionBox check, OptionShow show)
{
    // The label lands in caption through checkOption; only the kind and the combo's own fields are
    // set here.
    OptionKey o = checkOption(key, formDefault, label, section, row, col);
    o.kind = OptionKind::Combo;
    o.items = items;
    o.check = check;
    o.show = show;
    return o;
}

OptionKey textOption(const char *key, const char *formDefault, const char *enabledBy, int section, int row,
                     int col)
{
    // A line edit has no caption, so the base record gets an empty one and the key of its check
    // box is kept in enabledBy.
    OptionKey o = checkOption(key, formDefault, "", section, row, col);
    o.kind = OptionKind::Text;
    o.enabledBy = QString::fromUtf8(enabledBy);
    return o;
}

QList<OptionKey> cellOptions(const char *showRoom)
{
    struct Cell {
        const char *kind;
        const char *what[3];
        const char *caption[3];
    };
    // One entry per form column (classes, teachers, rooms); what lists the three other things a
    // cell of that kind may show, in row order.
    const Cell cells[3] = {
        {"ban", {"lesson", "js", "room"}, {"显示课程名", "显示教师名", showRoom}},
        {"js", {"lesson", "ban", "room"}, {"显示课程名", "显示班别名", showRoom}},
        {"room", {"lesson", "ban", "js"}, {"显示课程名", "显示班别名", "显示教师名"}},
    };
    QList<OptionKey> keys;
    for (const char *prefix : {"kcb", "zkcb"}) {
        // Only "zkcb" starts with 'z', so its nine boxes go to the master section and the "kcb"
        // nine to the single one.
        const bool isMaster = prefix[0] == 'z';
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) {
                // The key joins prefix, kind and what: "kcb"+"ban"+"js" gives "kcbbanjs". Rows
                // start at 1 because row 0 holds the column heads that commonOptionForm adds.
                const QByteArray key = QByteArray(prefix) + cells[c].kind + cells[c].what[r];
                keys << checkOption(key.constData(), "1", cells[c].caption[r],
                                    isMaster ? MasterSection : SingleSection, r + 1, c);
            }
    }
    return keys;
}

OptionForm commonOptionForm(const OptionTable &table, const char *room)
{
    OptionForm f;
    f.table = &table;
    f.pages = {QStringLiteral("  排课  "), QStringLiteral("  报表  ")};
    f.sections = {{0, QStringLiteral("自动排课")}, {0, QStringLiteral("手工排课")},
                  {0, QStringLiteral("其他")},     {1, QStringLiteral("单元课程表")},
                  {1, QStringLiteral("课程总表")}, {1, QString()}};
    const QString kinds[3] = {QStringLiteral("班别"), QStringLiteral("教师"), QString::fromUtf8(room)};
    for (int c = 0; c < 3; ++c) {
        // Row 0 of both timetable sections, above the boxes that cellOptions places from row 1.
        f.labels.append({SingleSection, 0, c, kinds[c] + QStringLiteral("课表：")});
        f.labels.append({MasterSection, 0, c, kinds[c] + QStringLiteral("总课表：")});
    }
    f.ruleSwitch = QStringLiteral("UseRule");
    f.ruleListSection = AutoSection;
    // Row 4 is below the automatic-scheduling boxes, which use rows 0 to 3.
    f.ruleListRow = 4;
    return f;
}

QStringList markerItems()
{
    QStringList items;
    // Iterates UTF-16 units; each marker here is one unit, so each becomes one item.
    for (QChar ch : QStringLiteral("√有★☆●◎○△▲▼▽◇╳■*"))
        items << QString(ch);
    return items;
}

QStringList numberItems(int from, int to)
{
    QStringList items;
    // from greater than to gives an empty list.
    for (int i = from; i <= to; ++i)
        items << QString::number(i);
    return items;
}

QStringList countItems()
{
    // "不限" is item 0, followed by 2 to 20; OptionShow::Count shows a stored 0 as that first item.
    return QStringList{QStringLiteral("不限")} + numberItems(2, 20);
}

OptionTable::OptionTable(QList<OptionKey> keys) : m_keys(std::move(keys))
{
    // A repeated key name overwrites its index entry, so find returns the last record with that
    // name.
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        m_index.insert(m_keys.at(i).key, i);
}

const OptionKey *OptionTable::find(const QString &key) const
{
    const auto it = m_index.constFind(key);
    // The pointer aims into m_keys and stays valid as long as the table does; the edition's table
    // is static.
    return it == m_index.constEnd() ? nullptr : &m_keys.at(it.value());
}

QString OptionTable::formDefault(const QString &key) const
{
    const OptionKey *o = find(key);
    return o ? o->formDefault : QString();
}

const OptionTable &optionTable()
{
    // The options form reads and writes the keys in this order.
    static const OptionTable table = [] {
        QList<OptionKey> keys = {
            // scheduling page: two columns of boxes over the rule list; AutoRule1 is stored only
            checkOption("AutoRule1", "0", "教师任教多个班，尽量进度一致性。", AutoSection, 1, 1),
            checkOption("AutoRule2", "0", "各课程分布尽量均匀。", AutoSection, 1, 0),
            checkOption("UseRule", "0", "使用自定义规则：", AutoSection, 3, 0),
            checkOption("ManDialog", "1", "总显示排课成功或不成功的对话框。", ByHandSection, 0, 0),
            checkOption("ClearPrePk", "0", "清除排课结果时，连同手工预排的课也清除。", OtherSection, 0, 0),
            checkOption("TastWeeks", "0", "教学任务书中显示起止周。", OtherSection, 1, 0),
            checkOption("TykNight", "1", "体育课不排在晚上。", AutoSection, 2, 0),
            checkOption("NotNight", "1", "所有课不排晚上。", AutoSection, 2, 1),
            // the scheduler's own default is 0
            checkOption("SckAfterJsk", "1", "实操课排在讲授课之后。", AutoSection, 3, 1),
            checkOption("Near", "1", "就近安排", AutoSection, 0, 0),
            checkOption("MoreADay", "0", "允许某班的同一门课一天上多次。", AutoSection, 0, 1),
            comboOption("TykNum", "0", "操场可同时上体育课的班数：", OtherSection, 2, 0, countItems(),
                        OptionBox::TykNum, OptionShow::Count),
        };
        // The 18 cell boxes load and save after the scheduling keys and before the printing keys.
        keys << cellOptions("显示课室名");
        keys << checkOption("iLineHeight", "0", "设定每行高度", PrintingSection, 0, 1)
             << textOption("LineHeight", "400", "iLineHeight", PrintingSection, 1, 1)
             << checkOption("kcbweek", "0", "报表中显示起止周。", PrintingSection, 0, 0)
             << comboOption("zkcbrecs", "10", "总课表每页显示的记录数：", PrintingSection, 2, 0,
                            numberItems(5, 20), OptionBox::Zkcbrecs)
             << comboOption("zkjb", "√", "总课简表标识符：", PrintingSection, 3, 0, markerItems(),
                            OptionBox::Zkjb);
        return OptionTable(keys);
    }();
    return table;
}

const OptionForm &optionForm()
{
    static const OptionForm form = [] {
        OptionForm f = commonOptionForm(optionTable(), "课室");
        f.offListInBackground = true;
        f.peCourse = true;
        return f;
    }();
    return form;
}

const QList<OptionKey> &optionKeys()
{
    return optionTable().keys();
}

QString option(const platform::Settings &settings, const QString &key)
{
    return settings.get(kSection, key, registeredDefault(key));
}

QString option(const platform::Settings &settings, const QString &key, const QString &readerDefault)
{
    // The caller's default is used as is; no registration is required, so no warning is given.
    return settings.get(kSection, key, readerDefault);
}

int optionInt(const platform::Settings &settings, const QString &key)
{
    return ValInt(option(settings, key));
}

void setOption(platform::Settings &settings, const QString &key, const QString &value)
{
    settings.set(kSection, key, value);
}

void removeOption(platform::Settings &settings, const QString &key)
{
    settings.remove(kSection, key);
}

bool hasOption(const platform::Settings &settings, const QString &key)
{
    return settings.contains(kSection, key);
}

bool nearOption(const platform::Settings &settings)
{
    // A missing key reads as "1" and so is on; any stored value whose number is not 1 turns the
    // rule off.
    return Val(option(settings, QStringLiteral("Near"), QStringLiteral("1"))) == 1;
}

} // namespace shell
