#include "engine/lessonreader.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/checks.h"
#include "engine/runpace.h"
#include "platform/db.h"
#include "platform/sortkeys.h"
#include "platform/statement.h"
#include "shell/idlist.h"
#include "shell/kcbcomm.h"

namespace engine
{

namespace
{
// The most rows the reader makes room for before it reads them: ids far apart (a row edited outside the
// program) make no larger room; more rows than that grow the list as they come.
constexpr qint64 kMostRowsReserved = 1 << 22;
} // namespace

bool LessonRow::repeats(int column)
{
    if (column >= int(m_state.size())) {
        m_state.resize(size_t(column) + 1, 0);
        m_last.resize(size_t(column) + 1);
    }
    const QByteArrayView text = q.utf8(column);
    const char state = text.isNull() ? 1 : 2;
    std::string &last = m_last[size_t(column)];
    const bool same =
        m_state[size_t(column)] == state &&
        (state == 1 || std::string_view(last) == std::string_view(text.data(), size_t(text.size())));
    m_state[size_t(column)] = state;
    if (!same) last.assign(text.data(), size_t(text.size()));
    return same;
}

const std::shared_ptr<const LessonTexts> &SchedLesson::noTexts()
{
    static const std::shared_ptr<const LessonTexts> none = std::make_shared<const LessonTexts>();
    return none;
}

void readLessonColumns(LessonRow &row, SchedLesson &l, bool trimLesson, int weeksColumn)
{
    const platform::Statement &q = row.q;
    constexpr auto c = kLessonColumns;
    l.conbid = q.toInt(c.at("conbid"));
    l.conaid = q.toInt(c.at("conaid"));
    l.jsid = q.toInt(c.at("jsid"));
    l.lx = q.toInt(c.at("lx"));
    l.kid = q.toInt(c.at("kid"));
    l.js = q.toInt(c.at("js"));
    l.w12 = q.toInt(c.at("w12"));
    // Every text column is asked at every row, so that each one compares with the row before. A row that
    // repeats some of the texts of the row before shares those and reads only the others: the conditions of
    // one class follow one another with the same class list.
    const int textColumns[] = {c.at("bans"),  c.at("banc"),  c.at("lesson"),
                               c.at("rooms"), c.at("times"), weeksColumn};
    bool same[std::size(textColumns)] = {};
    bool repeated = true;
    for (size_t i = 0; i < std::size(textColumns); ++i) {
        same[i] = textColumns[i] >= 0 && row.repeats(textColumns[i]) && row.previous;
        repeated = repeated && (same[i] || textColumns[i] < 0);
    }
    if (repeated && row.previous) {
        l.texts = row.previous->texts;
        return;
    }
    const LessonTexts *p = row.previous ? row.previous->texts.get() : nullptr;
    auto t = std::make_shared<LessonTexts>();
    if (same[0]) {
        t->bans = p->bans;
        t->classes = p->classes;
    } else {
        t->bans = q.toString(c.at("bans"));
        t->classes = shell::IdList::eitherReading(t->bans);
    }
    t->banc = same[1] ? p->banc : shell::Trim(q.toString(c.at("banc")));
    t->lesson = same[2]      ? p->lesson
                : trimLesson ? shell::Trim(q.toString(c.at("lesson")))
                             : q.toString(c.at("lesson"));
    t->rooms = same[3] ? p->rooms : shell::Trim(q.toString(c.at("rooms")));
    t->times = same[4] ? p->times : shell::Trim(q.toString(c.at("times")));
    if (weeksColumn >= 0) t->weeks = same[5] ? p->weeks : WeekBits::from(q.toString(weeksColumn));
    l.texts = std::move(t);
}

platform::DbResult readOrderedLessons(platform::Db &db, const QString &table, const QString &columns,
                                      const QString &where, const QStringList &keys, quint32 descending,
                                      const std::function<void(LessonRow &, SchedLesson &)> &read,
                                      QVector<SchedLesson> &out, const std::function<void()> &turn)
{
    // Room for every row at once: a list that grows moves what it holds and touches all the memory of the
    // larger list in one step, with no turn (some 30 ms at the largest sizes). The room is the range of the
    // row ids, which bounds the number of rows and is found in a few pages; a count would read every page
    // of the table before the first turn (some 60 ms at the largest sizes on a connection that has not read
    // the table yet). Room the rows do not take costs no memory until it is written.
    const qint64 range =
        db.scalar(QStringLiteral("select (select max(rowid) from %1) - (select min(rowid) from %1) + 1")
                      .arg(table))
            .toLongLong();
    const int rows = int(std::clamp<qint64>(range, 0, kMostRowsReserved));
    out.reserve(out.size() + rows);
    platform::SortKeys sortKeys(int(keys.size()), descending);
    sortKeys.reserve(rows);
    platform::Statement q(db, QStringLiteral("select %1,%2 from %3 where %4")
                                  .arg(columns, keys.join(QLatin1Char(',')), table, where));
    const qsizetype first = out.size();
    const int firstKey = q.columnCount() - int(keys.size());
    LessonRow row(q);
    TurnEvery rowsRead(turn, 64);
    while (q.next()) {
        SchedLesson &l = out.emplace_back();
        // (Taken after the list has grown, which may have moved it.)
        row.previous = out.size() - first >= 2 ? &out[out.size() - 2] : nullptr;
        read(row, l);
        sortKeys.append(q, firstKey);
        rowsRead.step();
    }
    if (const platform::DbResult done = q.result(); !done) return done;

    const int n = int(out.size() - first);
    std::vector<int> order = sortKeys.order(turn);
    // Row order[i] goes to place i, by following each cycle of the permutation once.
    TurnEvery moves(turn, 4096);
    for (int i = 0; i < n; ++i) {
        if (order[size_t(i)] < 0) continue;
        int at = i;
        while (order[size_t(at)] != i) {
            const int from = order[size_t(at)];
            std::swap(out[first + at], out[first + from]);
            order[size_t(at)] = -1;
            at = from;
            moves.step();
        }
        order[size_t(at)] = -1;
    }
    return {};
}

} // namespace engine
