#include "reports/taskbook.h"

#include <QSet>
#include <algorithm>
#include <vector>

#include "platform/freeelsewhere.h"
#include "platform/settings.h"
#include "platform/statement.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"
#include "shell/termwork.h"

namespace reports
{

shell::Read<QString> getroomname(const shell::AppState &st, int roomid)
{
    if (!st.conn) return {};
    const platform::DbValue v =
        st.conn->scalar(QStringLiteral("select name from zdroom where roomid=?"), {roomid});
    return {v.isValid() ? v.toString() : QString(), v.result()};
}

int sumjspw(const QString &pattern)
{
    if (shell::Trim(pattern).isEmpty()) return 0;
    int n = 0;
    for (const QChar ch : pattern)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) n += ch.unicode() - '0';
    return n;
}

namespace
{
// The text of halves / 2 ("4", "1.5"), made once for the small ones: a whole term's books show the same few
// counts of periods thousands of times, each a text of its own otherwise.
QString halvesText(long long halves)
{
    static const QStringList made = [] {
        QStringList texts;
        for (int i = 0; i < 2000; ++i)
            texts << QString::number(i / 2.0, 'g', 15);
        return texts;
    }();
    return halves >= 0 && halves < made.size() ? made.at(halves) : QString::number(halves / 2.0, 'g', 15);
}
} // namespace

QString termperiods(int weeks, const QString &weeks2, int e, int o, int v)
{
    auto flagged = [&](int i) { return i <= weeks2.size() && weeks2.at(i - 1) == QLatin1Char('1'); };
    if (e != 0 || o != 0 || v != 0) {
        long long total = 0;
        for (int i = 1; i <= weeks; ++i)
            if (flagged(i)) total += e + (i % 2 == 0 ? v : o);
        return total == 0 ? QStringLiteral(" ") : halvesText(2 * total);
    }
    int count = 0;
    for (int i = 1; i <= 30; ++i)
        if (flagged(i)) ++count;
    return count == 0 ? QStringLiteral(" ") : QString::number(count) + QStringLiteral("周");
}

QString weekPeriods(int e, int o, int v)
{
    return halvesText(2LL * e + o + v);
}

QString TaskClass::line1() const
{
    return QStringLiteral("一、班别：") + name + QStringLiteral("  男生：") + man +
           QStringLiteral("人  女生：") + woman + QStringLiteral("人  总数：") + QString::number(total) +
           QStringLiteral("人   班主任：") + bzr;
}

QString TaskClass::line2() const
{
    return QStringLiteral("    系别：") + part;
}

namespace
{
// A class's own fields with its department's name, the first in the order of the department's key.
const QString classSource =
    QStringLiteral("zdban.name,man,woman,bzr,zdpart.name as part from zdban left join "
                   "zdpart on zdpart.xbid=zdban.xbid");

// The class at q's row, its columns from first on in the order of classSource.
TaskClass classAt(const platform::DbQuery &q, int first)
{
    TaskClass c;
    c.found = true;
    c.name = q.value(first).toString();
    c.man = q.value(first + 1).toString();
    c.woman = q.value(first + 2).toString();
    c.bzr = q.value(first + 3).toString();
    c.part = q.value(first + 4).toString();
    c.total = q.value(first + 1).toInt() + q.value(first + 2).toInt();
    return c;
}
} // namespace

shell::Read<TaskClass> taskClass(const shell::AppState &st, int banid)
{
    if (!st.conn) return {TaskClass(), {}};
    // The class's own fields come from its own row; a missing department leaves only the department empty.
    platform::DbQuery q = st.conn->query(
        QStringLiteral("select %1 where banid=? order by zdpart.xbid").arg(classSource), {banid});
    if (!q.next()) return {TaskClass(), q.result()};
    return {classAt(q, 0), {}};
}

