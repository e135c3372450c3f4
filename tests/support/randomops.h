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

  private:
    quint32 m_seed;
    QStringList m_log;
};

// The texts of the period cells of the weekday columns, row by row.
QStringList cellTexts(const platform::GridModel &g);

} // namespace testing
