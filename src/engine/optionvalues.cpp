#include "optionvalues.h"

#include "kcbcomm.h"
#include "options.h"

namespace engine
{

namespace
{
const QString kTykNum = QStringLiteral("TykNum");
const QString kLineHeight = QStringLiteral("LineHeight");
const QString kZkcbrecs = QStringLiteral("zkcbrecs");
const QString kZkjb = QStringLiteral("zkjb");
const QString kNoLimit = QStringLiteral("不限");
} // namespace

bool isCheckOption(const QString &key)
{
    const bool textBox = key == kTykNum || key == kLineHeight || key == kZkcbrecs || key == kZkjb;
    return !textBox && shell::isOptionKey(key);
}

int checkValue(const QString &stored)
{
    bool ok = false;
    const int v = shell::Trim(stored).toInt(&ok);
    return ok && v >= 0 && v <= 2 ? v : 0;
}

QString tykNumShown(const QString &stored)
{
    return shell::Val(stored) == 0 ? kNoLimit : stored;
}

QString tykNumStored(const QString &text)
{
    return QString::number(shell::Val(text), 'g', 15);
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
        if (v < 5 || v > 20) return QStringLiteral("总课程表每页显示的记录数只能在5至20之间！");
        break;
    }
    }
    return QString();
}

int comboPage(OptionBox box)
{
    return box == OptionBox::TykNum ? 0 : 1;
}

OptionValues OptionValues::load(const platform::Settings &settings)
{
    OptionValues v;
    for (const shell::OptionKey &o : shell::optionKeys()) {
        const QString stored = shell::option(settings, o.key);
        if (o.key == kTykNum)
            v.tykNum = tykNumShown(stored);
        else if (o.key == kLineHeight)
            v.lineHeight = stored;
        else if (o.key == kZkcbrecs)
            v.zkcbrecs = stored;
        else if (o.key == kZkjb)
            v.zkjb = stored;
        else
            v.checks.insert(o.key, checkValue(stored));
    }
    return v;
}

void OptionValues::save(platform::Settings &settings) const
{
    for (const shell::OptionKey &o : shell::optionKeys()) {
        QString value;
        if (o.key == kTykNum)
            value = tykNumStored(tykNum);
        else if (o.key == kLineHeight)
            value = lineHeight;
        else if (o.key == kZkcbrecs)
            value = zkcbrecs;
        else if (o.key == kZkjb)
            value = zkjb;
        else
            value = QString::number(checks.value(o.key));
        shell::setOption(settings, o.key, value);
    }
    settings.sync();
}

bool nearFromOptions(const platform::Settings &settings)
{
    return shell::Val(shell::option(settings, QStringLiteral("Near"))) == 1;
}

} // namespace engine
