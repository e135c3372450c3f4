#include "dictionary/zdkindentry.h"

#include <cmath>

#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/kcbcomm.h"

namespace dictionary
{

namespace
{
// Class counts and seat counts are kept as whole numbers in this range.
constexpr double kMaxCount = 99999;

// A number as the window shows it: whole numbers as Str does, fractions likewise with a leading blank.
QString numberText(double v)
{
    if (std::trunc(v) == v && std::fabs(v) < 9e15) return shell::Str(static_cast<long long>(v));
    const QString t = QString::number(v, 'g', 15);
    return v >= 0 ? QLatin1Char(' ') + t : t;
}
} // namespace

void ZdKindEntry::setKind(const ZdKind *kind)
{
    m_kind = kind;
    m_mode = Browsing;
}

void ZdKindEntry::start(Mode mode, const ZdRow &row)
{
    m_mode = mode;
    for (QString &t : m_text)
        t.clear();
    if (mode == Changing) {
        m_rowId = row.id;
        for (int i = 0; i < visible() && i < row.texts.size(); ++i)
            m_text[i] = row.texts.at(i);
    }
}

bool ZdKindEntry::setText(int i, const QString &text)
{
    const QString t = shell::Trim(text);
    if (t == QStringLiteral("..") || t == QStringLiteral("。。")) {
        m_text[i] = m_lastText[i];
        m_tag[i] = m_lastId[i];
        return true;
    }
    m_text[i] = text;
    return false;
}

bool ZdKindEntry::leave(int i)
{
    if (!m_kind || m_kind->caption != QStringLiteral("班别") || i < 2 || i > 4) return false;
    const std::array<QString, kFields> before = m_text;
    m_text[i] = numberText(shell::Val(m_text[i]));
    m_text[4] = numberText(shell::Val(m_text[2]) + shell::Val(m_text[3]));
    return before != m_text;
}

QString ZdKindEntry::checkText(const ZdField &field, const QString &text)
{
    // Tabs and line breaks are no content either, though only blanks give way when the width is measured.
    // A form of several fields says which one is empty.
    if (shell::nameText(text).isEmpty()) return field.header + QStringLiteral("必须输入内容！");
    return shell::nameTooLong(text);
}

QString ZdKindEntry::checkNumber(const ZdField &field, const QString &text)
{
    // The count is its text's leading number; one the column could not hold whole, or a negative one, is
    // refused rather than stored as some other number.
    const double v = shell::Val(text);
    if (v < 0 || v > kMaxCount) return field.header + QStringLiteral("只能是0到99999之间的数！");
    return QString();
}

int ZdKindEntry::check(QString *message) const
{
    for (int i = 0; i < visible(); ++i) {
        QString m = checkText(m_kind->fields.at(i), m_text[i]);
        if (m.isEmpty() && m_kind->fields.at(i).store == ZdStore::Number)
            m = checkNumber(m_kind->fields.at(i), m_text[i]);
        if (!m.isEmpty()) {
            if (message) *message = m;
            return i;
        }
    }
    return -1;
}

ZdKindEntry::Outcome ZdKindEntry::save(ZdKindStore &store, const shell::AppState &st)
{
    Outcome out;
    if (!m_kind || m_mode == Browsing) return out;
    QString message;
    out.field = check(&message);
    if (out.field >= 0) {
        st.warn(message);
        return out;
    }
    out.field = -1;

    const int n = visible();
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts << m_text[i];
    const ZdKindStore::Saved s = store.save(*m_kind, m_mode == Adding, m_rowId, texts);
    if (!s.ok) {
        shell::warnFailure(st, QStringLiteral("保存失败："), s.failed);
        out.result = Failed;
        return out;
    }

    // Memory for recall: the texts as typed and the tags as they stood before this save's lookups.
    for (int i = 0; i < n; ++i) {
        m_lastText[i] = m_text[i];
        m_lastId[i] = m_tag[i];
    }
    for (int i = 0; i < n; ++i)
        if (m_kind->fields.at(i).store == ZdStore::Lookup) m_tag[i] = s.parents.value(i);

    out.result = Saved;
    out.row.id = s.id;
    out.row.texts = texts;

    if (m_mode == Changing) m_mode = Browsing;
    // Lookup fields keep their text so that several rows of one parent can be entered in a row.
    for (int i = 0; i < n; ++i)
        if (m_kind->fields.at(i).store != ZdStore::Lookup) m_text[i].clear();
    return out;
}

} // namespace dictionary
