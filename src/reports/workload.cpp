#include "reports/workload.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <cmath>
#include <limits>

#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/weekshape.h"

namespace reports
{

namespace
{

QString blanks(int n)
{
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

// s padded with blanks on the right to width display columns; a wider text is left whole.
QString padRight(const QString &s, int width)
{
    return s + blanks(width - shell::ansilen(s));
}

// "####": the digits, nothing for 0.
QString hashes(int n)
{
    return n == 0 ? QString() : QString::number(n);
}

shell::Read<QList<QPair<QString, int>>> dictionaryRows(const shell::AppState &st, const QString &sql)
{
    using Rows = QList<QPair<QString, int>>;
    if (!st.conn) return Rows();
    return shell::readRows(*st.conn, sql, {}, Rows(), [](Rows &rows, const platform::DbQuery &q) {
        rows.append({q.value(1).toString(), q.value(0).toInt()});
    });
}

QStringList heading(const QString &title, const QString &columns, int rule)
{
    return {QStringLiteral("                     ") + title,
            QStringLiteral("                   ") + QString(19, QLatin1Char('^')), columns,
            QString(rule, QLatin1Char('='))};
}

} // namespace

int termLessonPeriods(int weeks, const QString &weeks2, int w12, int js)
{
    const QString bits = shell::Trim(weeks2);
    int p = 0;
    for (int i = 1; i <= weeks && i <= bits.size(); ++i) {
        if (bits.at(i - 1) != QLatin1Char('1')) continue;
        if (w12 == 0 || (w12 == 1 && i % 2 == 1) || (w12 == 2 && i % 2 == 0)) p += js;
    }
    return p;
}

namespace
{
// Adds the periods of one placed lesson of type lx to the column of its type.
void addPeriods(Workload &w, int lx, int periods)
{
    switch (lx) {
    case 1:
        w.lecture += periods;
        break;
    case 2:
        w.practical += periods;
        break;
    case 3:
        w.pe += periods;
        break;
    default:
        break;
    }
}
} // namespace

int possiblePeriods(const shell::AppState &st)
{
    const shell::WeekShape week = shell::WeekShape::of(st);
    int n = 0;
    for (int d = 1; d <= 7; ++d)
        n += week.periodsOn(d);
    return n;
}

QString gzlLine(const QString &name, const Workload &w)
{
    const QString ten = blanks(10);
    return QStringLiteral(" ") + padRight(name, 10) + blanks(5) + padRight(hashes(w.lecture), 4) + ten +
           padRight(hashes(w.practical), 4) + ten + padRight(hashes(w.pe), 4) + ten + hashes(w.total());
}

QString printNumber(double v)
{
    QString digits = QString::number(std::abs(v), 'g', 15);
    if (digits.startsWith(QLatin1String("0."))) digits.remove(0, 1);
    return (v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits + QStringLiteral(" ");
}

QString lylLine(const QString &name, int possible, double used)
{
    QStringList items;
    if (possible == 0) {
        items << printNumber(0) << printNumber(0) << printNumber(0);
    } else {
        QString rate = QString::number(used / possible * 100, 'f', 2);
        if (rate.startsWith(QLatin1String("0."))) rate.remove(0, 1);
        items << printNumber(possible) << printNumber(used) << rate + QStringLiteral("%");
    }
    QString line = QStringLiteral(" ") + padRight(name, 12);
    for (const QString &item : items) {
        // The next print zone (columns 1, 15, 29, ...) after the last column written.
        const int last = shell::ansilen(line);
        const int start = 14 * ((last - 1) / 14 + 1) + 1;
        line += blanks(start - 1 - last) + item;
    }
    return line;
}

namespace
{

// The id a stored value holds as "column=?" would find it: only a whole number stored as one, in int's range.
bool storedId(const QVariant &value, int &id)
{
    if (value.typeId() == QMetaType::QString) return false;
    const double d = value.toDouble();
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return false;
    id = int(d);
    return true;
}

// The workload of every teacher with placed lessons (periods of the term by lesson type), from one pass over
// them.
shell::Read<QHash<int, Workload>> allWorkloads(const shell::AppState &st)
{
    using Loads = QHash<int, Workload>;
    if (!st.conn || st.kbid < 1) return Loads();
    return shell::readRows(
        *st.conn,
        QStringLiteral("select jsid,lx,w12,js,weeks2 from %1 where flag=1 and jsid is not null")
            .arg(st.conb()),
        {}, Loads(), [&st](Loads &out, const platform::DbQuery &q) {
            int id = 0;
            if (!storedId(q.value(0), id)) return;
            addPeriods(
                out[id], q.value(1).toInt(),
                termLessonPeriods(st.weeks, q.value(4).toString(), q.value(2).toInt(), q.value(3).toInt()));
        });
}

// The periods a week taken in every room with placed lessons, from one pass over them: a lesson of odd or
// even weeks counts half (whole and half periods add up exactly in any order).
shell::Read<QHash<int, double>> allRoomUse(const shell::AppState &st)
{
    using Use = QHash<int, double>;
    if (!st.conn || st.kbid < 1) return Use();
    return shell::readRows(
        *st.conn,
        QStringLiteral("select roomid,w12,js from %1 where flag=1 and roomid is not null").arg(st.conb()), {},
        Use(), [](Use &out, const platform::DbQuery &q) {
            int id = 0;
            if (!storedId(q.value(0), id)) return;
            const int js = q.value(2).toInt();
            out[id] += q.value(1).toInt() == 0 ? js : js / 2.0;
        });
}

} // namespace

shell::Read<QStringList> gzlreport(const shell::AppState &st, const QList<QPair<QString, int>> &teachers)
{
    const shell::Read<QHash<int, Workload>> workloads = allWorkloads(st);
    if (!workloads.ok()) return shell::Read<QStringList>::failed(workloads.result());
    QStringList lines = heading(
        gzlTitle(), QStringLiteral("   教师        讲授课时      实操课时      体育课时     学期总课时"), 68);
    for (const auto &t : teachers)
        lines << gzlLine(t.first, workloads.value().value(t.second));
    lines << QString(68, QLatin1Char('='));
    return {lines, {}};
}

shell::Read<QStringList> lylreport(const shell::AppState &st, const QList<QPair<QString, int>> &rooms)
{
    const shell::Read<QHash<int, double>> used = allRoomUse(st);
    if (!used.ok()) return shell::Read<QStringList>::failed(used.result());
    QStringList lines =
        heading(lylTitle(), QStringLiteral("  课室名称     可排课时      实排课时       利用率"), 55);
    const int possible = possiblePeriods(st);
    for (const auto &r : rooms)
        lines << lylLine(r.first, possible, used.value().value(r.second, 0));
    lines << QString(55, QLatin1Char('='));
    return {lines, {}};
}

bool showReadReport(const shell::AppState &st, const QString &title, const shell::Read<QStringList> &report)
{
    if (!report.ok()) {
        shell::warnFailure(st, QStringLiteral("读取%1的数据失败，没有输出%1：").arg(title), report.result());
        return false;
    }
    return showTextReport(st, title, report.value());
}

namespace
{
// Every entity of the dictionary query sql in a report made by make, shown under title.
template <class Make>
bool outReport(const shell::AppState &st, const QString &title, const QString &sql, Make make)
{
    if (st.kbid == 0 || st.curzt == 0) return false;
    const shell::Read<QList<QPair<QString, int>>> rows = dictionaryRows(st, sql);
    return showReadReport(
        st, title, rows.ok() ? make(st, rows.value()) : shell::Read<QStringList>::failed(rows.result()));
}
} // namespace

bool outgzl(const shell::AppState &st)
{
    return outReport(st, gzlTitle(),
                     QStringLiteral("select jsid,name from zdteacher order by name collate zh, jsid"),
                     gzlreport);
}

bool outlyl(const shell::AppState &st)
{
    return outReport(st, lylTitle(),
                     QStringLiteral("select roomid,name from zdroom order by name collate zh, roomid"),
                     lylreport);
}

} // namespace reports
