// bench_schoolautopk: times the school decomposition and the school's automatic scheduler on a large
// generated school, against the floor of reading the same lessons as the scheduler reads them and writing
// its placements in that order with the same transaction pacing. --scale K makes the school K copies of
// itself (ids offset); with --write FILE it only writes the generated school, decomposed, to FILE;
// with --data FILE --kbid N it schedules that timetable once instead. --one-turn-commit makes every commit
// come at one turn. --decomposition times only the decomposition in the progress window.
#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "benchkit.h"
#include "engine/slotcode.h"
#include "platform/settings.h"
#include "school/engine/schoolautopk.h"
#include "school/engine/schoolsplit.h"
#include "school/shell/odrixedition.h"
#include "shell/appstate.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbdoc.h"

namespace
{

using namespace bench;

// A course of the week plan: its lessons as a pattern, its room and its time restriction.
struct Course {
    const char *name;
    const char *pattern;
    int rooms;  // 0 the class's own room, otherwise the first of three special rooms of its kind
    char times; // 'C' none, 'B' not in the first period of a day, 'A' mornings only
};

// A deterministic large school: 12 grades of 40 classes, 5 days of 4+4 periods, every class with the same
// week plan of 13 courses (31 lessons, 32 periods), a teacher for each course of two neighbouring classes,
// and special rooms for computing, music and art; about 15,000 lessons. Each further copy has classes,
// teachers and special rooms of its own (ids offset by their number), the courses being the same.
int generate(shell::AppState &st, int copies)
{
    platform::Db &db = *st.conn;
    QRandomGenerator rnd(20261214);
    platform::Transaction tx(db);
    const int kbid =
        newTimetable(st, "insert into info (title,js1,js2,js3,day1,day2,day3,day4,day5,day6,day7,curzt) "
                         "values ('中学课表',4,4,0,'110','110','110','110','110','000','000',0)");

    const int classes = 480, specialRooms = 9;
    Prepared room(db, "insert into zdroom (name) values (?)");
    const QStringList kinds = {QStringLiteral("机房"), QStringLiteral("音乐室"), QStringLiteral("美术室")};
    for (int n = 0; n < copies; ++n)
        for (const QString &kind : kinds)
            for (int r = 1; r <= 3; ++r)
                room.run({kind + QString::number(n * 3 + r)});
    const Course plan[] = {
        {"语文", "11111", 0, 'C'}, {"数学", "11111", 0, 'C'}, {"英语", "1111", 0, 'A'},
        {"物理", "111", 0, 'C'},   {"化学", "11", 0, 'C'},    {"生物", "11", 0, 'C'},
        {"历史", "11", 0, 'C'},    {"地理", "11", 0, 'C'},    {"体育", "11", 0, 'B'},
        {"音乐", "1", 4, 'C'},     {"美术", "1", 7, 'C'},     {"信息", "2", 1, 'C'},
        {"班会", "1", 0, 'C'},
    };
    const int courses = int(std::size(plan));
    Prepared lesson(db, "insert into zdlesson (name) values (?)");
    for (const Course &c : plan)
        lesson.run({QString::fromUtf8(c.name)});
    // A class's name, from its number counted over every copy.
    const auto className = [](int c) {
        return QStringLiteral("%1年级%2班").arg(1 + (c - 1) / 40).arg(1 + (c - 1) % 40);
    };
    Prepared ban(db, "insert into zdban (name,xbid) values (?,0)");
    for (int c = 1; c <= copies * classes; ++c)
        ban.run({className(c)});
    Prepared teacher(db, "insert into zdteacher (name,kzid) values (?,0)");
    for (int t = 1; t <= copies * courses * classes / 2; ++t)
        teacher.run({QStringLiteral("教师%1").arg(t)});

    QString mornings = QStringLiteral("A"), laterPeriods = QStringLiteral("B");
    for (int d = 1; d <= 5; ++d) {
        for (int p = 1; p <= 4; ++p)
            mornings += engine::slotcode(d, p);
        laterPeriods += engine::slotcode(d, 1);
    }
    Prepared cond(db, QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,jspw,jspw1,jspw2,"
                                     "rooms,roomc,times) values (1,?,?,?,?,?,?,?,' ',' ',?,?,?)")
                          .arg(QStringLiteral("cona%1").arg(kbid)));
    for (int n = 0; n < copies; ++n)
        for (int c = 1; c <= classes; ++c) {
            // The courses of a class in an order of its own, so that classes do not all start alike.
            QList<int> order;
            for (int k = 0; k < courses; ++k)
                order.insert(rnd.bounded(int(order.size()) + 1), k);
            for (const int k : std::as_const(order)) {
                const Course &course = plan[k];
                const int jsid = n * courses * classes / 2 + k * classes / 2 + (c + 1) / 2;
                QString rooms = QStringLiteral("A"), roomc = QStringLiteral("<使用本班课室>");
                if (course.rooms > 0) {
                    rooms = QStringLiteral("B:");
                    roomc = QStringLiteral("限定在:");
                    for (int r = course.rooms; r < course.rooms + 3; ++r) {
                        rooms += QString::number(n * specialRooms + r) + QLatin1Char(':');
                        roomc += kinds.at((course.rooms - 1) / 3) +
                                 QString::number(n * 3 + r - course.rooms + 1) + QLatin1Char(' ');
                    }
                }
                const QString times = course.times == 'A'   ? mornings
                                      : course.times == 'B' ? laterPeriods
                                                            : QStringLiteral("C");
                cond.run({QStringLiteral(":%1:").arg(n * classes + c), className(n * classes + c), k + 1,
                          QString::fromUtf8(course.name), jsid, QStringLiteral("教师%1").arg(jsid),
                          QString::fromLatin1(course.pattern), rooms, roomc, times});
            }
        }
    if (const platform::DbResult done = tx.commit(); !done) die(done.reason());
    return kbid;
}

} // namespace

