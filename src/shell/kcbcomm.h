// kcbcomm: small shared helpers with the value rules the users' data was written under.
#pragma once

#include <QString>
#include <QStringList>

namespace shell
{

// Width of s in bytes of the Chinese code page: an ASCII character counts 1, any other character 2.
int ansilen(QStringView s);
// The widest name the dictionary and a typed teacher keep, in those bytes.
constexpr int kNameBytes = 50;
// "字符串内容超长，最多为25个汉字！" when s (without its outer blanks) is wider than kNameBytes; empty when
// it fits.
QString nameTooLong(const QString &s);

// Leading number of s: blanks skipped, digits read up to the first other character ("3a" -> 3, "abc" -> 0).
double Val(const QString &s);
// Whole-number form of Val (truncated toward zero, clamped to int).
int ValInt(const QString &s);

// A number as text with a leading blank when it is not negative (" 3", "-3").
QString Str(long long n);

// Lesson type name of lx: 1 "讲授课", 2 "实操课", 3 "体育课", anything else empty.
QString lxname(int lx);
// Week parity text of w12: 0 two blanks (every week), 1 "单周", 2 "双周", anything else empty.
QString w12name(int w12);

// The name of a printed timetable of kind 0 (a class), 1 (a teacher) or any other (a room), as its file is
// named: "班级课表", "教师课表", "课室课表".
QString timetableTitle(int kind);
// Who a printout of several of kind (as timetableTitle) shows, as its file is named: the one name, or the
// first one and how many ("计算机1班等3个班级", "王老师等2位教师"); empty for none.
QString shownEntities(int kind, const QStringList &names);

// A typed name as it is kept and measured: without the blanks at either end, a blank being any white space (a
// space, a tab, an ideographic space U+3000, ...). A name of blanks only is empty.
QString nameText(const QString &s);

// Removes leading and trailing blanks (U+0020 only).
QString Trim(const QString &s);
// The same part of s, in place.
QStringView TrimView(QStringView s);
QString LTrim(const QString &s);
QString RTrim(const QString &s);

} // namespace shell
