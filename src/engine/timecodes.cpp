/*
 * Turns a time-restriction code into readable text and tests two week bitmaps for a shared week.
 * timesdesc takes a heading from the first letter, then spells out the days and periods of the
 * rest; nocommon compares the bitmaps position by position.
 */
#include "engine/timecodes.h"

namespace engine
{

QString timesdesc(const QString &code)
{
    const QString kind = code.left(1);
    QString list = code.mid(1);
    QString head;
    if (kind == QLatin1String("A"))
        head = QStringLiteral("限定在：");
    else if (kind == QLatin1String("B"))
        head = QStringLiteral("限定不排在：");
    else if (kind == QLatin1String("C"))
        head = QStringLiteral("没有限定。");
    // A first letter other than A, B or C gives an empty heading.
    if (list.isEmpty()) return head;

    static const QString weekdays = QStringLiteral("一二三四五六日");
    for (int d = 0; d < 7; ++d)
        list.replace(QChar(char16_t('H' + d)), weekdays.at(d));
    // Weekday letters are replaced first. The A, B and C left in the list then stand for periods
    // 10 to 12, e.g. "HA" becomes "一10".
    list.replace(QLatin1Char('A'), QStringLiteral("10"));
    list.replace(QLatin1Char('B'), QStringLiteral("11"));
    list.replace(QLatin1Char('C'), QStringLiteral("12"));

    // The weekday is written once for each run of periods of the same day.
    QString body;
    QChar lastDay;
    for (const QChar c : std::as_const(list)) {
        if (weekdays.contains(c)) {
            // "H1H2I3" becomes "一1一2二3" here, then "一12二3".
            if (c != lastDay) {
                body += c;
                lastDay = c;
            }
        } else {
            body += c;
        }
    }
    return head + body;
}

bool nocommon(const QString &a, const QString &b)
{
    // Only the shorter bitmap's length is compared, so an empty bitmap shares no week.
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype k = 0; k < n; ++k)
        if (a.at(k) == QLatin1Char('1') && b.at(k) == QLatin1Char('1')) return false;
    return true;
}

} // namespace engine