int main(int argc, char **argv)
{
    offscreenByDefault();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    readPaceOption(args);
    QTemporaryDir dir;
    if (!dir.isValid()) die(QStringLiteral("no temporary folder"));

    Program program(school::odrixEdition(), dir);
    platform::Db &db = program.db;
    shell::AppState &st = program.st;
    const QString data = optionValue(args, QStringLiteral("--data"));
    if (!data.isEmpty()) {
        runOnData(
            st, data, optionValue(args, QStringLiteral("--kbid")).toInt(),
            [&] { return school::splitcona(st, 0); },
            [&](const engine::RunContext &ctx) { school::autopk(st, ctx); });
        return 0;
    }
    const int copies = optionValue(args, QStringLiteral("--scale"), QStringLiteral("1")).toInt();
    if (copies < 1) die(QStringLiteral("usage: bench_schoolautopk [--scale K] [--write FILE]"));
    createData(st, dir.path());

    QElapsedTimer t;
    t.start();
    const int kbid = generate(st, copies);
    say(QStringLiteral("generated in %1").arg(secs(t.nsecsElapsed())));
    const QString write = optionValue(args, QStringLiteral("--write"));
    if (!write.isEmpty()) {
        shell::openTimetable(st, kbid);
        if (!school::splitcona(st, 0)) die(QStringLiteral("decomposition failed"));
        writeDataTo(st, write, kbid);
        return 0;
    }
    shell::openTimetable(st, kbid);
    say(QStringLiteral("classes %1, teachers %2, special rooms %3, 5 days of 4+4 periods, conditions %4")
            .arg(db.scalar(QStringLiteral("select count(*) from zdban")).toInt())
            .arg(db.scalar(QStringLiteral("select count(*) from zdteacher")).toInt())
            .arg(db.scalar(QStringLiteral("select count(*) from zdroom")).toInt())
            .arg(db.scalar(QStringLiteral("select count(*) from %1").arg(st.cona())).toInt()));

    // Every figure is the best of five runs, each on a fresh copy of the data.
    const Snapshot generated(st, dir.filePath(QStringLiteral("generated.dat")));
    timeDecomposition(generated, [&](shell::Progress *window) { return school::splitcona(st, 0, window); });
    const int lessons = db.scalar(QStringLiteral("select count(*) from %1").arg(st.conb())).toInt();
    say(QStringLiteral("lessons: %1").arg(lessons));
    if (args.contains(QStringLiteral("--decomposition"))) return 0;
    const Snapshot decomposed(st, dir.filePath(QStringLiteral("decomposed.dat")));

    compareWithFloor(
        st, decomposed, lessons, [&](const engine::RunContext &ctx) { school::autopk(st, ctx); },
        [&](QVector<engine::SchedLesson> &out) { return school::readLessonsToPlace(db, st.conb(), out); });
    return 0;
}
