/*
 * Reference forms of the scheduler's candidate steps: each takes a candidate text of slot codes
 * and removes the codes of periods that rows of the lesson table rule out. eachRow runs a query on
 * the open connection and hands every row to a callback; a missing connection or a failed query
 * ends the process through qFatal.
 */
#include "support/referencesteps.h"

#include <QVariant>

#include "engine/candidates.h"
#include "engine/slotcode.h"
#include "engine/weekmeet.h"
#include "shell/appstate.h"
#include "shell/idlist.h"
#include "shell/weekshape.h"

namespace refsteps
{

namespace
{

// Every row of sql, handed to take; a failed query or step stops the test.
template <class Take>
void eachRow(const shell::AppState &st, const QString &sql, const QVariantList &binds, Take take)
{
    // qFatal ends the process, so no step runs without a data file.
    if (!st.conn) qFatal("reference step: no open data file");
    platform::DbQuery q = st.conn->query(sql, binds);
    while (q.next())
        take(q);
    // Checked after the loop, so a query that stops partway is never taken as having returned all
    // its rows.
    if (!q.result()) qFatal("reference step: %s: %s", qPrintable(sql), qPrintable(q.result().reason()));
}

} // namespace

QString removeBusy(const shell::AppState &st, engine::BusyOf kind, int id, int w12, const QString &weeks2,
                   const QString &cand)
{
    QString where;
    QVariant bind = id;
    switch (kind) {
    case engine::BusyOf::Teacher:
        where = QStringLiteral("jsid=?");
        break;
    case engine::BusyOf::Class:
        where = QStringLiteral("instr(bans,?)>0");
        // A class is matched inside bans through its framed form, so one id does not match inside
        // another.
        bind = shell::IdList::framed(id);
        break;
    case engine::BusyOf::Room:
        where = QStringLiteral("roomid=?");
        break;
    }
    QString out = cand;
    eachRow(st,
            QStringLiteral("select xq,jieno,js,w12,weeks2 from %1 where %2 and flag=1 order by conbid")
                .arg(st.conb(), where),
            {bind}, [&](const platform::DbQuery &q) {
                // Lessons whose parity and weeks do not meet the current one's keep their periods.
                if (!engine::lessonsMeet(w12, weeks2, q.value(3).toInt(), q.value(4).toString())) return;
                const int oxq = q.value(0).toInt(), oj = q.value(1).toInt(), ojs = q.value(2).toInt();
                // A lesson takes js periods from jieno: jieno 3 with js 2 removes periods 3 and 4
                // of weekday xq.
                for (int p = oj; p <= oj + ojs - 1; ++p)
                    out = engine::slotRemove(out, engine::slotcode(oxq, p));
            });
    return out;
}

QString ruleTimes(const shell::AppState &st, int kid)
{
    QString times;
    bool first = true;
    eachRow(st, QStringLiteral("select times from rule where kid=? order by gzid"), {engine::ruleCourse(kid)},
            [&](const platform::DbQuery &q) {
                // Only the first rule by gzid counts; with no rule times stays empty.
                if (first) times = q.value(0).toString();
                first = false;
            });
    return times;
}

QString removeSameDay(const shell::AppState &st, int lx, int kid, const QString &bans, const QString &cand)
{
    QString out = cand;
    eachRow(st,
            QStringLiteral("select xq from %1 where lx=? and kid=? and rtrim(bans)=rtrim(?) and flag=1 "
                           "order by conbid")
                .arg(st.conb()),
            {lx, kid, bans}, [&](const platform::DbQuery &q) {
                // Every period of that weekday is removed, from 1 to periodsPerDay.
                for (int p = 1; p <= shell::WeekShape::of(st).periodsPerDay(); ++p)
                    out = engine::slotRemove(out, engine::slotcode(q.value(0).toInt(), p));
            });
    return out;
}

} // namespace refsteps
