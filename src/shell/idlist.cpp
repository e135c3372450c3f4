#include "shell/idlist.h"

#include "shell/kcbcomm.h"

namespace shell
{

IdList::IdList(QStringView text)
{
    qsizetype start = text.indexOf(u':');
    while (start >= 0) {
        const qsizetype end = text.indexOf(u':', start + 1);
        if (end < 0) break;
        // Only the text QString::number writes for an id can be found as ":id:": digits, a minus before
        // them at most, no leading zero and no blank.
        const QStringView part = text.mid(start + 1, end - start - 1);
        const qsizetype sign = part.startsWith(u'-') ? 1 : 0;
        bool written = part.size() > sign && (part.at(sign) != u'0' || part.size() == sign + 1) &&
                       !(sign && part.at(sign) == u'0');
        for (qsizetype k = sign; written && k < part.size(); ++k)
            written = part.at(k) >= u'0' && part.at(k) <= u'9';
        bool ok = false;
        const int id = written ? part.toInt(&ok) : 0;
        if (ok && !m_ids.contains(id)) m_ids.append(id);
        start = end;
    }
}

QString IdList::inTerm() const
{
    if (m_ids.isEmpty()) return QString();
    QString s = QStringLiteral("(");
    for (const int id : m_ids)
        s += QString::number(id) + QLatin1Char(',');
    s[s.size() - 1] = QLatin1Char(')');
    return s;
}

QString IdList::text() const
{
    return text(QList<int>(m_ids.begin(), m_ids.end()));
}

bool IdList::add(int id)
{
    if (m_ids.contains(id)) return false;
    m_ids.append(id);
    return true;
}

bool IdList::remove(int id)
{
    const qsizetype at = m_ids.indexOf(id);
    if (at < 0) return false;
    m_ids.remove(at);
    return true;
}

QString IdList::framed(int id)
{
    return QLatin1Char(':') + QString::number(id) + QLatin1Char(':');
}

QString IdList::text(const QList<int> &ids)
{
    QString s;
    for (const int id : ids)
        s += QLatin1Char(':') + QString::number(id);
    if (!s.isEmpty()) s += QLatin1Char(':');
    return s;
}

namespace
{
// Hands each id of the reading from left to right to take, in order.
template <class Take> void eachLeftToRight(QStringView text, Take take)
{
    qsizetype pos = text.indexOf(u':');
    while (pos >= 0) {
        // What follows the colon; the number read from it ends at the next colon at the latest.
        const QStringView rest = text.mid(pos + 1);
        if (rest.isEmpty() || rest == QLatin1String(":")) break;
        const qsizetype next = rest.indexOf(u':');
        const QStringView part = next < 0 ? rest : rest.left(next);
        // Plain digits are the usual id; anything else is read as the text's number would be.
        int id = 0;
        bool plain = !part.isEmpty() && part.size() <= 9;
        for (qsizetype k = 0; plain && k < part.size(); ++k) {
            const char16_t c = part.at(k).unicode();
            plain = c >= u'0' && c <= u'9';
            id = id * 10 + (c - u'0');
        }
        if (!plain) id = ValInt(part.toString());
        if (id == 0) break;
        take(id);
        pos = next < 0 ? -1 : pos + 1 + next;
    }
}
} // namespace

QList<int> IdList::readLeftToRight(QStringView text)
{
    QList<int> ids;
    eachLeftToRight(text, [&ids](int id) { ids.append(id); });
    return ids;
}

IdList::Ids IdList::eitherReadingIds(QStringView text)
{
    Ids ids;
    eachLeftToRight(text, [&ids](int id) {
        if (!ids.contains(id)) ids.append(id);
    });
    for (const int id : IdList(text).ids())
        if (!ids.contains(id)) ids.append(id);
    return ids;
}

QList<int> IdList::eitherReading(QStringView text)
{
    const Ids ids = eitherReadingIds(text);
    return QList<int>(ids.begin(), ids.end());
}

} // namespace shell
