#include "splitcona.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "appstate.h"
#include "kcbcomm.h"
#include "progress.h"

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
    if (!tx.ok()) return fail(db.lastError());

    QString columns;
    for (const QString &c : how.copied)
        columns += c + QLatin1Char(',');
    QString fixedColumns;
    for (const auto &f : how.fixed)
        fixedColumns += f.first + QLatin1Char(',');
    QSqlQuery conds =
        all ? db.query(QStringLiteral("select conaid,%1jspw,jspw1,jspw2 from %2 order by conaid")
                           .arg(columns, st.cona()))
            : db.query(QStringLiteral("select conaid,%1jspw,jspw1,jspw2 from %2 where conaid=?")
                           .arg(columns, st.cona()),
                       {conaid});
    if (!conds.isActive()) return fail(db.lastError());
    // Read them all first: the bar needs their number, and the insert below reuses the connection.
    QList<QSqlRecord> rows;
    while (conds.next())
        rows.append(conds.record());
    conds.finish();

    const int ncopied = int(how.copied.size());
    const int nfixed = int(how.fixed.size());
    QString marks;
    for (int i = 0; i < ncopied + nfixed + 3; ++i)
        marks += QStringLiteral("?,");
    QSqlQuery ins(db.handle());
    if (!ins.prepare(
            QStringLiteral("insert into %1 (conaid,%2%3js,w12,flag,roomid,xq,jieno) values (%4 0,0,0,0)")
                .arg(st.conb(), columns, fixedColumns, marks)))
        return fail(ins.lastError().text());

    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        const QSqlRecord &r = rows.at(i);
        if (all && progress) progress->setBar(int(float(i + 1) / float(n) * 100));
        const QString patterns[3] = {shell::Trim(r.value(QStringLiteral("jspw")).toString()),
                                     shell::Trim(r.value(QStringLiteral("jspw1")).toString()),
                                     shell::Trim(r.value(QStringLiteral("jspw2")).toString())};
        for (int w = 0; w < 3; ++w) {
            for (const QChar c : patterns[w]) {
                ins.bindValue(0, r.value(0));
                for (int k = 0; k < ncopied; ++k)
                    ins.bindValue(k + 1, r.value(k + 1));
                for (int k = 0; k < nfixed; ++k)
                    ins.bindValue(ncopied + 1 + k, how.fixed.at(k).second);
                ins.bindValue(ncopied + nfixed + 1, shell::ValInt(QString(c)));
                ins.bindValue(ncopied + nfixed + 2, w);
                if (!ins.exec()) return fail(ins.lastError().text());
            }
        }
    }

    const bool moveState = st.curzt == 0 && (!how.stateNeedsRows || n > 0);
    if (moveState && !db.exec(QStringLiteral("update info set curzt=1 where kbid=?"), {st.kbid}))
        return fail(db.lastError());
    if (!tx.commit()) return fail(db.lastError());
    if (moveState) st.curzt = 1;
    if (all && progress) progress->close();
    return true;
}

} // namespace engine
