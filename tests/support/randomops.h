// RandomOps: what the long random runs of operations by hand share: the program they run on, the seeded
// generator, the last steps taken (named in a failure), the random picks of grid cells, list items and
// lessons, and the steps that both programs' manual scheduling window and pre-scheduling dialog take alike.
// An edition's run adds its own steps and says where its window shows a lesson.
#pragma once

#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include "manual/prepkstore.h"
#include "support/tempprogram.h"

class QListWidget;

namespace platform
{
class GridModel;
}
namespace shell
{
struct Edition;
}
namespace manual
{
class LessonList;
class ManWindow;
class frmprepk;
struct LessonItem;
} // namespace manual

namespace testing
{

// A lesson's length and the weeks it is taught in as the condition form's pattern fields hold them: the
// digit js in field 0 (every week), 1 (odd weeks) or 2 (even weeks).
struct LessonPattern {
    int field = 0;
    int js = 1;
};

class RandomOps
{
  public:
    RandomOps(quint32 seed, const shell::Edition *edition);
    virtual ~RandomOps();
    quint32 seed() const { return m_seed; }

    TempProgram p;
    QRandomGenerator rnd;
    bool fresh = false;    // the window's grid was drawn whole since the last change made elsewhere
    int pendingLength = 0; // >0: the next change through the condition form sets this length, nothing else

    // Keeps op among the last steps.
    void note(const QString &op);
    // Fails the running test with what, the seed and the last steps.
    void fail(const QString &what) const;

    // A random period cell of the weekday columns ({0, 0} when none): any, or only one that shows text.
    QPair<int, int> randomCell(const platform::GridModel &g, bool withText);
    // A cell marked as a candidate, except one time in anyIn (or when none is marked): any cell.
    QPair<int, int> greenOrAny(const platform::GridModel &g, int anyIn);
    // Makes a random item of a lesson list current; false when the list is empty.
    bool selectLesson(manual::LessonList *lv);
    // Selects n random items of a list, the first of them current. With focusApart, one time in four one
    // more item gets the focus and loses its selection again (a ctrl-click twice): the list's current item
    // is then not a selected one.
    void selectItems(QListWidget *list, int n, bool focusApart = false);
    // The lesson a pick list of several returns: a random one, now and then none (0).
    int pickOne(const QList<manual::LessonItem> &items);
    // The ids of the lesson rows of the open timetable that match where, in id order.
    QList<int> lessonIds(const QString &where);
    // Another length, other weeks, or both.
    LessonPattern changedPattern(LessonPattern was);

    // What a run checks after a step: the tables hold no double booking; a grid the step redrew equals a
    // fresh drawing from the table.
    virtual void audit(const QString &op) = 0;
    // The windows' own checks stopped every double booking the step tried: the guard at the write refused
    // none (no message begins with engine::guardRefusalPrefix()). Forgets the messages shown so far.
    void nothingLeftToTheGuard(const QString &op);
    virtual void compareGrid(const QString &op) = 0;

    // The edition's manual scheduling window (the one open now), the key of the tree node whose grid shows
    // lesson conbid (with toDrop: one whose grid can take it when it is dropped there), and the edition's
    // dressing of the pre-scheduling dialog.
    virtual manual::ManWindow &window() = 0;
    virtual QString nodeOf(int conbid, bool toDrop) = 0;
    virtual void prepareDialog(manual::frmprepk &) {}
    // The edition's rules of fixing lessons, the dialog is made with.
    virtual manual::PrepkRules prepkRules() const = 0;
    // The edition's condition form on lesson djid (djfrom 0: opened from manual scheduling, 1: from the
    // condition list), then OK.
    virtual void editLesson(int djmode, int djid, int djfrom) = 0;
    // Lesson conbid placed at a random cell by the manual placement's checks, as another window would.
    virtual void placeByHand(int conbid) = 0;

    // The steps both manual scheduling windows have: drop a random lesson of the list on a cell (a marked
    // candidate but one time in anyIn), mark a lesson's candidates, take out the lesson of a random cell,
    // delete a listed lesson.
    void dropLesson(int anyIn);
    void markLesson();
    void takeOutCell();
    void deleteListed();
    // A lesson changed from the manual window's list, or any lesson, placed or not, from the condition list
    // (whose lesson list may have been drawn before the lesson was placed).
    void changeLesson();
    // Now and then, while a form is open on lesson conbid, another window places it if it is unplaced.
    void placeMeanwhile(int conbid);
    // Rounds of fixing and clearing lessons in the pre-scheduling dialog, for one class or several, the
    // current class now and then not a selected one.
    void prepk();
    // Two fixed lessons of one class taken out, the second dropped on the first one's cell, and a fixed
    // lesson of another course written there through the pre-scheduling dialog.
    void twoFixedOnOneCell();
    // A fixed lesson taken out and made two or three periods long through "修改", then fixed again at its
    // cell through the pre-scheduling dialog (now and then with another course) or dropped there from the
    // list.
    void fixedMadeLonger();
    // One click of the pre-scheduling dialog for class banid alone: course kid (with otherCourse a random
    // other one), teacher jsid (0 none), cell (xq, jieno).
    void fixFor(int banid, int kid, bool otherCourse, int jsid, int xq, int jieno);

  private:
    struct Row {
        int flag = 0, xq = 0, jieno = 0, kid = 0, jsid = 0, banid = 0; // banid: the first of its classes
    };
    Row row(int conbid);
    // The grid cell (row, column) of a random placed fixed lesson of class banid; {0, 0} when it has none.
    QPair<int, int> fixedCellOf(int banid);
    // Takes lesson conbid out through its cell in the window; true when it is (or was) unplaced.
    bool takeOutLesson(int conbid);
    // Drops lesson conbid of the list on cell (xq, jieno) of the grid of node.
    void dropOn(int conbid, const QString &node, int xq, int jieno);
    // The dialog's grid of one class equals a fresh drawing of that class's lessons.
    void checkDialogGrid(manual::frmprepk &d, const QString &op);
    // What the main window does when the dialog has closed: the open manual window drops the lessons the
    // dialog placed and draws its grid again (left out one time in two: a list that lags behind).
    void dialogClosed();

    quint32 m_seed;
    QStringList m_log;
};

// The texts of the period cells of the weekday columns, row by row.
QStringList cellTexts(const platform::GridModel &g);

} // namespace testing
