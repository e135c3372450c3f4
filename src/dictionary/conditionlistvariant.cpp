/*
 * Builds the university program's ConditionListVariant once, from the row readers and commands,
 * and lambdas adapt their signatures to the variant's. The static local is set up by a lambda, so
 * every call returns the same object.
 */
#include "dictionary/conditionlistvariant.h"

#include "dictionary/conditioncommands.h"
#include "engine/splitcona.h"

namespace dictionary
{

const ConditionListVariant &universityConditionList()
{
    static const ConditionListVariant v = [] {
        ConditionListVariant u;
        u.conditionHeaders = conditionHeaders();
        u.conditionDivisors = conditionDivisors();
        u.lessonHeaders = lessonHeaders();
        u.lessonDivisors = lessonDivisors();
        u.conditionRows = conditionRows;
        u.lessonRowsOf = lessonRowsOf;
        u.allLessonRows = allLessonRows;
        // allList is ignored: this program shows a lesson the same way in both lists.
        u.lessonRowNow = [](const shell::AppState &st, int conbid, bool) { return lessonRowNow(st, conbid); };
        u.deleteConditionQuestion = [](int curzt, const QString &) { return deleteConditionQuestion(curzt); };
        u.deleteCondition = [](shell::AppState &st, const QString &key) {
            return deleteCondition(st, keyId(key));
        };
        u.deleteLessonQuestion = [](const QString &key) {
            // A key beginning with 'T' is asked about as a placed lesson, so the scheduled prefix
            // is added.
            return deleteLessonQuestion(key.startsWith(QLatin1Char('T')));
        };
        u.clearDecomposition = [](shell::AppState &st) { return clearDecomposition(st); };
        u.lessonMenu = lessonMenu;
        u.split = [](shell::AppState &st, shell::Progress *progress) {
            return engine::splitcona(st, 0, progress);
        };
        return u;
    }();
    return v;
}

} // namespace dictionary
