#include "shell/kcbinfo.h"

#include <QSqlQuery>
#include <cmath>

#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbcomm.h"
#include "shell/weekshape.h"

namespace shell
{

namespace
{
const char *const kBadNumber = "请输入一个合法的数字！";
const char *const kPartNames[3] = {"上午", "下午", "晚上"};

// A number as the program writes one back into a box: no blank, no needless decimals.
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

bool isNumeric(const QString &text)
{
    bool ok = false;
    Trim(text).toDouble(&ok);
    return ok;
}

// The count of periods a box holds (its text has been written back by periodBoxNumber).
int periodCount(const QString &text)
{
    return static_cast<int>(Val(text));
}

// The placed lessons of the open timetable that a week leaves without their periods.
struct OutsideLessons {
    QList<int> conbids;
    int fixed = 0; // of them, fixed lessons of pre-scheduling
};

// The question asked before those lessons are taken out.
QString outsideQuestion(const OutsideLessons &outside)
{
    const QString fixed =
        outside.fixed > 0 ? QStringLiteral("（其中%1次是预排课）").arg(outside.fixed) : QString();
    return QStringLiteral("有%1次已排的课%2将落在新的时间范围之外，保存后这些课将被调出，回到未排的课中。"
                          "您确定要保存吗？")
        .arg(outside.conbids.size())
        .arg(fixed);
}

// Fills out from the open timetable's lessons; false (reason in *error) when they cannot be read.
bool placedOutside(const AppState &st, const WeekShape &week, OutsideLessons &out, QString *error)
{
    out = OutsideLessons();
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select conbid,xq,jieno,js,(%1) from %2 where flag=1 order by conbid")
                           .arg(st.edition->fixedLesson, st.conb()));
    if (!q.isActive()) {
        if (error) *error = q.result().reason();
        return false;
    }
    while (q.next()) {
        if (week.holds(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt())) continue;
        out.conbids << q.value(0).toInt();
        if (q.value(4).toInt() != 0) ++out.fixed;
    }
    if (!q.result() && error) *error = q.result().reason();
    return q.result().ok();
}
} // namespace

QString periodBoxRule(const QString &text, double *value)
{
    const QString t = Trim(text);
    if (!t.isEmpty() && !isNumeric(t)) return QString::fromUtf8(kBadNumber);
    const double v = t.isEmpty() ? 0 : Val(t);
    if (v < 0 || v > 9) return QString::fromUtf8(kBadNumber);
    if (value) *value = v;
    return QString();
}

QString periodBoxNumber(const QString &text)
{
    return numberText(Val(text));
}

InfoCheck checkInfo(const InfoInput &in, bool withWeeks)
{
    const QString title = Trim(in.title);
    if (title.isEmpty() || ansilen(title) > 120)
        return {QStringLiteral("课程表名称必须为1至60个汉字以内的字符串！"), InfoField::Title};
    // The day grid has one row per period: a count must be a whole number the grid can hold.
    const InfoField fields[3] = {InfoField::Morning, InfoField::Afternoon, InfoField::Evening};
    for (int p = 0; p < 3; ++p) {
        const double v = Val(Trim(in.periods[p]));
        if (v < 0 || v > 9 || v != std::floor(v))
            return {QStringLiteral("%1的节数必须是0至9之间的整数！").arg(QString::fromUtf8(kPartNames[p])),
                    fields[p]};
    }
    const double w = Val(in.weeks);
    if (withWeeks && (w < 1 || w > 30))
        return {QStringLiteral("本学期共有的周数必须为1至30周之间！"), InfoField::Weeks};
    return {};
}

