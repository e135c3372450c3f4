// bench_views: times what each view of a large scheduled university computes, without its window: the
// condition list's rows, a class's, a teacher's and a room's single timetable, the master timetable of every
// class, teacher and room, the workload and room-use texts and a period search for one slot. Each figure is
// the best of five. --scale K views a university of K copies of the generated one (bench_autopk --scale).
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "benchkit.h"
#include "dictionary/conditionlistvariant.h"
#include "engine/autopk.h"
#include "engine/checks.h"
#include "engine/splitcona.h"
#include "platform/gridmodel.h"
#include "platform/settings.h"
#include "reports/findkssearch.h"
#include "reports/kcbtext.h"
#include "reports/workload.h"
#include "reports/zbgrid.h"
#include "reports/zbrows.h"
#include "shell/appstate.h"
#include "shell/edition.h"
#include "shell/idlist.h"
#include "shell/kcbdoc.h"
#include "shell/kcbgrid.h"
#include "shell/weekshape.h"

using namespace bench;

// Copies the given or freshly generated data file into the temporary folder and opens timetable
// kbid there. It decomposes the timetable when curzt is 0 and schedules it when curzt is below 2.
// Each view's work is then timed five times and the fastest kept, and the slowest of those bests
// is printed last.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    if (!dir.isValid()) die(QStringLiteral("no temporary folder"));
    // The generated university of bench_autopk, unless a file is given.
    QString source;
    int kbid = 0;
    const int dataAt = int(args.indexOf(QStringLiteral("--data")));
    const int kbidAt = int(args.indexOf(QStringLiteral("--kbid")));
    if (dataAt > 0) {
        // --data needs a file name after it and --kbid with a value. Positions count from 1, since
        // index 0 holds the program's own path.
        if (dataAt + 1 >= args.size() || kbidAt < 1 || kbidAt + 1 >= args.size())
            die(QStringLiteral("usage: bench_views [--data FILE --kbid N | --scale K]"));
        source = args.at(dataAt + 1);
        kbid = args.at(kbidAt + 1).toInt();
    } else {
        source = dir.filePath(QStringLiteral("university.dat"));
        QProcess gen;
        const int scaleAt = int(args.indexOf(QStringLiteral("--scale")));
        QStringList genArgs{QStringLiteral("--write"), source};
        if (scaleAt > 0 && scaleAt + 1 < args.size())
            genArgs << QStringLiteral("--scale") << args.at(scaleAt + 1);
        // Without --data, bench_autopk from this program's folder writes the generated university
        // to university.dat, with --scale passed through. The wait is capped at 600000 ms, and a
        // timeout or a nonzero exit code stops the run.
        gen.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_autopk"), genArgs);
        if (!gen.waitForFinished(600000) || gen.exitCode() != 0)
            die(QStringLiteral("bench_autopk --write failed"));
        const QString out = QString::fromUtf8(gen.readAllStandardOutput());
        // The kbid is read from the text after the last "timetable " in that program's output; 10
        // is the length of that word and its space. If the word is missing, kbid stays 0.
        const qsizetype at = out.lastIndexOf(QStringLiteral("timetable "));
        kbid = at < 0 ? 0 : out.mid(at + 10).trimmed().toInt();
    }

    Program program(shell::ulvixEdition(), dir);
    platform::Db &db = program.db;
    shell::AppState &st = program.st;
    const QString file = dir.filePath(QStringLiteral("views.dat"));
    // Views run on a copy, so decomposing and scheduling below leave the source file as it was.
    // Owner read and write permissions let the copy be changed even when the source was read-only.
    if (!QFile::copy(source, file)) die(QStringLiteral("cannot copy %1").arg(source));
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (const platform::DbResult opened = db.open(file); !opened) die(opened.reason());
    shell::openTimetable(st, kbid);
    // A kbid that is not in the file is caught here, because openTimetable then leaves st.kbid at
    // another value.
    if (st.kbid != kbid) die(QStringLiteral("no timetable %1 in the file").arg(kbid));
    if (st.curzt == 0 && !engine::splitcona(st, 0)) die(QStringLiteral("decomposition failed"));
    if (st.curzt < 2) engine::autopk(st, 0);
    say(QStringLiteral("lessons placed: %1")
            .arg(db.scalar(QStringLiteral("select count(*) from %1 where flag=1").arg(st.conb())).toInt()));

    // The busiest class, teacher and room: the single timetables with the most to show.
    auto busiest = [&](const QString &column) {
        // Picks the id in the given conb column with the most placed rows (flag=1), leaving out id
        // 0, so its single timetable has the most to show.
        return db
            .scalar(
                QStringLiteral("select %1 from %2 where flag=1 and %1>0 group by %1 order by count(*) desc "
                               "limit 1")
                    .arg(column, st.conb()))
            .toInt();
    };
    const int jsid = busiest(QStringLiteral("jsid")), roomid = busiest(QStringLiteral("roomid"));
    // The class is taken from the placed lesson with the longest bans list, that is the one naming
    // the most classes. Its first id is used, and class 1 is the fallback when the list reads
    // empty.
    const int banid = shell::IdList::readLeftToRight(
                          db.scalar(QStringLiteral("select bans from %1 where flag=1 and conaid>0 "
                                                   "order by length(bans) desc limit 1")
                                        .arg(st.conb()))
                              .toString())
                          .value(0, 1);

    qint64 slowest = 0;
    // The row count printed comes from the last of the five runs. The time printed is the shortest
    // of the five.
    auto view = [&](const QString &name, const std::function<int()> &work) {
        qint64 best = std::numeric_limits<qint64>::max();
        int size = 0;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            size = work();
            best = std::min(best, clock.nsecsElapsed());
        }
        slowest = std::max(slowest, best);
        say(QStringLiteral("view %1: %2 ms (%3 rows)").arg(name, millis(best)).arg(size));
    };

    view(QStringLiteral("condition list"),
         [&] { return int(dictionary::universityConditionList().conditionRows(st).value().size()); });
    const char *const kinds[3] = {"class", "teacher", "room"};
    const int ids[3] = {banid, jsid, roomid};
    // Index lb picks both the word from kinds and the id from ids, in the order class, teacher,
    // room. Each run builds a fresh grid, so no earlier fill is reused.
    for (int lb = 0; lb < 3; ++lb)
        view(QStringLiteral("%1 timetable").arg(QLatin1String(kinds[lb])), [&] {
            platform::GridModel grid;
            shell::setkcbgrid(grid, st, 1);
            reports::viewkcb(st, grid, lb, ids[lb]);
            return grid.rows();
        });
    // zblx runs over the same three kinds. The header comes from setkcbhead and must be set before
    // viewzkb fills the rows.
    for (int zblx = 0; zblx < 3; ++zblx)
        view(QStringLiteral("master timetable of every %1").arg(QLatin1String(kinds[zblx])), [&] {
            platform::GridModel grid;
            reports::setkcbhead(grid, st, zblx);
            reports::viewzkb(grid, st, zblx);
            return grid.rows();
        });
    // Turns each (id, name) row of the query into a (name, id) pair. Teachers and rooms are sorted
    // by name under the zh collation, with the id breaking ties.
    auto entities = [&](const QString &sql) {
        QList<QPair<QString, int>> rows;
        platform::DbQuery q = db.query(sql);
        while (q.next())
            rows.append({q.value(1).toString(), q.value(0).toInt()});
        return rows;
    };
    const auto teachers =
        entities(QStringLiteral("select jsid,name from zdteacher order by name collate zh, jsid"));
    const auto rooms =
        entities(QStringLiteral("select roomid,name from zdroom order by name collate zh, roomid"));
    view(QStringLiteral("workload"), [&] { return int(reports::gzlreport(st, teachers).value().size()); });
    view(QStringLiteral("room use"), [&] { return int(reports::lylreport(st, rooms).value().size()); });
    // The slot text is read against the week's periods per day, and text that gives no valid slot
    // stops the run.
    const reports::KsSlots slot =
        reports::parseKsinput(QStringLiteral("3.2"), shell::WeekShape::of(st).periodsPerDay());
    if (!slot.valid()) die(QStringLiteral("period text refused"));
    // The second argument, 0, 1 or 2, pairs with the class, teacher or room query that follows it.
    // The count reported is the number of matching items.
    view(QStringLiteral("period search of every class"), [&] {
        return int(
            reports::ksMatches(st, slot, 0, 0,
                               QStringLiteral("select banid as id,name as f1 from zdban order by banid"), {})
                .items.size());
    });
    view(QStringLiteral("period search of every teacher"), [&] {
        return int(reports::ksMatches(
                       st, slot, 1, 0,
                       QStringLiteral("select jsid as id,name as f1 from zdteacher order by jsid"), {})
                       .items.size());
    });
    view(QStringLiteral("period search of every room"), [&] {
        return int(reports::ksMatches(
                       st, slot, 2, 0,
                       QStringLiteral("select roomid as id,name as f1 from zdroom order by roomid"), {})
                       .items.size());
    });
    // The largest of the per-view best times, so one slow view stands out over the whole set.
    say(QStringLiteral("slowest view: %1 ms").arg(millis(slowest)));
    return 0;
}
