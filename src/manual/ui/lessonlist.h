// lessonlist: the lists that show lessons in manual scheduling (the lesson list and the pick list). A list of
// a whole term holds a hundred thousand lessons: its rows are kept small (LessonRows), the texts a row shows
// are handed to the view only for the rows it draws, and the small pictures are made once for the program
// and shared by every row.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QStyle>
#include <QTreeView>

#include "manual/lessonitem.h"

namespace manual
{

// A row's key and picture number, under these roles of column 0.
constexpr int LessonKeyRole = Qt::UserRole;
constexpr int LessonIconRole = Qt::UserRole + 1;

// The small picture of a lesson row: 2 not yet scheduled (picture2), 3 placed, 4 unplaced after scheduling.
// The same picture is the same shared icon every time.
QIcon lessonPicture(int icon, QStyle::StandardPixmap picture2);

class LessonModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    LessonModel(const QStringList &headers, QStyle::StandardPixmap picture2, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A dragged row carries its key as text.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // Sorts the rows by the texts of column (compared as texts, code by code), in order; rows with the same
    // text keep their order. Once sorted, the list sorts again whenever rows come in.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool sorted() const { return m_sortColumn >= 0; }

    void setHeaders(const QStringList &headers);
    void setPicture2(QStyle::StandardPixmap picture2) { m_picture2 = picture2; }
    const LessonRows &rows() const { return m_rows; }
    // The rows anew.
    void fill(LessonRows rows);
    // Adds the row of it at the end, and sorts when the list is sorted; the row it stands in.
    int add(const LessonItem &it);
    void removeRowAt(int row);
    // The texts of row from its first column on; only the cells whose text differs are told to the view.
    void setTexts(int row, const QStringList &texts);
    // The rows as fresh (made by rows().emptyLike(), its texts holding the rows' own) now has them: a row
    // still there keeps its place and takes fresh's texts and picture, a row no longer there leaves, fresh's
    // other rows follow in their order, and a sorted list sorts again. The views are told of the rows that
    // leave and come as such, and of only the rows whose texts or picture changed as changed. current: a row
    // of the list (or -1); returns the row it stands in now or, when it left, the row that took its place
    // (the next row left after it, else the one before), -1 for none.
    int merge(LessonRows fresh, int current);
    // The row of key, -1 when the list has none.
    int rowOfKey(const QString &key) const;

  private:
    // Row row of the list; while a merge takes rows out, the later rows stand past the gap.
    const LessonRows::Row &rowAt(int row) const;
    // The rows become rows, row i of the list now row moved[i] of them (-1: it left).
    void relayout(QList<LessonRows::Row> rows, const QList<int> &moved);
    // While the layout changes: the indexes the views keep follow their rows (moved as for relayout).
    void movePersistent(const QList<int> &moved);
    // The order of sort as moves of the present rows, or none when the list is not sorted.
    QList<int> sortOrder() const;
    void emitRowChanged(int row, int first, int last);

    LessonRows m_rows;
    QStringList m_headers;
    QStyle::StandardPixmap m_picture2;
    int m_sortColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    // While a merge takes rows out: the rows of the list from m_gapAt on stand m_gap rows further on.
    int m_gapAt = 0;
    qsizetype m_gap = 0;
};

// A list of lessons: one row per lesson, one selected at a time, every row as high as the first. Its menu
// is asked for by customContextMenuRequested (a position of its viewport).
class LessonList : public QTreeView
{
    Q_OBJECT
  public:
    LessonList(const QStringList &headers, QStyle::StandardPixmap picture2, QWidget *parent = nullptr);

    LessonModel *lessons() const { return m_model; }
    // Rows and what they show.
    int count() const { return m_model->rowCount(); }
    QString key(int row) const;
    QStringList keys() const;
    QString text(int row, int column) const;
    int picture(int row) const;
    QIcon icon(int row) const;
    int columnCount() const { return m_model->columnCount(); }
    QString headerText(int column) const;
    void setHeaders(const QStringList &headers) { m_model->setHeaders(headers); }

    // The current row (-1 none), whether a row is selected, the current row's key.
    int currentRow() const;
    bool isRowSelected(int row) const;
    QString currentKey() const;
    // Makes row current and selected, as a click does; -1 leaves no row current.
    void setCurrentRow(int row);
    // Makes the row of key current; false when the list has none.
    bool selectKey(const QString &key);
    int rowOfKey(const QString &key) const { return m_model->rowOfKey(key); }

    // The rows anew, the first current.
    void fill(LessonRows rows);
    // Adds the row of it (in its place when the list is sorted) and makes it current.
    void add(const LessonItem &it);
    // Removes row; the list keeps a row selected.
    void removeRow(int row);
    // The rows as fresh has them (LessonModel::merge); the current row stays, or the one that took its
    // place.
    void merge(LessonRows fresh);

  protected:
    // A lesson is only ever copied onto the grid: the list follows the placement's outcome.
    void startDrag(Qt::DropActions supportedActions) override;

  private:
    LessonModel *m_model;
};

} // namespace manual