namespace
{

// The columns of a condition the course rows are made of, and of a placed lesson the book shows.
const QString courseColumns = QStringLiteral("lesson,teacher,jspw,jspw1,jspw2,weeks1,weeks2,lx");
const QString lessonColumns = QStringLiteral("xq,jieno,js,banc,lesson,roomid,lx,w12,weeks1");

// A condition's columns the course rows are made of (courseColumns), as read.
struct CourseLine {
    QString lesson, teacher, jspw, jspw1, jspw2, weeks1, weeks2;
    int lx = 0;
};

// A column of a row read through Qt SQL (one class's) or straight through SQLite (every class's), as Qt
// SQL gives it.
int intAt(const platform::DbQuery &q, int column)
{
    return q.value(column).toInt();
}
int intAt(const platform::Statement &q, int column)
{
    return q.toInt(column);
}
QString textAt(const platform::DbQuery &q, int column)
{
    return q.value(column).toString();
}
QString textAt(const platform::Statement &q, int column)
{
    return q.toString(column);
}

// The condition at q's row, its columns from first on in the order of courseColumns.
template <class Row> CourseLine courseLine(const Row &q, int first)
{
    return {textAt(q, first),     textAt(q, first + 1), textAt(q, first + 2), textAt(q, first + 3),
            textAt(q, first + 4), textAt(q, first + 5), textAt(q, first + 6), intAt(q, first + 7)};
}

// Adds a condition to rows.
void addCourse(QList<CourseRow> &rows, const CourseLine &c, int weeks, bool trimmedMatch)
{
    const int e = sumjspw(c.jspw);
    const int o = sumjspw(c.jspw1);
    const int v = sumjspw(c.jspw2);
    int r = -1;
    if (c.lx == 2) {
        for (int i = 0; i < rows.size() && r < 0; ++i) {
            const QString &have = rows.at(i)[0];
            if ((trimmedMatch ? shell::TrimView(have) : QStringView(have)) == c.lesson) r = i;
        }
    }
    if (r < 0) {
        rows.append(CourseRow());
        r = int(rows.size()) - 1;
        rows[r][0] = c.lesson;
    }
    const int g = c.lx == 2 ? 4 : 0;
    rows[r][1 + g] = c.teacher;
    rows[r][2 + g] = weekPeriods(e, o, v);
    rows[r][3 + g] = c.weeks1;
    rows[r][4 + g] = termperiods(weeks, c.weeks2, e, o, v);
}

// A value of a column as SQLite orders it: null, then numbers by value, then texts by their bytes, then
// blobs.
struct SqlOrder {
    int kind = 0; // 0 null, 1 number, 2 text, 3 blob
    bool integer = false;
    qint64 i = 0;
    double d = 0;
    QByteArray bytes;

    explicit SqlOrder(const QVariant &v)
    {
        if (v.isNull()) return;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::ULongLong:
        case QMetaType::UInt:
            kind = 1;
            integer = true;
            i = v.toLongLong();
            d = double(i);
            break;
        case QMetaType::Double:
            kind = 1;
            d = v.toDouble();
            break;
        case QMetaType::QByteArray:
            kind = 3;
            bytes = v.toByteArray();
            break;
        default:
            kind = 2;
            bytes = v.toString().toUtf8();
            break;
        }
    }
    // <0, 0 or >0 as a is before, beside or after b.
    static int compare(const SqlOrder &a, const SqlOrder &b)
    {
        if (a.kind != b.kind) return a.kind - b.kind;
        if (a.kind == 1) {
            if (a.integer && b.integer) return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
            return a.d < b.d ? -1 : a.d > b.d ? 1 : 0;
        }
        if (a.kind >= 2) return a.bytes.compare(b.bytes);
        return 0;
    }
};

// The placed lesson at q's row (its columns from first on, in the order of lessonColumns), its room not yet
// named; roomid receives the room's id.
template <class Row> TaskLesson taskLesson(const Row &q, int first, bool weeks, int &roomid)
{
    TaskLesson l;
    l.xq = intAt(q, first);
    l.jieno = intAt(q, first + 1);
    l.js = intAt(q, first + 2);
    const QString banc = textAt(q, first + 3);
    l.text = shell::Trim(textAt(q, first + 4));
    if (intAt(q, first + 6) == 2) l.text += QStringLiteral("(实操)");
    const int w12 = intAt(q, first + 7);
    if (w12 == 1) l.text += QStringLiteral("(单)");
    if (w12 == 2) l.text += QStringLiteral("(双)");
    if (weeks) l.text += textAt(q, first + 8);
    if (banc.contains(QStringLiteral("、"))) l.text += QStringLiteral("\r\n") + banc;
    roomid = intAt(q, first + 5);
    return l;
}

// The classes among wanted whose books a row's class list (column 0 of the statement) puts it in: those the
// list holds, as instr finds them. Rows one after another mostly hold the same list (a condition's lessons
// stand together), which is read once for them.
class ClassesOf
{
  public:
    explicit ClassesOf(const QSet<int> &wanted) : m_wanted(wanted) {}
    const shell::IdList::Ids &operator()(const platform::Statement &q)
    {
        const QByteArrayView list = q.utf8(0);
        if (m_read && list == m_list) return m_of;
        m_read = true;
        m_list = list.toByteArray();
        m_of.clear();
        for (const int id : shell::IdList(QString::fromUtf8(list)).ids())
            if (m_wanted.contains(id)) m_of.append(id);
        return m_of;
    }

