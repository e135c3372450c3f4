#include "engine/splitcona.h"

#include "platform/statement.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"
#include "shell/progress.h"

namespace engine
{

SplitColumns SplitColumns::university()
{
    // Columns a lesson copies from its condition as they stand.
    SplitColumns c;
    c.copied = QStringList{QStringLiteral("lx"),      QStringLiteral("bans"),   QStringLiteral("banc"),
                           QStringLiteral("kid"),     QStringLiteral("lesson"), QStringLiteral("jsid"),
                           QStringLiteral("teacher"), QStringLiteral("qyid"),   QStringLiteral("area"),
                           QStringLiteral("man"),     QStringLiteral("woman"),  QStringLiteral("allren"),
                           QStringLiteral("rooms"),   QStringLiteral("roomc"),  QStringLiteral("times"),
                           QStringLiteral("weeks1"),  QStringLiteral("weeks2")};
    return c;
}

bool splitcona(shell::AppState &st, int conaid, shell::Progress *progress)
{
    return splitcona(st, conaid, progress, SplitColumns::university());
}

bool splitcona(shell::AppState &st, int conaid, shell::Progress *progress, const SplitColumns &how)
{
    if (!st.conn) return false;
    platform::Db &db = *st.conn;
    const bool all = conaid == 0;
    if (progress) progress->setLabel(QStringLiteral("正在分解条件，请稍候..."));
    if (all && progress) progress->show();

    auto fail = [&](const QString &error) {
        if (all && progress) progress->close();
        st.warn(QStringLiteral("分解条件失败：") + error);
        return false;
    };

    platform::Transaction tx(db);
    if (!tx.ok()) return fail(tx.begun().reason());

    QString columns;
    for (const QString &c : how.copied)
        columns += c + QLatin1Char(',');
    QString fixedColumns, fixedMarks;
    for (const auto &f : how.fixed) {
        fixedColumns += f.first + QLatin1Char(',');
        fixedMarks += QStringLiteral("?,");
    }
    // Only the patterns are read here: the database copies the other columns itself, as they stand.
    platform::DbQuery conds =
        all ? db.query(
                  QStringLiteral("select conaid,jspw,jspw1,jspw2 from %1 order by conaid").arg(st.cona()))
            : db.query(QStringLiteral("select conaid,jspw,jspw1,jspw2 from %1 where conaid=?").arg(st.cona()),
                       {conaid});
    if (!conds.isActive()) return fail(conds.result().reason());
    // Read them all first: the bar needs their number, and the insert below reuses the connection.
    struct Condition {
        int conaid;
        QString patterns[3];
    };
    QList<Condition> rows;
    while (conds.next())
        rows.append({conds.value(0).toInt(),
                     {shell::Trim(conds.value(1).toString()), shell::Trim(conds.value(2).toString()),
                      shell::Trim(conds.value(3).toString())}});
    // A condition that could not be read would leave its lessons out of a decomposition reported as done.
    if (!conds.result()) return fail(conds.result().reason());
    conds.finish();

    // One lesson per pattern digit: the row of its condition with the lesson's length and week parity.
    platform::Statement ins(db, QStringLiteral("insert into %1 (conaid,%2%3js,w12,flag,roomid,xq,jieno) "
                                               "select conaid,%2%4?,?,0,0,0,0 from %5 where conaid=?")
                                    .arg(st.conb(), columns, fixedColumns, fixedMarks, st.cona()));
    if (!ins.isPrepared()) return fail(ins.result().reason());
    const int nfixed = int(how.fixed.size());
    for (int k = 0; k < nfixed; ++k)
        ins.bind(k, how.fixed.at(k).second);

    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        const Condition &r = rows.at(i);
        if (all && progress) progress->setBar(int(float(i + 1) / float(n) * 100));
        ins.bind(nfixed + 2, r.conaid);
        for (int w = 0; w < 3; ++w) {
            ins.bind(nfixed + 1, w);
            for (const QChar c : r.patterns[w]) {
                ins.bind(nfixed, shell::ValInt(QString(c)));
                if (!ins.exec()) return fail(ins.result().reason());
            }
        }
    }

    const bool moveState = st.curzt == 0 && (!how.stateNeedsRows || n > 0);
    platform::DbResult done = moveState
                                  ? db.exec(QStringLiteral("update info set curzt=1 where kbid=?"), {st.kbid})
                                  : platform::DbResult();
    if (done) done = tx.commit();
    if (!done) return fail(done.reason());
    if (moveState) st.curzt = 1;
    st.placementsChanged();
    if (all && progress) progress->close();
    return true;
}

} // namespace engine
