#include "shell/kcbinfo.h"

#include <cmath>

#include "platform/statement.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbcomm.h"
#include "shell/slotcode.h"
#include "shell/startup.h"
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

// What a smaller week leaves without its periods: placed lessons, which go back among those to place; fixed
// lessons, which are pinned to the one place they had and are deleted with it (left unplaced, no run and no
// hand could place them again); the school's temporary rows, which follow the week as the lessons do; and
// the conditions whose time restriction keeps no slot of the week, whose lessons no run and no hand can
// place until the restriction is changed (they stay as they are).
// The ids are read whole: a row another program wrote with an id beyond 32 bits is taken out as itself.
struct OutsideLessons {
    QList<qint64> conbids;  // placed lessons taken out
    QList<qint64> fixed;    // fixed lessons deleted
    QList<qint64> concids;  // rows of the temporary table deleted
    QStringList conditions; // conditions left without a slot, as "classes《course》"
    bool movesLessons() const { return !conbids.isEmpty() || !fixed.isEmpty() || !concids.isEmpty(); }
    bool isEmpty() const { return !movesLessons() && conditions.isEmpty(); }
};

// How many conditions the question names one by one; the rest it counts.
constexpr int kConditionsNamed = 5;

// The question asked before the lessons outside are taken out.
QString outsideQuestion(const OutsideLessons &outside)
{
    QStringList lead, clauses;
    if (const int placed = outside.conbids.size() + outside.fixed.size(); placed > 0)
        lead << QStringLiteral("有%1次已排的课将落在新的时间范围之外").arg(placed);
    if (!outside.concids.isEmpty())
        lead << QStringLiteral("临时调课表中有%1节课将落在新的时间范围之外").arg(outside.concids.size());
    if (const qsizetype n = outside.conditions.size(); n > 0)
        lead << QStringLiteral("有%1个排课条件限定的时间将全部落在新的时间范围之外").arg(n);
    if (!outside.conbids.isEmpty())
        clauses << QStringLiteral("%1次课将被调出，回到未排的课中").arg(outside.conbids.size());
    if (!outside.fixed.isEmpty())
        clauses << QStringLiteral("%1次预排课的位置已不存在，将被删除").arg(outside.fixed.size());
    if (!outside.concids.isEmpty())
        clauses << QStringLiteral("临时调课表中的这%1节课将被删除").arg(outside.concids.size());
    if (const qsizetype n = outside.conditions.size(); n > 0) {
        QString names = outside.conditions.mid(0, kConditionsNamed).join(QStringLiteral("、"));
        if (n > kConditionsNamed) names += QStringLiteral("等");
        clauses << QStringLiteral("这%1个条件（%2）的课将无处可排，除非修改其限定时间").arg(n).arg(names);
    }
    return lead.join(QStringLiteral("，")) + QStringLiteral("。保存后") + clauses.join(QStringLiteral("；")) +
           QStringLiteral("。您确定要保存吗？");
}

// Fills out from the open timetable's lessons and temporary rows; the reason when they cannot be read.
platform::DbResult placedOutside(const AppState &st, const WeekShape &week, OutsideLessons &out)
{
    out = OutsideLessons();
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select conbid,xq,jieno,js,(%1) from %2 where flag=1 order by conbid")
                           .arg(st.edition->fixedLesson, st.conb()));
    while (q.next()) {
        if (week.holds(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt())) continue;
        (q.value(4).toInt() != 0 ? out.fixed : out.conbids) << q.value(0).toLongLong();
    }
    platform::DbResult done = q.result();
    if (const QString conc = st.tempTable(); done && !conc.isEmpty()) {
        platform::DbQuery t =
            st.conn->query(QStringLiteral("select concid,xq,jieno from %1 order by concid").arg(conc));
        while (t.next())
            if (!week.holds(t.value(1).toInt(), t.value(2).toInt(), 1))
                out.concids << t.value(0).toLongLong();
        done = t.result();
    }
    return done;
}

