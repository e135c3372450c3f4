/*
 * Measures text in code-page bytes, reads numbers the lenient way the users' data was written
 * (leading digits, blanks skipped, trailing text ignored), trims plain spaces, and supplies the
 * Chinese labels for timetable kinds, lesson types and week parity. The byte width feeds the
 * name-length check, and Val underlies ValInt, which the id-list readers use. All functions are
 * free and keep no shared state except one encoder per thread.
 */
#include "shell/kcbcomm.h"

#include <QStringEncoder>

#include <cmath>
#include <limits>

namespace shell
{

// Bytes one UTF-16 unit takes in the Chinese code page (936). A character the code page cannot hold
// becomes "?", one byte; so does each half of a surrogate pair.
static int codePageBytes(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) return 1;
    // These ranges are answered without the encoder, so most Chinese text never reaches it.
    if ((u >= 0x4E00 && u <= 0x9FA5) || (u >= 0xFF01 && u <= 0xFF5E)) return 2; // ideographs, full width
    if (c.isSurrogate()) return 1;
    thread_local QStringEncoder gbk("GBK");
    if (!gbk.isValid()) return 2; // no code page tables: every other character as Chinese
    // Each character is measured alone, so no state left by the previous call may carry over.
    gbk.resetState();
    const QByteArray bytes = gbk.encode(QStringView(&c, 1));
    return bytes.size() <= 1 ? 1 : 2; // "?" for what it cannot hold
}

// For example, "ab中" sums to 1 + 1 + 2 = 4.
int ansilen(QStringView s)
{
    int n = 0;
    for (const QChar c : s)
        n += codePageBytes(c);
    return n;
}

QString nameTooLong(const QString &s)
{
    // With kNameBytes at 50, 25 ideographs (50 bytes) fit and a 26th (52 bytes) gives the message;
    // only U+0020 is trimmed first, so a tab counts toward the width.
    return ansilen(Trim(s)) > kNameBytes ? QStringLiteral("字符串内容超长，最多为25个汉字！") : QString();
}

QString nameText(const QString &s)
{
    return s.trimmed();
}

// For example, " -1 2.5x" skips the leading blank, takes the minus, reads 1 and 2 as 12 across the
// inner blank, adds .5 and stops at "x", giving -12.5.
double Val(const QString &s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto skip = [&] {
        while (i < n && (s.at(i) == QLatin1Char(' ') || s.at(i) == QLatin1Char('\t')))
            ++i;
    };
    skip();
    bool neg = false;
    if (i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        neg = s.at(i) == QLatin1Char('-');
        ++i;
    }
    double v = 0;
    bool any = false;
    for (; i < n; ++i) {
        const QChar c = s.at(i);
        // Only U+0020 is skipped here; a tab ends the number.
        if (c == QLatin1Char(' ')) continue; // blanks inside a number are skipped
        if (c.unicode() < '0' || c.unicode() > '9') break;
        v = v * 10 + (c.unicode() - '0');
        any = true;
    }
    if (i < n && s.at(i) == QLatin1Char('.')) {
        ++i;
        double scale = 0.1;
        for (; i < n; ++i) {
            const QChar c = s.at(i);
            if (c == QLatin1Char(' ')) continue;
            if (c.unicode() < '0' || c.unicode() > '9') break;
            v += (c.unicode() - '0') * scale;
            scale /= 10;
            any = true;
        }
    }
    // A sign or point with no digit ("-", ".") gives 0 rather than -0.
    if (!any) return 0;
    return neg ? -v : v;
}

int ValInt(const QString &s)
{
    // For example, "-2.7" truncates to -2, and "99999999999" clamps to the int maximum instead of
    // overflowing the cast.
    const double v = std::trunc(Val(s));
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

QString Str(long long n)
{
    const QString t = QString::number(n);
    // For example, 0 gives " 0" and -4 gives "-4".
    return n >= 0 ? QLatin1Char(' ') + t : t;
}

QString LTrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString &s)
{
    qsizetype j = s.size();
    while (j > 0 && s.at(j - 1) == QLatin1Char(' '))
        --j;
    return s.left(j);
}

QStringView TrimView(QStringView s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    while (!s.isEmpty() && s.front() == QLatin1Char(' '))
        s = s.sliced(1);
    return s;
}

QString Trim(const QString &s)
{
    const QStringView t = TrimView(s);
    // When nothing was trimmed, s itself is handed back and no new string is built.
    return t.size() == s.size() ? s : t.toString();
}

QString timetableTitle(int kind)
{
    return kind == 0   ? QStringLiteral("班级课表")
           : kind == 1 ? QStringLiteral("教师课表")
                       : QStringLiteral("课室课表");
}

QString shownEntities(int kind, const QStringList &names)
{
    // value(0) yields an empty string for an empty list, and the lone name for one.
    if (names.size() < 2) return names.value(0);
    const QString many = kind == 0   ? QStringLiteral("个班级")
                         : kind == 1 ? QStringLiteral("位教师")
                                     : QStringLiteral("个课室");
    return QStringLiteral("%1等%2%3").arg(names.first()).arg(names.size()).arg(many);
}

QString lxname(int lx)
{
    switch (lx) {
    case 1:
        return QStringLiteral("讲授课");
    case 2:
        return QStringLiteral("实操课");
    case 3:
        return QStringLiteral("体育课");
    default:
        return QString();
    }
}

QString w12name(int w12)
{
    switch (w12) {
    case 0:
        return QStringLiteral("  ");
    case 1:
        return QStringLiteral("单周");
    case 2:
        return QStringLiteral("双周");
    default:
        return QString();
    }
}

} // namespace shell