bool saveInfo(AppState &st, InfoMode infomode, const InfoInput &in)
{
    const QString title = Trim(in.title);
    WeekShape week;
    int js[3];
    for (int p = 0; p < 3; ++p)
        js[p] = periodCount(Trim(in.periods[p]));
    week.js1 = js[0];
    week.js2 = js[1];
    week.js3 = js[2];
    const int weeks = static_cast<int>(std::nearbyint(Val(in.weeks)));
    // A part of the day without periods can hold no lessons, whatever its boxes said.
    QString pattern = in.pattern.leftJustified(21, QLatin1Char('0'), true);
    for (int i = 0; i < 21; ++i)
        if (pattern.at(i) != QLatin1Char('1') || js[i % 3] == 0) pattern[i] = QLatin1Char('0');
    for (int d = 1; d <= 7; ++d)
        week.days[d] = pattern.mid((d - 1) * 3, 3);

    platform::Db &db = *st.conn;
    auto fail = [&st](const QString &error) {
        if (st.prompter)
            st.prompter->say(QStringLiteral("文件打开错误！\n%1").arg(error), platform::Prompter::Critical);
        return false;
    };
    // Lessons placed where the new week has no period would stand where no grid shows them: the user is
    // told how many, and Yes takes them out with the change, No leaves everything as it was.
    OutsideLessons outside;
    const bool reshaped = infomode != InfoMode::Create && !week.samePeriods(WeekShape::of(st));
    if (reshaped) {
        QString error;
        if (!placedOutside(st, week, outside, &error)) return fail(error);
        if (!outside.conbids.isEmpty() && !st.ask(outsideQuestion(outside))) return false;
    }

    const bool withWeeks = st.edition->hasColumn(QStringLiteral("info"), QStringLiteral("weeks"));
    int id = st.kbid;
    bool ok = false;
    QString error;
    platform::DbResult done; // the database's reason of a failure
    {
        platform::Transaction tx(db);
        done = tx.begun();
        if (tx.ok()) {
            QVariantList values = {title, js[0], js[1], js[2]};
            for (int d = 1; d <= 7; ++d)
                values << week.days[d];
            if (withWeeks) values << weeks;
            if (infomode == InfoMode::Create) {
                done = db.exec(
                    withWeeks ? QStringLiteral("insert into info (title,near,js1,js2,js3,day1,day2,day3,day4,"
                                               "day5,day6,day7,weeks,curzt) values "
                                               "(?,0,?,?,?,?,?,?,?,?,?,?,?,0)")
                              : QStringLiteral("insert into info (title,js1,js2,js3,day1,day2,day3,day4,"
                                               "day5,day6,day7,curzt) values (?,?,?,?,?,?,?,?,?,?,?,0)"),
                    values);
                if (done) {
                    id = static_cast<int>(db.lastInsertId());
                    if (id > 0) done = createkcb(st, id);
                }
                ok = done && id > 0;
            } else {
                values << st.kbid;
                platform::DbQuery q = db.query(
                    withWeeks ? QStringLiteral("update info set title=?,near=0,js1=?,js2=?,js3=?,day1=?,"
                                               "day2=?,day3=?,day4=?,day5=?,day6=?,day7=?,weeks=? "
                                               "where kbid=?")
                              : QStringLiteral("update info set title=?,js1=?,js2=?,js3=?,day1=?,day2=?,"
                                               "day3=?,day4=?,day5=?,day6=?,day7=? where kbid=?"),
                    values);
                done = q.result();
                ok = q.isActive();
                if (ok && q.numRowsAffected() < 1) {
                    ok = false;
                    error = QStringLiteral("课表 %1 已不在数据文件中。").arg(st.kbid);
                }
                // Taken out as by hand: back in the list of lessons to place, the cell they had kept. The
                // lessons are those outside the week as the table stands now, inside the change.
                if (ok && reshaped) ok = placedOutside(st, week, outside, &error);
                if (ok && !outside.conbids.isEmpty()) {
                    platform::Statement out(
                        db, QStringLiteral("update %1 set flag=0 where conbid=?").arg(st.conb()));
                    for (int k = 0; ok && k < outside.conbids.size(); ++k) {
                        out.bind(0, outside.conbids.at(k));
                        ok = out.exec();
                    }
                    if (!ok) done = out.result();
                }
            }
            if (ok) {
                done = tx.commit();
                ok = done.ok();
            }
        }
    }
    if (!ok) return fail(error.isEmpty() ? done.reason() : error);

    if (infomode == InfoMode::Create) {
        st.kbid = id;
        st.curzt = 0;
    }
    st.kbtitle = title;
    st.js1 = js[0];
    st.js2 = js[1];
    st.js3 = js[2];
    for (int d = 1; d <= 7; ++d)
        st.days[d] = week.days[d];
    if (withWeeks) st.weeks = weeks;
    if (const int n = computeNdays(st); n > 0) st.ndays = n;
    // The windows that show placements draw them again, in the new week.
    if (!outside.conbids.isEmpty()) st.placementsChanged();
    if (infomode == InfoMode::Create) {
        st.warn(QStringLiteral("《") + title + QStringLiteral("》建立成功！"));
        setstatus(st, QStringLiteral("《") + title + QStringLiteral("》"));
    }
    return true;
}

