/*
 * Converts option values between the settings store's text and what the options form's controls
 * show, and checks combo-box text when it is entered. load() reads every key of the table, using
 * the form default when a key is missing, into checks or into display texts. save() writes every
 * key back in table order. If the store fails to sync, save() puts each key back to its earlier
 * value, or removes it when it had none.
 */
#include "engine/optionvalues.h"

#include <optional>

#include "shell/kcbcomm.h"

namespace engine
{

int checkValue(const QString &stored)
{
    bool ok = false;
    // Surrounding blanks are trimmed first. For example, " 1" gives 1, while "3" or "x" gives 0.
    const int v = shell::Trim(stored).toInt(&ok);
    return ok && v >= 0 && v <= 2 ? v : 0;
}

QString tykNumShown(const QString &stored)
{
    return shell::Val(stored) == 0 ? QStringLiteral("不限") : stored;
}

QString tykNumStored(const QString &text)
{
    // The 'g' format with 15 digits writes 3 as "3" and 2.5 as "2.5".
    return QString::number(shell::Val(text), 'g', 15);
}

QString fontSizeShown(const QString &stored)
{
    const double v = shell::Val(stored);
    // For example, 6 shows as "8" and 50 as "40"; 12 keeps its stored text.
    if (v < 8) return QStringLiteral("8");
    if (v > 40) return QStringLiteral("40");
    return stored;
}

QString shownText(const shell::OptionKey &key, const QString &stored)
{
    switch (key.show) {
    case shell::OptionShow::Count:
        return tykNumShown(stored);
    case shell::OptionShow::FontSize:
        return fontSizeShown(stored);
    case shell::OptionShow::Plain:
        break;
    }
    return stored;
}

QString storedText(const shell::OptionKey &key, const QString &text)
{
    return key.show == shell::OptionShow::Count ? tykNumStored(text) : text;
}

QString comboCheck(OptionBox box, const QString &text)
{
    switch (box) {
    case OptionBox::TykNum:
        if (shell::Val(text) < 0) return QStringLiteral("同时上体育课的班数不能小于0！");
        break;
    case OptionBox::Zkjb:
        // One character as the reader sees it, also outside the basic plane.
        if (shell::Trim(text).toUcs4().size() != 1)
            return QStringLiteral("总课程简表的标识符只能为一个字符！");
        break;
    case OptionBox::Zkcbrecs: {
        const double v = shell::Val(text);
        // The range is inclusive: 5 and 20 pass, and 4.5 does not.
        if (v < 5 || v > 20) return QStringLiteral("总课程表每页显示的记录数只能在5至20之间！");
        break;
    }
    case OptionBox::None:
        break;
    }
    return QString();
}

OptionValues OptionValues::load(const platform::Settings &settings, const shell::OptionTable &table)
{
    OptionValues v;
    for (const shell::OptionKey &o : table.keys()) {
        const QString stored = shell::option(settings, o.key, o.formDefault);
        if (o.kind == shell::OptionKind::Check)
            v.checks.insert(o.key, checkValue(stored));
        else
            v.texts.insert(o.key, shownText(o, stored));
    }
    return v;
}

bool OptionValues::save(platform::Settings &settings, const shell::OptionTable &table, QString *error) const
{
    QList<std::optional<QString>> before;
    // Each key's prior value is kept, or nullopt when the store lacks it, so a rollback can remove
    // keys that did not exist before.
    for (const shell::OptionKey &o : table.keys())
        before << (shell::hasOption(settings, o.key)
                       ? std::optional(shell::option(settings, o.key, QString()))
                       : std::nullopt);
    for (const shell::OptionKey &o : table.keys()) {
        const QString value = o.kind == shell::OptionKind::Check ? QString::number(checks.value(o.key))
                                                                 : storedText(o, texts.value(o.key));
        shell::setOption(settings, o.key, value);
    }
    if (settings.sync()) return true;
    if (error) *error = settings.errorText();
    // before follows table.keys() order, and the rollback reads the keys in that same order.
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QString &key = table.keys().at(i).key;
        if (before.at(i))
            shell::setOption(settings, key, *before.at(i));
        else
            shell::removeOption(settings, key);
    }
    return false;
}

} // namespace engine
