// bench_autopk: times the decomposition and the automatic scheduler on a large generated university, against
// the floor of reading the same lessons as the scheduler reads them and writing its placements in that
// order with the same transaction pacing. With --data FILE --kbid N it schedules that timetable instead; with
// --write FILE it only writes the generated university (not yet decomposed) to FILE. --scale K makes the
// university K copies of itself (ids offset): with --write the file holds them; alone it times the
// scheduler and its floor on one copy and on K, the two sizes taking turns, and prints how much longer K
// took the floor, the scheduler above the floor and the scheduler; then it times the scheduler on an
// in-memory copy of each size's data (its own work, no disk) and prints, last, how much more CPU time of
// its thread K took than one. --one-turn-commit makes every commit come at one turn. --decomposition times
// only the decomposition of the university (K copies with --scale K) in the progress window.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <limits>
#include <memory>

#include "benchkit.h"
#include "engine/autopk.h"
#include "engine/slotcode.h"
#include "engine/splitcona.h"
#include "platform/settings.h"
#include "shell/appstate.h"
#include "shell/createdata.h"
#include "shell/edition.h"
#include "shell/kcbdoc.h"
#include "shell/startup.h"

namespace
{

using namespace bench;

const int areas = 4, roomsPerArea = 80, classes = 600, teachers = 900;

// The row id an insert gave must be the one counted on: the copies of the university offset their ids.
void expectId(int got, int expected)
{
    if (got != expected) die(QStringLiteral("row id %1 where %2 was expected").arg(got).arg(expected));
}

// One copy of a deterministic large university into the timetable's tables cona and conb: 4 areas of 80
// rooms, 600 classes in majors of six, 900 teachers, about 5,000 conditions giving about 15,000 lessons,
// and some fixed lessons. Copy n (from 0) is copy 0 with its areas, rooms, classes and teachers (and the
// PE courses of a class) at ids offset by n times their number; the courses are the same.
void generateCopy(platform::Db &db, const QString &cona, const QString &conb, int n)
{
    QRandomGenerator rnd(20261214);
    const int areaBase = n * areas, roomBase = n * areas * roomsPerArea, classBase = n * classes,
              teacherBase = n * teachers;
    Prepared area(db, "insert into zdarea (name) values (?)");
    for (int a = 1; a <= areas; ++a)
        expectId(area.run({QStringLiteral("校区%1").arg(areaBase + a)}), areaBase + a);
    Prepared room(db, "insert into zdroom (name,seat,lbid,qyid) values (?,?,0,?)");
    QVector<QVector<QPair<int, int>>> roomsOf(areas + 1); // area -> (roomid, seats)
    for (int i = 0; i < areas * roomsPerArea; ++i) {
        const int a = 1 + i % areas;
        const int r = rnd.bounded(100);
        const int seat = r < 40   ? 40 + 5 * rnd.bounded(5)
                         : r < 70 ? 60 + 10 * rnd.bounded(5)
                         : r < 90 ? 100 + 10 * rnd.bounded(6)
                                  : 160 + 20 * rnd.bounded(5);
        const int id =
            room.run({QStringLiteral("%1-%2").arg(areaBase + a).arg(101 + i / areas), seat, areaBase + a});
        expectId(id, roomBase + i + 1);
        roomsOf[a].append({id, seat});
    }
    Prepared ban(db, "insert into zdban (name,xbid,zyid,man,woman,allren,bzr) values (?,0,0,?,?,?,' ')");
    QVector<int> size(classes + 1);
    for (int c = 1; c <= classes; ++c) {
        const int man = 10 + rnd.bounded(20), woman = 8 + rnd.bounded(20);
        size[c] = man + woman;
        expectId(ban.run({QStringLiteral("班%1").arg(classBase + c), man, woman, man + woman}),
                 classBase + c);
    }
    Prepared teacher(db, "insert into zdteacher (name,xbid) values (?,0)");
    for (int t = 1; t <= teachers; ++t)
        expectId(teacher.run({QStringLiteral("教师%1").arg(teacherBase + t)}), teacherBase + t);

    Prepared cond(db,
                  QStringLiteral("insert into %1 (lx,bans,banc,kid,lesson,jsid,teacher,qyid,area,man,woman,"
                                 "allren,jspw,jspw1,jspw2,rooms,roomc,times,weeks1,weeks2) values "
                                 "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                      .arg(cona));
    const QStringList every = {"22",  "111", "21",  "12", "222", "1111", "211",
                               "112", "22",  "111", "3",  "221", "1111", "4"};
    const QString all16(16, QLatin1Char('1'));
    const QString first8 = QString(8, QLatin1Char('1')) + QString(8, QLatin1Char('0'));
    const QString last8 = QString(8, QLatin1Char('0')) + QString(8, QLatin1Char('1'));
    auto code = [&](int xq, int from, int to) {
        return engine::slotcode(xq, from + rnd.bounded(to - from + 1));
    };
    for (int i = 0; i < 5200; ++i) {
        // Classes of one major (six neighbouring classes of one area) share big lectures.
        const int r = rnd.bounded(100);
        const int k = r < 70 ? 1 : r < 85 ? 2 : r < 94 ? 3 : 4;
        const int major = rnd.bounded(classes / 6);
        const int first = major * 6 + 1 + rnd.bounded(6 - k + 1);
        const int a = 1 + major % areas;
        QString bans = QStringLiteral(":"), banc;
        int men = 0, allren = 0;
        for (int c = first; c < first + k; ++c) {
            bans += QString::number(classBase + c) + QLatin1Char(':');
            banc += (banc.isEmpty() ? QString() : QStringLiteral("、")) +
                    QStringLiteral("班%1").arg(classBase + c);
            allren += size[c];
            men += size[c] / 2;
        }
        const int jsid = teacherBase + a + areas * rnd.bounded(teachers / areas);
        const bool pe = rnd.bounded(100) < 8;
        int kid = 1 + rnd.bounded(200), lx = rnd.bounded(100) < 80 ? 1 : 2;
        QString lesson = QStringLiteral("课程%1").arg(kid);
        if (pe) {
            const int p = rnd.bounded(4);
            kid = p == 0 ? 20000 : p == 1 ? 30000 + classBase + first : 300;
            lesson = p == 0   ? QStringLiteral("男生体育")
                     : p == 1 ? QStringLiteral("女生体育")
                              : QStringLiteral("大学体育");
            lx = 3;
        }
        QString jspw = every.at(rnd.bounded(int(every.size())));
        QString jspw1 = QStringLiteral(" "), jspw2 = QStringLiteral(" ");
        const int w = rnd.bounded(100);
        if (w < 20) {
            jspw1 = rnd.bounded(2) ? "2" : "1";
            jspw2 = rnd.bounded(2) ? "2" : "1";
            if (rnd.bounded(2)) jspw = " ";
        } else if (w < 40) {
            (rnd.bounded(2) ? jspw1 : jspw2) = "2";
        }
        QString rooms = QStringLiteral("C"), roomc = QStringLiteral("任何课室");
        const int rr = rnd.bounded(100);
        if (pe || (lx == 2 && rr < 50)) {
            rooms = QStringLiteral("D");
            roomc = QStringLiteral("不需课室");
        } else if (rr < 10) {
            rooms = QStringLiteral("A:");
            for (int n = 0; n < 3; ++n) {
                const auto &[id, seat] = roomsOf[a].at(rnd.bounded(roomsPerArea));
                Q_UNUSED(seat);
                rooms += QString::number(id) + QLatin1Char(':');
            }
            roomc = QStringLiteral("指定课室");
        } else if (rr < 18) {
            rooms = QStringLiteral("B:%1:").arg(roomsOf[a].at(rnd.bounded(roomsPerArea)).first);
            roomc = QStringLiteral("除外课室");
        }
        QString times = QStringLiteral("C");
        const int tr = rnd.bounded(100);
        if (tr < 8) {
            times = QStringLiteral("A");
            for (int n = 0; n < 12; ++n)
                times += code(1 + rnd.bounded(6), 1, 8);
        } else if (tr < 18) {
            times = QStringLiteral("B");
            for (int n = 0; n < 4; ++n)
                times += code(1 + rnd.bounded(6), 1, 8);
        }
        const int wk = rnd.bounded(100);
        const QString weeks2 = wk < 70 ? all16 : wk < 85 ? first8 : last8;
        const QString weeks1 = wk < 70   ? QStringLiteral("1-16")
                               : wk < 85 ? QStringLiteral("1-8")
                                         : QStringLiteral("9-16");
        cond.run({lx,
                  bans,
                  banc,
                  kid,
                  lesson,
                  jsid,
                  QStringLiteral("教师%1").arg(jsid),
                  areaBase + a,
                  QStringLiteral("校区%1").arg(areaBase + a),
                  men,
                  allren - men,
                  allren,
                  jspw,
                  jspw1,
                  jspw2,
                  rooms,
                  roomc,
                  times,
                  weeks1,
                  weeks2});
    }
    // Fixed lessons of pre-scheduling: placed, every week, no teaching-week bitmap.
    Prepared fixed(
        db, QStringLiteral("insert into %1 (conaid,lx,bans,banc,kid,lesson,jsid,teacher,qyid,area,man,woman,"
                           "allren,js,w12,rooms,roomc,times,weeks1,weeks2,flag,roomid,room,xq,jieno) values "
                           "(0,1,?,?,?,'班会',?,'',?,'',0,0,30,2,0,?,'',?,'','',1,?,?,?,?)")
                .arg(conb));
    // Every fixed lesson takes two periods from an odd one, so two of them overlap exactly when they start
    // at the same slot: a draw whose class, teacher or room is already taken there is drawn again, and the
    // timetable the figures start from holds no double booking.
    QSet<QString> taken;
    for (int i = 0; i < 120;) {
        const int c = 1 + rnd.bounded(classes);
        const int a = 1 + ((c - 1) / 6) % areas;
        const auto &[roomid, seat] = roomsOf[a].at(rnd.bounded(roomsPerArea));
        Q_UNUSED(seat);
        const int xq = 1 + rnd.bounded(6), jieno = 1 + 2 * rnd.bounded(4);
        const int kid = 900 + rnd.bounded(10), jsid = teacherBase + a + areas * rnd.bounded(teachers / areas);
        const QString slot = QStringLiteral("@%1.%2").arg(xq).arg(jieno);
        const QStringList keys{QStringLiteral("c%1").arg(c) + slot, QStringLiteral("t%1").arg(jsid) + slot,
                               QStringLiteral("r%1").arg(roomid) + slot};
        if (taken.contains(keys[0]) || taken.contains(keys[1]) || taken.contains(keys[2])) continue;
        for (const QString &k : keys)
            taken.insert(k);
        fixed.run({QStringLiteral(":%1:").arg(classBase + c), QStringLiteral("班%1").arg(classBase + c), kid,
                   jsid, areaBase + a, QStringLiteral("C"), QStringLiteral("A") + engine::slotcode(xq, jieno),
                   roomid, QStringLiteral("固定"), xq, jieno});
        ++i;
    }
}

// A university timetable of copies copies (generateCopy), 6 days of 4+4+2 periods; its kbid.
int generate(shell::AppState &st, int copies)
{
    platform::Db &db = *st.conn;
    platform::Transaction tx(db);
    const int kbid = newTimetable(
        st, "insert into info (title,near,js1,js2,js3,day1,day2,day3,day4,day5,day6,day7,weeks,curzt) "
            "values ('大学课表',1,4,4,2,'111','111','111','111','111','111','000',16,0)");
    for (int n = 0; n < copies; ++n)
        generateCopy(db, QStringLiteral("cona%1").arg(kbid), QStringLiteral("conb%1").arg(kbid), n);
    if (const platform::DbResult done = tx.commit(); !done) die(done.reason());
    return kbid;
}

// The generated university in copies copies, decomposed, in a data file of its own in the folder named
// after them, with a copy of it to start every run from.
struct Scaled {
    int copies;
    Program program;
    std::unique_ptr<Snapshot> decomposed;
    int lessons = 0;
    Placements placements; // of the first run, for the floor
    Timing scheduler{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    Timing floor = scheduler;
    Timing own = scheduler; // on an in-memory copy
    WindowWait window;
    // Of every run, on the file and in memory: the window's longest wait, without a commit, after the last
    // turn.
    qint64 longestWait = 0, longestFree = 0, longestTail = 0;

    Scaled(const QTemporaryDir &dir, int k) : copies(k), program(shell::ulvixEdition(), dir)
    {
        const QString folder = dir.filePath(QStringLiteral("x%1").arg(copies));
        if (!QDir().mkpath(folder)) die(QStringLiteral("cannot make %1").arg(folder));
        shell::AppState &st = program.st;
        createData(st, folder);
        shell::openTimetable(st, generate(st, copies));
        say(QStringLiteral("x%1:").arg(copies));
        const Snapshot generated(st, folder + QStringLiteral("/generated.dat"));
        timeDecomposition(generated,
                          [&](shell::Progress *window) { return engine::splitcona(st, 0, window); });
        lessons = program.db.scalar(QStringLiteral("select count(*) from %1 where conaid>0").arg(st.conb()))
                      .toInt();
        decomposed = std::make_unique<Snapshot>(st, folder + QStringLiteral("/decomposed.dat"));
    }
    // One run of the scheduler on the data as restored, in the program's progress window; its longest wait
    // is kept.
    Timing schedule()
    {
        const RunFigures f = timedInWindow(
            window, program.db, [&](const engine::RunContext &ctx) { engine::autopk(program.st, 0, ctx); });
        longestWait = std::max(longestWait, window.longestNs());
        longestFree = std::max(longestFree, window.longestWithoutCommitNs());
        longestTail = std::max(longestTail, window.afterLastTurnNs());
        return f.time;
    }
    // One run of the scheduler and one of the floor, each on a fresh copy.
    void run()
    {
        shell::AppState &st = program.st;
        decomposed->restore();
        keepBest(scheduler, schedule());
        if (placements.isEmpty()) placements = placementsOf(st);
        decomposed->restore();
        const auto read = [&](QVector<engine::SchedLesson> &out) {
            return engine::readLessonsToPlace(program.db, st.conb(), 0, out);
        };
        keepBest(floor, timed([&] { floorRun(st, read, placements, runPace()); }));
    }
    // One run of the scheduler on an in-memory copy of the data: its own work, without the disk. It places
    // what the runs on the file placed.
    void runInMemory()
    {
        decomposed->restoreInMemory();
        keepBest(own, schedule());
        if (placementsOf(program.st) != placements)
            die(QStringLiteral("x%1: the run in memory placed other lessons than on the file").arg(copies));
    }
    static void keepBest(Timing &best, const Timing &t)
    {
        best.wall = std::min(best.wall, t.wall);
        best.cpu = std::min(best.cpu, t.cpu);
    }
};

// The scheduler and its floor on one copy of the generated university and on copies copies, the best of
// five runs each, the two sizes taking turns so that a slow spell of a shared machine falls on both. The
// floor's own growth is how much longer the data file takes to read the lessons and write the placements
// of the larger one: the part of the growth that is not the scheduler's. Then the scheduler alone, on an
// in-memory copy of each size, the sizes again taking turns: the CPU time of its thread at K copies against
// one is the growth of its own work (K where it grows with the data alone).
void growth(const QTemporaryDir &dir, int copies)
{
    Scaled one(dir, 1), many(dir, copies);
    for (int i = 0; i < 5; ++i) {
        one.run();
        many.run();
    }
    for (int i = 0; i < 5; ++i) {
        one.runInMemory();
        many.runInMemory();
    }
    for (const Scaled *s : {&one, &many})
        say(QStringLiteral(
                "x%1: autopk %2, floor %3, lessons placed: %4 of %5, the window's longest wait, "
                "read and end included: %6 ms (without a commit %7 ms); after the last turn: %8 ms")
                .arg(s->copies)
                .arg(secs(s->scheduler), secs(s->floor))
                .arg(s->placements.size())
                .arg(s->lessons)
                .arg(millis(s->longestWait), millis(s->longestFree), millis(s->longestTail)));
    const auto ratio = [](qint64 a, qint64 b) { return QString::number(double(a) / double(b), 'f', 2); };
    say(QStringLiteral("floor growth x%1/x1: %2").arg(copies).arg(ratio(many.floor.wall, one.floor.wall)));
    say(QStringLiteral("growth above the floor x%1/x1: %2")
            .arg(copies)
            .arg(ratio(many.scheduler.wall - many.floor.wall, one.scheduler.wall - one.floor.wall)));
    say(QStringLiteral("growth x%1/x1: %2").arg(copies).arg(ratio(many.scheduler.wall, one.scheduler.wall)));
    for (const Scaled *s : {&one, &many})
        say(QStringLiteral("x%1 in memory: autopk %2, cpu per lesson %3 µs")
                .arg(s->copies)
                .arg(secs(s->own))
                .arg(double(s->own.cpu) / 1e3 / double(s->lessons), 0, 'f', 2));
    say(QStringLiteral("own cpu growth x%1/x1: %2").arg(copies).arg(ratio(many.own.cpu, one.own.cpu)));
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

    Program program(shell::ulvixEdition(), dir);
    platform::Db &db = program.db;
    shell::AppState &st = program.st;

    const QString data = optionValue(args, QStringLiteral("--data"));
    if (!data.isEmpty()) {
        runOnData(
            st, data, optionValue(args, QStringLiteral("--kbid")).toInt(),
            [&] { return engine::splitcona(st, 0); },
            [&](const engine::RunContext &ctx) { engine::autopk(st, 0, ctx); });
        return 0;
    }

    const int scaleAt = int(args.indexOf(QStringLiteral("--scale")));
    const int copies = scaleAt > 0 && scaleAt + 1 < args.size() ? args.at(scaleAt + 1).toInt() : 1;
    if (copies < 1) die(QStringLiteral("usage: bench_autopk [--scale K] [--write FILE]"));
    const int writeAt = int(args.indexOf(QStringLiteral("--write")));
    const bool onlySplit = args.contains(QStringLiteral("--decomposition"));
    if (scaleAt > 0 && writeAt < 0 && !onlySplit) {
        growth(dir, copies);
        return 0;
    }

    createData(st, dir.path());

    QElapsedTimer t;
    t.start();
    const int kbid = generate(st, copies);
    say(QStringLiteral("generated in %1").arg(secs(t.nsecsElapsed())));
    if (writeAt > 0 && writeAt + 1 < args.size()) {
        writeDataTo(st, args.at(writeAt + 1), kbid);
        return 0;
    }
    shell::openTimetable(st, kbid);
    say(QStringLiteral(
            "classes 600, teachers 900, rooms 320 in 4 areas, 6 days of 4+4+2 periods, conditions %1")
            .arg(db.scalar(QStringLiteral("select count(*) from %1").arg(st.cona())).toInt()));

    // Every figure is the best of five runs, each on a fresh copy of the data.
    const Snapshot generated(st, dir.filePath(QStringLiteral("generated.dat")));
    timeDecomposition(generated, [&](shell::Progress *window) { return engine::splitcona(st, 0, window); });
    const int lessons =
        db.scalar(QStringLiteral("select count(*) from %1 where conaid>0").arg(st.conb())).toInt();
    say(QStringLiteral("lessons: %1").arg(lessons));
    if (onlySplit) return 0;
    const Snapshot decomposed(st, dir.filePath(QStringLiteral("decomposed.dat")));

    compareWithFloor(
        st, decomposed, lessons, [&](const engine::RunContext &ctx) { engine::autopk(st, 0, ctx); },
        [&](QVector<engine::SchedLesson> &out) { return engine::readLessonsToPlace(db, st.conb(), 0, out); });
    return 0;
}