// Fills out.conditions: the conditions whose time restriction keeps a slot of the week before but none of
// the week after; the reason when they cannot be read.
platform::DbResult conditionsOutside(const AppState &st, const WeekShape &before, const WeekShape &after,
                                     OutsideLessons &out)
{
    out.conditions.clear();
    const QString slotsBefore = allslots(before), slotsAfter = allslots(after);
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select banc,lesson,times from %1 order by conaid").arg(st.cona()));
    while (q.next()) {
        const QString times = q.value(2).toString();
        if (timeCandidates(times, slotsBefore).isEmpty() || !timeCandidates(times, slotsAfter).isEmpty())
            continue;
        out.conditions << Trim(q.value(0).toString()) + QStringLiteral("《") + Trim(q.value(1).toString()) +
                              QStringLiteral("》");
    }
    return q.result();
}

// Runs sql once for every id; the reason of the first failure.
platform::DbResult eachId(platform::Db &db, const QString &sql, const QList<qint64> &ids)
{
    if (ids.isEmpty()) return {};
    platform::Statement s(db, sql);
    for (const qint64 id : ids) {
        s.bind(0, id);
        if (!s.exec()) return s.result();
    }
    return {};
}

// Inside the change's transaction: the lessons and rows outside the week as the tables stand now (not as
// they stood when the question was asked) are taken out or deleted, the placed ones taken out as by hand:
// back in the list of lessons to place, the cell they had kept.
platform::DbResult removeOutside(AppState &st, const WeekShape &week, OutsideLessons &outside)
{
    platform::Db &db = *st.conn;
    platform::DbResult done = placedOutside(st, week, outside);
    if (done)
        done =
            eachId(db, QStringLiteral("update %1 set flag=0 where conbid=?").arg(st.conb()), outside.conbids);
    if (done)
        done = eachId(db, QStringLiteral("delete from %1 where conbid=?").arg(st.conb()), outside.fixed);
    if (done)
        done =
            eachId(db, QStringLiteral("delete from %1 where concid=?").arg(st.tempTable()), outside.concids);
    return done;
}

// The week the dialog's inputs describe. A part of the day without periods can hold no lessons, whatever
// its boxes said.
WeekShape weekOf(const InfoInput &in)
{
    WeekShape week;
    week.js1 = periodCount(Trim(in.periods[0]));
    week.js2 = periodCount(Trim(in.periods[1]));
    week.js3 = periodCount(Trim(in.periods[2]));
    const int js[3] = {week.js1, week.js2, week.js3};
    QString pattern = in.pattern.leftJustified(21, QLatin1Char('0'), true);
    for (int i = 0; i < 21; ++i)
        if (pattern.at(i) != QLatin1Char('1') || js[i % 3] == 0) pattern[i] = QLatin1Char('0');
    for (int d = 1; d <= 7; ++d)
        week.days[d] = pattern.mid((d - 1) * 3, 3);
    return week;
}

// What the info row of a timetable holds, as OK writes it.
struct InfoRow {
    QString title;
    WeekShape week;
    int weeks = 0;          // the weeks of the term
    bool withWeeks = false; // the edition keeps them
};