  private:
    const QSet<int> &m_wanted;
    bool m_read = false;
    QByteArray m_list;
    shell::IdList::Ids m_of;
};

// A condition read for the books, with its key and kind as SQLite orders them.
struct ReadCondition {
    CourseLine line;
    SqlOrder kid, lx;
};

// What the read of many books gathers on the way to them: at the largest sizes some hundred thousand small
// blocks, longer to free than the window may wait for a turn. It is freed aside at the read's end, a stop's
// included.
struct Gathered {
    QHash<int, TaskClass> classes;
    // In a vector, whose growth moves the conditions read rather than copy them.
    std::vector<ReadCondition> read;
    QHash<int, QList<qsizetype>> ofClass;
    QHash<int, QList<CourseRow>> rows;
    QHash<int, QList<TaskLesson>> lessons;
    // The texts the books show, each once: the same course, teacher and weeks stand in thousands of books,
    // each a text of its own as read.
    QSet<QString> texts;
    void share(QString &text) { text = *texts.insert(text); }
};

} // namespace

shell::Read<QList<CourseRow>> courseRows(const shell::AppState &st, int banid, bool trimmedMatch)
{
    QList<CourseRow> rows;
    if (!st.conn || st.kbid < 1) return {rows, {}};
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select %1 from %2 where instr(bans,?)>0 order by kid,lx,conaid")
                           .arg(courseColumns, st.cona()),
                       {shell::IdList::framed(banid)});
    while (q.next())
        addCourse(rows, courseLine(q, 0), st.weeks, trimmedMatch);
    return {rows, q.result()};
}

shell::Read<QList<TaskLesson>> taskLessons(const shell::AppState &st, int banid, bool weeks)
{
    QList<TaskLesson> list;
    if (!st.conn || st.kbid < 1) return {list, {}};
    platform::DbQuery q =
        st.conn->query(QStringLiteral("select %1 from %2 where flag=1 and instr(bans,?)>0 order by conbid")
                           .arg(lessonColumns, st.conb()),
                       {shell::IdList::framed(banid)});
    while (q.next()) {
        int roomid = 0;
        TaskLesson l = taskLesson(q, 0, weeks, roomid);
        const shell::Read<QString> room = getroomname(st, roomid);
        if (!room.ok()) return {list, room.result()};
        l.room = room.value();
        list.append(l);
    }
    return {list, q.result()};
}

shell::Read<TaskBook> readTaskBook(const shell::AppState &st, int banid, bool trimmedMatch)
{
    TaskBook book;
    const shell::Read<TaskClass> cls = taskClass(st, banid);
    if (!cls.ok()) return {book, cls.result()};
    book.cls = cls.value();
    const shell::Read<QList<CourseRow>> rows = courseRows(st, banid, trimmedMatch);
    if (!rows.ok()) return {book, rows.result()};
    book.rows = rows.value();
    const shell::Read<QList<TaskLesson>> lessons = taskLessons(st, banid, tastWeeks(st));
    book.lessons = lessons.value();
    return {book, lessons.result()};
}

shell::Read<QHash<int, QString>> roomNames(const shell::AppState &st)
{
    QHash<int, QString> names;
    if (!st.conn) return {names, {}};
    platform::DbQuery q = st.conn->query(QStringLiteral("select roomid,name from zdroom"));
    while (q.next())
        names.insert(q.value(0).toInt(), q.value(1).toString());
    return {names, q.result()};
}

