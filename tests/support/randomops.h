// RandomOps: what the long random runs of operations by hand share: the seeded generator, the last steps
// taken (named in a failure), and the random picks of grid cells and list lessons.
#pragma once

#include <QPair>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace platform
{
class GridModel;
}

namespace testing
{

class RandomOps
{
  public:
    explicit RandomOps(quint32 seed) : rnd(seed), m_seed(seed) {}
    virtual ~RandomOps() = default;

    QRandomGenerator rnd;

    // Keeps op among the last steps.
    void note(const QString &op);
    // Fails the running test with what, the seed and the last steps.
    void fail(const QString &what) const;

    // A random period cell of the weekday columns ({0, 0} when none): any, or only one that shows text.
    QPair<int, int> randomCell(const platform::GridModel &g, bool withText);
    // A cell marked as a candidate, except one time in anyIn (or when none is marked): any cell.
    QPair<int, int> greenOrAny(const platform::GridModel &g, int anyIn);
    // Makes a random item of the lesson list (a QTreeWidget) current; false when the list is empty.
    template <class Tree> bool selectLesson(Tree *lv)
    {
        if (lv->topLevelItemCount() == 0) return false;
        lv->setCurrentItem(lv->topLevelItem(rnd.bounded(lv->topLevelItemCount())));
        return true;
    }

    // What a run checks after a step: the tables hold no double booking; a grid the step redrew equals a
    // fresh drawing from the table.
    virtual void audit(const QString &op) = 0;
    virtual void compareGrid(const QString &op) = 0;

    // The steps both manual-scheduling windows have: drop a random lesson of the list on a cell (a marked
    // candidate but one time in anyIn), mark a lesson's candidates, take out the lesson of a random cell.
    template <class Window> void dropLesson(Window *w, int anyIn)
    {
        if (!selectLesson(w->lv)) return;
        const QString key = Window::keyOf(w->lv->currentItem());
        const auto [row, col] = greenOrAny(w->fgrid->grid(), anyIn);
        w->fgrid_DragDrop(row, col);
        const QString op = QStringLiteral("drop %1 on %2,%3").arg(key).arg(row).arg(col);
        audit(op);
        compareGrid(op);
    }
    template <class Window> void markLesson(Window *w)
    {
        if (!selectLesson(w->lv)) return;
        w->lv_DblClick();
        audit(QStringLiteral("mark ") + Window::keyOf(w->lv->currentItem()));
    }
    template <class Window> void takeOutCell(Window *w)
    {
        const auto [row, col] = randomCell(w->fgrid->grid(), true);
        if (row == 0) return;
        w->fgrid_DblClick(row, col);
        const QString op = QStringLiteral("take out at %1,%2").arg(row).arg(col);
        audit(op);
        compareGrid(op);
    }

  private:
    quint32 m_seed;
    QStringList m_log;
};

// The texts of the period cells of the weekday columns, row by row.
QStringList cellTexts(const platform::GridModel &g);

} // namespace testing