// Writes the info row inside the caller's transaction: a new timetable with its tables, or the open one's
// row. The id of the timetable written, or the reason it was not.
Read<int> writeInfoRow(AppState &st, InfoMode infomode, const InfoRow &row)
{
    platform::Db &db = *st.conn;
    const WeekShape &week = row.week;
    const bool withWeeks = row.withWeeks;
    QVariantList values = {row.title, week.js1, week.js2, week.js3};
    for (int d = 1; d <= 7; ++d)
        values << week.days[d];
    if (withWeeks) values << row.weeks;
    if (infomode == InfoMode::Create) {
        const platform::DbResult inserted =
            db.exec(withWeeks ? QStringLiteral("insert into info (title,near,js1,js2,js3,day1,day2,day3,day4,"
                                               "day5,day6,day7,weeks,curzt) values "
                                               "(?,0,?,?,?,?,?,?,?,?,?,?,?,0)")
                              : QStringLiteral("insert into info (title,js1,js2,js3,day1,day2,day3,day4,"
                                               "day5,day6,day7,curzt) values (?,?,?,?,?,?,?,?,?,?,?,0)"),
                    values);
        if (!inserted) return Read<int>::failed(inserted);
        const int id = static_cast<int>(db.lastInsertId());
        if (id <= 0)
            return Read<int>::failed(
                platform::DbResult::failure(QStringLiteral("no id was given to the new timetable")));
        return {id, createkcb(st, id)};
    }
    values << st.kbid;
    platform::DbQuery q =
        db.query(withWeeks ? QStringLiteral("update info set title=?,near=0,js1=?,js2=?,js3=?,day1=?,"
                                            "day2=?,day3=?,day4=?,day5=?,day6=?,day7=?,weeks=? where kbid=?")
                           : QStringLiteral("update info set title=?,js1=?,js2=?,js3=?,day1=?,day2=?,"
                                            "day3=?,day4=?,day5=?,day6=?,day7=? where kbid=?"),
                 values);
    if (!q.result()) return Read<int>::failed(q.result());
    if (q.numRowsAffected() < 1)
        return Read<int>::failed(
            platform::DbResult::failure(QStringLiteral("课表 %1 已不在数据文件中。").arg(st.kbid)));
    return st.kbid;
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
    const WeekShape week = weekOf(in);
    const int weeks = static_cast<int>(std::nearbyint(Val(in.weeks)));

    platform::Db &db = *st.conn;
    // A damaged data file is told as that, once (refusedAsDamaged), and nothing after the file is refused.
    auto fail = [&st](const platform::DbResult &failed) {
        if (!refusedAsDamaged(st, failed) && !st.dataFileRefused && st.prompter)
            st.prompter->say(QStringLiteral("文件打开错误！\n%1").arg(failed.reason()),
                             platform::Prompter::Critical);
        return false;
    };
    // Lessons placed where the new week has no period would stand where no grid shows them: the user is
    // told what becomes of them, and Yes takes them out with the change, No leaves everything as it was.
    OutsideLessons outside;
    const bool reshaped = infomode != InfoMode::Create && !week.samePeriods(WeekShape::of(st));
    if (reshaped) {
        platform::DbResult read = placedOutside(st, week, outside);
        if (read) read = conditionsOutside(st, WeekShape::of(st), week, outside);
        if (!read) return fail(read);
        if (!outside.isEmpty() && !st.ask(outsideQuestion(outside))) return false;
    }

    const bool withWeeks = st.edition->hasColumn(QStringLiteral("info"), QStringLiteral("weeks"));
    int id = st.kbid;
    platform::DbResult done;
    {
        platform::Transaction tx(db);
        done = tx.begun();
        if (done) {
            const Read<int> written = writeInfoRow(st, infomode, {title, week, weeks, withWeeks});
            done = written.result();
            id = written.value();
        }
        if (done && reshaped) done = removeOutside(st, week, outside);
        if (done) done = tx.commit();
    }
    if (!done) return fail(done);

    if (infomode == InfoMode::Create) {
        st.kbid = id;
        st.curzt = 0;
    }
    st.kbtitle = title;
    if (withWeeks) st.weeks = weeks;
    // The windows that show the week lay themselves out again; those that show placements draw them again.
    week.applyTo(st);
    if (outside.movesLessons()) st.placementsChanged();
    if (infomode == InfoMode::Create) {
        st.inform(QStringLiteral("《") + title + QStringLiteral("》建立成功！"));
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
void countLesson(const platform::Statement &q, LessonCounts &c)
{
    const int lx = q.toInt(0);
    if (lx < 1 || lx > 3) return;
    const long long js = q.toInt(1);
    ++c.lessons[lx];
    c.periods[lx] += js;
    ++c.allL;
    c.allP += js;
    if (q.toInt(2) != 0) {
        ++c.placed[lx];
        c.placedPeriods[lx] += js;
        ++c.allPl;
        c.allPp += js;
    }
}
} // namespace

Read<QString> setinfo(AppState &st, const std::function<void()> &turn)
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
                [&](const platform::DbQuery &q) {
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
        // Every lesson is counted once, in whatever order the table gives them: straight through SQLite,
        // without a sort or a value object per cell, as right after a run the table is at its largest.
        platform::Statement q(*st.conn, QStringLiteral("select lx,js,flag from %1").arg(st.conb()));
        for (unsigned n = 1; q.next(); ++n) {
            countLesson(q, c);
            if (turn && n % 1024 == 0) turn();
        }
        if (const platform::DbResult read = q.result(); !read) return Read<QString>::failed(read);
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
