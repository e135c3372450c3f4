#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <iterator>

#include "platform/filewrite.h"

namespace platform
{

namespace
{

// The format is the one Qt's settings class writes and reads in its INI form, so that a store written by
// either reads the same: "[section]" lines and "key=value" lines, keys with %XX and %UXXXX escapes, values
// in UTF-8 with C escapes, quoted where they hold ; , = or start or end in a blank.

QByteArray escapedKey(const QString &key)
{
    QByteArray out;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/')
            out += '\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                 c == u'_' || c == u'-' || c == u'.')
            out += char(c);
        else if (c <= 0xff)
            out += QByteArray("%") + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            out += QByteArray("%U") + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

QString unescapedKey(const QByteArray &key)
{
    const QString text = QString::fromUtf8(key);
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        const qsizetype first = i + 1 < text.size() && text.at(i + 1) == u'U' ? i + 2 : i + 1;
        const int digits = first == i + 2 ? 4 : 2;
        bool ok = false;
        const ushort code =
            c == u'%' && first + digits <= text.size() ? text.mid(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            out += c;
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

bool isHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

QByteArray escapedValue(const QString &value)
{
    // A value that starts with @ gets a second one: a single @ starts a typed value, as a text with a zero
    // character is written.
    const QString text = value.contains(QChar::Null) ? QStringLiteral("@String(%1)").arg(value)
                         : value.startsWith(u'@')    ? QLatin1Char('@') + value
                                                     : value;
    QByteArray out;
    QString run; // plain characters not yet written, written as UTF-8
    const auto escape = [&](const QByteArray &escaped) {
        out += run.toUtf8();
        run.clear();
        out += escaped;
    };
    bool quoted = false;
    bool hexFollows = false; // after \x.. or \0 a hexadecimal digit is escaped too
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=') quoted = true;
        if (hexFollows && isHex(c)) {
            escape("\\x" + QByteArray::number(c, 16));
            continue;
        }
        hexFollows = false;
        static const char16_t named[] = {u'\a', u'\b', u'\f', u'\n', u'\r', u'\t', u'\v'};
        static const char letters[] = "abfnrtv";
        if (const auto *n = std::find(std::begin(named), std::end(named), c); n != std::end(named)) {
            escape(QByteArray("\\") + letters[n - named]);
        } else if (c == u'"' || c == u'\\') {
            escape(QByteArray("\\") + char(c));
        } else if (c == u'\0') {
            escape("\\0");
            hexFollows = true;
        } else if (c <= 0x1f) {
            escape("\\x" + QByteArray::number(c, 16));
            hexFollows = true;
        } else {
            run += qc;
        }
    }
    out += run.toUtf8();
    if (quoted || out.startsWith(' ') || out.endsWith(' ')) out = '"' + out + '"';
    return out;
}

// The value of a "key=value" line: quotes taken off, escapes read, blanks outside quotes at either end
// dropped. A list written by hand (commas outside quotes) reads as its text.
QString unescapedValue(const QByteArray &raw)
{
    static const char codes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                    {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                    {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    QByteArray out;     // UTF-8, the escapes resolved
    qsizetype keep = 0; // trailing blanks are cut down to this length at most
    bool inQuotes = false;
    qsizetype i = 0;
    while (i < raw.size() && blank(raw.at(i)))
        ++i;
    while (i < raw.size()) {
        const char c = raw.at(i++);
        if (c == '"') {
            inQuotes = !inQuotes;
            if (!inQuotes)
                while (i < raw.size() && blank(raw.at(i)))
                    ++i;
        } else if (c != '\\') {
            out += c;
            if (!inQuotes && blank(c)) continue;
        } else if (i < raw.size()) {
            const char e = raw.at(i++);
            const auto *code =
                std::find_if(std::begin(codes), std::end(codes), [e](const char *k) { return k[0] == e; });
            if (code != std::end(codes)) {
                out += (*code)[1];
            } else if (e == 'x' || (e >= '0' && e <= '7')) {
                const int base = e == 'x' ? 16 : 8;
                uint value = base == 8 ? uint(e - '0') : 0;
                const qsizetype first = i;
                while (i < raw.size() &&
                       (base == 16 ? isHex(raw.at(i)) : raw.at(i) >= '0' && raw.at(i) <= '7'))
                    value = value * uint(base) + uint(QByteArray(1, raw.at(i++)).toUInt(nullptr, 16));
                // "\x" without a digit stands for nothing.
                if (base == 8 || i > first) out += QString(QChar(char16_t(value))).toUtf8();
            } else if ((e == '\r' || e == '\n') && i < raw.size() &&
                       (raw.at(i) == '\r' || raw.at(i) == '\n') && raw.at(i) != e) {
                ++i; // a line break escaped: the line goes on
            }
        }
        keep = out.size();
    }
    if (!inQuotes) out.truncate(keep);
    const QString text = QString::fromUtf8(out);
    // A doubled @ stands for one; a text with a zero character, or bytes, are written in a typed value.
    if (text.startsWith(QLatin1String("@@"))) return text.mid(1);
    for (const QLatin1String typed : {QLatin1String("@String("), QLatin1String("@ByteArray(")})
        if (text.startsWith(typed) && text.endsWith(u')')) return text.mid(typed.size()).chopped(1);
    return text;
}

// The lines of an INI file: a line ends at a line break outside quotes that no backslash escapes; a ; at the
// start of a line, or outside quotes, starts a comment to the end of the line.
QList<QByteArray> iniLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    QByteArray line;
    bool inQuotes = false;
    bool comment = false;
    for (qsizetype i = data.startsWith("\xef\xbb\xbf") ? 3 : 0; i < data.size(); ++i) {
        const char c = data.at(i);
        if (c == '\n' || c == '\r') {
            if (inQuotes && !comment) {
                line += c;
                continue;
            }
            lines << line.trimmed();
            line.clear();
            inQuotes = comment = false;
            continue;
        }
        if (comment) continue;
        if (c == '\\' && i + 1 < data.size()) {
            line += c;
            line += data.at(++i);
            // A line break after a backslash goes on in the next line, \r\n as one.
            if ((data.at(i) == '\r' || data.at(i) == '\n') && i + 1 < data.size() &&
                (data.at(i + 1) == '\r' || data.at(i + 1) == '\n') && data.at(i + 1) != data.at(i))
                line += data.at(++i);
            continue;
        }
        if (c == '"') inQuotes = !inQuotes;
        if (c == ';' && !inQuotes) {
            comment = true;
            continue;
        }
        line += c;
    }
    lines << line.trimmed();
    return lines;
}

QMap<QString, QString> parsed(const QByteArray &data)
{
    QMap<QString, QString> values;
    QString section;
    for (const QByteArray &line : iniLines(data)) {
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            const QByteArray name = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
            else
                section = unescapedKey(name) + QLatin1Char('/');
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) continue;
        values.insert(section + unescapedKey(line.left(equals).trimmed()),
                      unescapedValue(line.mid(equals + 1)));
    }
    return values;
}

// What the store's file holds (nothing when it is missing, or a folder stands there: writing then tells why).
// False with the reason in *why when it is there but cannot be read.
bool readStore(const QString &path, QMap<QString, QString> *values, QString *why)
{
    values->clear();
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("无法读取设置文件 %1（%2）")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *why = QStringLiteral("无法读取设置文件 %1（%2）")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    *values = parsed(data);
    return true;
}

QString fullKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

QByteArray iniBytes(const QMap<QString, QString> &values)
{
    // Keys of no section go under [General]; a section of that name is written as [%General].
    QMap<QString, QList<QPair<QString, QString>>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        sections[slash < 0 ? QString() : it.key().left(slash)]
            << qMakePair(it.key().mid(slash + 1), it.value());
    }
    QByteArray out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty()) out += '\n';
        out += '[';
        if (it.key().isEmpty())
            out += "General";
        else if (it.key().compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
            out += '%' + it.key().toLatin1();
        else
            out += escapedKey(it.key());
        out += "]\n";
        for (const auto &[key, value] : it.value())
            out += escapedKey(key) + '=' + escapedValue(value) + '\n';
    }
    return out;
}

Settings::Settings(const QString &appTitle, const QString &file) : m_title(appTitle), m_file(file)
{
    if (m_file.isEmpty())
        m_file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/Zorvik/") + m_title + QStringLiteral(".ini");
    // A store that cannot be read is empty until a sync tells why.
    QString why;
    readStore(m_file, &m_stored, &why);
}

Settings::~Settings() = default;

QString Settings::get(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString k = fullKey(section, key);
    if (const auto changed = m_changes.constFind(k); changed != m_changes.cend())
        return changed->value_or(defaultValue);
    return m_stored.value(k, defaultValue);
}

void Settings::set(const QString &section, const QString &key, const QString &value)
{
    const QString k = fullKey(section, key);
    // Set back to what the file holds: nothing to write.
    if (const auto stored = m_stored.constFind(k); stored != m_stored.cend() && *stored == value)
        m_changes.remove(k);
    else
        m_changes.insert(k, value);
}

void Settings::remove(const QString &section, const QString &key)
{
    const QString k = fullKey(section, key);
    if (m_stored.contains(k))
        m_changes.insert(k, std::nullopt);
    else
        m_changes.remove(k);
}

bool Settings::contains(const QString &section, const QString &key) const
{
    const QString k = fullKey(section, key);
    if (const auto changed = m_changes.constFind(k); changed != m_changes.cend()) return changed->has_value();
    return m_stored.contains(k);
}

bool Settings::sync()
{
    if (m_changes.isEmpty()) {
        m_error.clear();
        return true;
    }
    // What the file holds now, another program's changes included, with this store's changes over it.
    QMap<QString, QString> values;
    if (!readStore(m_file, &values, &m_error)) return false;
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it) {
        if (it.value())
            values.insert(it.key(), *it.value());
        else
            values.remove(it.key());
    }
    // The first save makes the store's folder.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    SaveError failed;
    if (!writeWholeFile(m_file, iniBytes(values), &failed)) {
        m_error = saveFailure(m_file, failed);
        return false;
    }
    m_stored = values;
    m_changes.clear();
    m_error.clear();
    return true;
}

} // namespace platform