shell::Read<QList<TaskBook>> readTaskBooks(const shell::AppState &st, const QList<int> &banids,
                                           bool trimmedMatch, shell::TermWork *work)
{
    using Books = shell::Read<QList<TaskBook>>;
    QList<TaskBook> books(banids.size());
    if (!st.conn || banids.isEmpty()) return {books, {}};
    const QSet<int> wanted(banids.begin(), banids.end());
    Gathered g;
    // A read that ends short (stopped or failed) hands what it gathered, the books begun included, aside.
    const auto ended = [&g, &books](const platform::DbResult &why) {
        platform::freeElsewhere(std::move(g), std::move(books));
        return Books::failed(why);
    };
    // The classes' own rows, the conditions and the placed lessons are each read once for all. A class's
    // row is the first of its class in the order of the department's key, as taskClass finds it.
    QHash<int, TaskClass> &classes = g.classes;
    platform::DbQuery ownRows =
        st.conn->query(QStringLiteral("select banid,%1 order by zdpart.xbid").arg(classSource));
    while (ownRows.next()) {
        if (!shell::termStep(work)) return ended(platform::DbResult::stop());
        const int id = ownRows.value(0).toInt();
        if (wanted.contains(id) && !classes.contains(id)) classes.insert(id, classAt(ownRows, 1));
    }
    if (!ownRows.result()) return ended(ownRows.result());
    for (qsizetype k = 0; k < banids.size(); ++k)
        books[k].cls = classes.value(banids.at(k));
    if (st.kbid < 1) return {books, {}};
    // The conditions in the order of their key, which needs no sort: SQLite's sort of the whole table for
    // "order by kid,lx,conaid" would keep the event loop waiting. Each class's own few are put in that
    // order instead, as SQLite orders the values.
    std::vector<ReadCondition> &read = g.read;
    read.reserve(1024);
    QHash<int, QList<qsizetype>> &ofClass = g.ofClass;
    // Both whole tables are read straight through SQLite: Qt SQL's value object for every cell would cost
    // as much as the rest of the book.
    platform::Statement conditions(
        *st.conn, QStringLiteral("select bans,%1,kid from %2 order by conaid").arg(courseColumns, st.cona()));
    ClassesOf classesOf(wanted);
    while (conditions.next()) {
        if (!shell::termStep(work)) return ended(platform::DbResult::stop());
        const shell::IdList::Ids &of = classesOf(conditions);
        if (of.isEmpty()) continue;
        CourseLine line = courseLine(conditions, 1);
        for (QString *shown : {&line.lesson, &line.teacher, &line.weeks1})
            g.share(*shown);
        read.push_back({std::move(line), SqlOrder(conditions.value(9)), SqlOrder(conditions.value(8))});
        for (const int id : of)
            ofClass[id].append(qsizetype(read.size()) - 1);
    }
    if (conditions.failed() || !conditions.isPrepared()) return ended(conditions.result());
    QHash<int, QList<CourseRow>> &rows = g.rows;
    for (auto it = ofClass.begin(); it != ofClass.end(); ++it) {
        if (!shell::termStep(work)) return ended(platform::DbResult::stop());
        QList<qsizetype> &order = it.value();
        std::stable_sort(order.begin(), order.end(), [&read](qsizetype a, qsizetype b) {
            const int byKid = SqlOrder::compare(read.at(a).kid, read.at(b).kid);
            return byKid != 0 ? byKid < 0 : SqlOrder::compare(read.at(a).lx, read.at(b).lx) < 0;
        });
        QList<CourseRow> &classRows = rows[it.key()];
        classRows.reserve(order.size());
        for (const qsizetype k : order)
            addCourse(classRows, read.at(k).line, st.weeks, trimmedMatch);
    }

    const shell::Read<QHash<int, QString>> rooms = roomNames(st);
    if (!rooms.ok()) return ended(rooms.result());
    const bool weeks = tastWeeks(st);
    QHash<int, QList<TaskLesson>> &lessons = g.lessons;
    platform::Statement placed(
        *st.conn,
        QStringLiteral("select bans,%1 from %2 where flag=1 order by conbid").arg(lessonColumns, st.conb()));
    while (placed.next()) {
        if (!shell::termStep(work)) return ended(platform::DbResult::stop());
        const shell::IdList::Ids &of = classesOf(placed);
        if (of.isEmpty()) continue;
        int roomid = 0;
        TaskLesson l = taskLesson(placed, 1, weeks, roomid);
        g.share(l.text);
        l.room = rooms.value().value(roomid);
        for (const int id : of)
            lessons[id].append(l);
    }
    if (placed.failed() || !placed.isPrepared()) return ended(placed.result());
    for (qsizetype k = 0; k < banids.size(); ++k) {
        books[k].rows = rows.value(banids.at(k));
        books[k].lessons = lessons.value(banids.at(k));
    }
    // The books share the classes' rows and lessons; the rest of what was gathered goes aside.
    platform::freeElsewhere(std::move(g));
    return {books, {}};
}

bool tastWeeks(const shell::AppState &st)
{
    const QString v = st.settings ? st.settings->get(QStringLiteral("Option"), QStringLiteral("TastWeeks"),
                                                     QStringLiteral("0"))
                                  : QStringLiteral("0");
    return shell::Val(v) == 1;
}

} // namespace reports
