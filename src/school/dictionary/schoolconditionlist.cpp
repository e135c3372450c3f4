/*
 * Supplies the school edition's lists for the condition-and-lesson dictionary: condition rows (lx
 * below 3), each condition's lessons, the fixed lessons under the key "P", and every lesson. It
 * also supplies the delete questions, the deletes and the menu states for these lists. Each row
 * builder reads its cells through the shared dictionary queries and returns a keyed row with an
 * icon. conditionList bundles these functions, with the headers and width divisors, into one
 * variant that is built once.
 */
#include "school/dictionary/schoolconditionlist.h"

#include "dictionary/conditioncommands.h"
#include "platform/db.h"
#include "school/engine/schoolsplit.h"
#include "shell/appstate.h"
#include "shell/kcbcomm.h"

namespace school
{

using dictionary::ListRow;

namespace
{
using dictionary::ListCells;

// allList: the list of every lesson, where a placed lesson shows as not yet scheduled until scheduling.
ListRow lessonRow(const ListCells &q, int curzt, bool allList)
{
    ListRow r;
    r.columns.reserve(6);
    // A lesson counts as placed when flag is nonzero. Its key letter is F when unplaced, P when it
    // is a fixed lesson (lx 3), and T otherwise. The deletes and the delete questions tell rows
    // apart by this letter.
    const bool placed = q.integer("flag") != 0;
    const int id = q.integer("conbid");
    if (!placed)
        r.setKey(QLatin1Char('F'), id);
    else
        r.setKey(q.integer("lx") == 3 ? QLatin1Char('P') : QLatin1Char('T'), id);
    r.text = q.cell("banc");
    // When curzt is below 2, every row shows IconLesson, except a placed row outside the
    // all-lessons list. For example, a placed row in the all list with curzt 1 shows IconLesson,
    // and with curzt 2 it shows IconPlaced.
    if (placed)
        r.icon = allList && curzt < 2 ? dictionary::IconLesson : dictionary::IconPlaced;
    else
        r.icon = curzt < 2 ? dictionary::IconLesson : dictionary::IconUnplaced;
    // The six columns follow the text column in the order of lessonHeaders after its first header.
    // Their count matches the reserve above.
    for (const char *column : {"lesson", "teacher", "js"})
        r.columns.append(q.cell(column));
    // A null w12 leaves the cell empty rather than naming a value.
    r.columns.append(q.isNull("w12") ? QString() : shell::w12name(q.integer("w12")));
    r.columns.append(q.cell("roomc"));
    r.columns.append(q.times());
    return r;
}

dictionary::ListRows lessons(const shell::AppState &st, const QString &where, const QList<int> &binds,
                             bool allList)
{
    // The column list must name every field lessonRow reads. curzt is read from st when each row
    // is built.
    return dictionary::lessonRowsWhere(
        st, "conbid,flag,lx,banc,lesson,teacher,js,w12,roomc,times", where, binds,
        [&st, allList](const ListCells &q) { return lessonRow(q, st.curzt, allList); });
}
} // namespace

dictionary::ListRows conditionRows(const shell::AppState &st)
{
    // Fixed lessons (lx 3) have the row "预排课" of their own.
    return dictionary::conditionRowsWhere(st, QStringLiteral(" where lx<3"), [](const ListCells &q) {
        ListRow r;
        r.columns.reserve(7);
        // The K key carries conaid, which lessonRowsOf reads back through keyId.
        r.setKey(QLatin1Char('K'), q.integer("conaid"));
        r.text = q.cell("banc");
        r.icon = dictionary::IconCondition;
        for (const char *column : {"lesson", "teacher", "jspw", "jspw1", "jspw2", "roomc"})
            r.columns.append(q.cell(column));
        r.columns.append(q.times());
        return r;
    });
}

dictionary::ListRows lessonRowsOf(const shell::AppState &st, const QString &conditionKey)
{
    // Key "P" selects all fixed lessons regardless of condition. Any other key is a condition key
    // whose id binds conaid.
    if (conditionKey == QLatin1String("P")) return lessons(st, QStringLiteral(" where lx=3"), {}, false);
    return lessons(st, QStringLiteral(" where conaid=? and lx<3"), {dictionary::keyId(conditionKey)}, false);
}

dictionary::ListRows allLessonRows(const shell::AppState &st)
{
    return lessons(st, QString(), {}, true);
}

dictionary::ListRowNow lessonRowNow(const shell::AppState &st, int conbid, bool allList)
{
    return dictionary::firstRow(lessons(st, QStringLiteral(" where conbid=?"), {conbid}, allList));
}

QString deleteConditionQuestion(int curzt, const QString &key)
{
    if (key == QLatin1String("P"))
        return QStringLiteral("删除预排课，将直接把所有的预排课全部删除，您确定要删除吗？");
    QString prefix;
    // The question depends on curzt: at 1 it warns that smaller conditions go too, and above 1 it
    // takes the dictionary's scheduled prefix.
    if (curzt == 1)
        prefix = QStringLiteral("删除些条件，将把其下的小条件也会删除掉，");
    else if (curzt > 1)
        prefix = dictionary::scheduledPrefix();
    return prefix + QStringLiteral("您确定要删除此条件吗？");
}

QString deleteLessonQuestion(const QString &key)
{
    QString prefix;
    if (key.startsWith(QLatin1Char('T')))
        prefix = dictionary::scheduledPrefix();
    else if (key.startsWith(QLatin1Char('P')))
        prefix = QStringLiteral("这是预排课,");
    return prefix + QStringLiteral("您确定要删除此条记录吗？");
}

bool deleteCondition(shell::AppState &st, const QString &key)
{
    if (key != QLatin1String("P")) return dictionary::deleteCondition(st, dictionary::keyId(key));
    if (!st.conn) return false;
    // Deleting "P" removes every fixed lesson of the timetable's conb table in one statement. On
    // success placementsChanged is called; on failure the message is written and false is
    // returned.
    const platform::DbResult deleted =
        st.conn->exec(QStringLiteral("delete from %1 where lx=3").arg(st.conb()));
    if (deleted) {
        st.placementsChanged();
        return true;
    }
    dictionary::writeFailed(st, QStringLiteral("删除预排课"), deleted);
    return false;
}

bool clearDecomposition(shell::AppState &st)
{
    return dictionary::clearDecomposition(st, QStringLiteral(" where lx<3"));
}

dictionary::LessonMenu lessonMenu(int rowCount, int curzt)
{
    dictionary::LessonMenu m;
    const bool rows = rowCount > 0;
    // With curzt below 1, clear and listAll stay off. Otherwise listAll is on even with no rows,
    // and clear is turned off at curzt 2. For example, rowCount 0 with curzt 1 gives edit, remove
    // and clear off and listAll on.
    m.edit = m.remove = m.clear = m.listAll = rows;
    if (curzt < 1) {
        m.clear = m.listAll = false;
    } else {
        m.listAll = true;
        if (curzt == 2) m.clear = false;
    }
    return m;
}

const dictionary::ConditionListVariant &conditionList()
{
    static const dictionary::ConditionListVariant v = [] {
        dictionary::ConditionListVariant s;
        s.conditionHeaders =
            QStringList{"班别", "课程", "教师", "每周课时", "单周课时", "双周课时", "限定课室", "限定时间"};
        // Each divisor list pairs with its header list: eight conditions and seven lessons.
        s.conditionDivisors = {6, 6, 6, 9, 9, 9, 4, 4};
        s.lessonHeaders = QStringList{"班别", "课程", "教师", "节数", "单双周", "限定课室", "限定时间"};
        s.lessonDivisors = {6, 6, 7, 10, 10, 4, 4};
        s.conditionRows = school::conditionRows;
        s.lessonRowsOf = school::lessonRowsOf;
        s.allLessonRows = school::allLessonRows;
        s.lessonRowNow = school::lessonRowNow;
        s.lessonsBeforeSplit = true;
        s.fixedRowStays = true;
        s.deleteConditionQuestion = school::deleteConditionQuestion;
        s.deleteCondition = school::deleteCondition;
        s.deleteLessonQuestion = school::deleteLessonQuestion;
        s.clearDecomposition = school::clearDecomposition;
        s.lessonMenu = school::lessonMenu;
        // The split always calls splitcona with 0.
        s.split = [](shell::AppState &st, shell::Progress *progress) {
            return school::splitcona(st, 0, progress);
        };
        return s;
    }();
    return v;
}

} // namespace school