namespace
{
// Rows and periods of each lesson type 1..3 (index 0 unused) and of all types, placed or not.
struct LessonCounts {
    long long lessons[4] = {}, periods[4] = {}, placed[4] = {}, placedPeriods[4] = {};
    long long allL = 0, allP = 0, allPl = 0, allPp = 0;
};

// Counts the lesson of q's row (columns lx, js, flag) into c.
void countLesson(const QSqlQuery &q, LessonCounts &c)
{
    const int lx = q.value(0).toInt();
    if (lx < 1 || lx > 3) return;
    const long long js = q.value(1).toLongLong();
    ++c.lessons[lx];
    c.periods[lx] += js;
    ++c.allL;
    c.allP += js;
    if (q.value(2).toInt() != 0) {
        ++c.placed[lx];
        c.placedPeriods[lx] += js;
        ++c.allPl;
        c.allPp += js;
    }
}
} // namespace

Read<QString> setinfo(AppState &st)
{
    // Rows counted per kind: a kind takes the rows of its lx values, or every row when it names none.
    auto sumOf = [](const LessonKind &k, const long long *perLx, long long all) {
        if (k.lx.isEmpty()) return all;
        long long n = 0;
        for (int lx : k.lx)
            if (lx >= 1 && lx <= 3) n += perLx[lx];
        return n;
    };
    QStringList lines;
    lines << QString();
    if (st.curzt == 0) {
        long long count[4] = {0, 0, 0, 0};
        long long all = 0;
        if (st.conn) {
            const platform::DbResult read = eachRow(
                *st.conn, QStringLiteral("select lx,count(*) as f1 from %1 group by lx").arg(st.cona()), {},
                [&](const QSqlQuery &q) {
                    const int lx = q.value(0).toInt();
                    if (lx >= 1 && lx <= 3) count[lx] = q.value(1).toLongLong();
                    all += q.value(1).toLongLong();
                });
            if (!read) return Read<QString>::failed(read);
        }
        lines << QStringLiteral("  尚未排课，条件分解前各类条件如下：")
              << QStringLiteral("  ") + QString(34, QLatin1Char('=')) << QStringLiteral("  ");
        long long total = 0;
        for (const LessonKind &k : st.edition->conditionKinds) {
            const long long n = sumOf(k, count, all);
            total += n;
            lines << QStringLiteral("    %1共%2条。").arg(k.name).arg(n) << QStringLiteral("  ");
        }
        lines << QStringLiteral("  ") + QString(34, QLatin1Char('='))
              << QStringLiteral("  合计：%1条").arg(total) << QStringLiteral("    ");
        return {lines.join(QStringLiteral("\r\n")), {}};
    }

    LessonCounts c;
    if (st.conn) {
        const platform::DbResult read =
            eachRow(*st.conn, QStringLiteral("select lx,js,flag from %1 order by lx").arg(st.conb()), {},
                    [&c](const QSqlQuery &q) { countLesson(q, c); });
        if (!read) return Read<QString>::failed(read);
    }
    lines << (st.curzt == 1 ? QStringLiteral("  尚未排课，课程条件统计如下：")
                            : QStringLiteral("  已排过课，课程条件统计如下："))
          << QStringLiteral("  ") + QString(29, QLatin1Char('=')) << QStringLiteral("    ");
    long long sumL = 0, sumP = 0, sumPl = 0, sumPp = 0;
    for (const LessonKind &k : st.edition->lessonKinds) {
        const long long l = sumOf(k, c.lessons, c.allL), p = sumOf(k, c.periods, c.allP);
        const long long pl = sumOf(k, c.placed, c.allPl), pp = sumOf(k, c.placedPeriods, c.allPp);
        lines << QStringLiteral("    %1：共%2次课，计%3课时；").arg(k.name).arg(l).arg(p)
              << QStringLiteral("      成功：共%1次课，计%2课时；").arg(pl).arg(pp) << QStringLiteral("  ");
        sumL += l;
        sumP += p;
        sumPl += pl;
        sumPp += pp;
    }
    QString rate = QStringLiteral("0%");
    if (sumP > 0 && sumPp >= 0) {
        // Hundredths of a percent, rounded half up, from the exact counts.
        const long long h = (sumPp * 20000 + sumP) / (2 * sumP);
        rate = QStringLiteral("%1.%2%").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0'));
    } else if (sumP != 0) {
        rate = QString::number(100.0 * double(sumPp) / double(sumP), 'f', 2) + QLatin1Char('%');
    }
    lines << QStringLiteral("  ") + QString(29, QLatin1Char('='))
          << QStringLiteral("  合计：%1次课，共%2课时；").arg(sumL).arg(sumP)
          << QStringLiteral("  成功：%1次课，共%2课时。").arg(sumPl).arg(sumPp) << QStringLiteral("    ")
          << QStringLiteral("  ") << QStringLiteral("  成功率：") + rate;
    return {lines.join(QStringLiteral("\r\n")), {}};
}

} // namespace shell
