/*
 * Shows lessons in a flat tree view backed by a table model whose rows hold text numbers into
 * LessonRows' shared text table; data() turns a number into its text only when a view asks for
 * that cell. Sorting and merging both build a "moved" list (old row to new row, -1 for gone),
 * which relayout applies to the rows and to the views' persistent indexes. merge keeps the rows
 * still present in place, takes out the others a run at a time, appends new ones and sorts again
 * when sorted. LessonList wraps the model and keeps a row current and selected after each fill,
 * add, removal or merge.
 */
#include "manual/ui/lessonlist.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>
#include <algorithm>
#include <numeric>

namespace manual
{

namespace
{
// The pictures of the lists, made for the application and freed with it.
class Pictures : public QObject
{
  public:
    // The object is a child of the application and is deleted with it; the QPointer in
    // lessonPicture then reads null, and the next call makes a new one.
    explicit Pictures(QObject *application) : QObject(application)
    {
        setObjectName(QStringLiteral("lessonPictures"));
    }
    QHash<int, QIcon> made;
};
} // namespace

QIcon lessonPicture(int icon, QStyle::StandardPixmap picture2)
{
    // Any icon number other than 2, 3 or 4 (0, 1 or 5, say) gets the file picture.
    QStyle::StandardPixmap picture = QStyle::SP_FileIcon;
    if (icon == 2) picture = picture2;
    if (icon == 3) picture = QStyle::SP_ArrowRight;
    if (icon == 4) picture = QStyle::SP_DialogCancelButton;
    // One icon a picture for the application: its images are decoded once, when first drawn, and shared.
    // They belong to the application, whose style made them, and go with it.
    static QPointer<Pictures> pictures;
    if (!pictures) pictures = new Pictures(QCoreApplication::instance());
    QHash<int, QIcon> &made = pictures->made;
    // The cache is keyed by the standard picture, not the icon number, so icon 2 with picture2
    // SP_ArrowRight shares icon 3's entry.
    auto found = made.constFind(int(picture));
    if (found == made.constEnd())
        found = made.insert(int(picture), QApplication::style()->standardIcon(picture));
    return *found;
}

LessonModel::LessonModel(const QStringList &headers, QStyle::StandardPixmap picture2, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers.mid(0, LessonRows::MaxTexts)), m_picture2(picture2)
{
}

int LessonModel::rowCount(const QModelIndex &parent) const
{
    // During a merge the runs already taken out are not counted: 5 rows with a run of 2 gone
    // report 3.
    return parent.isValid() ? 0 : int(m_rows.size() - m_gap);
}

const LessonRows::Row &LessonModel::rowAt(int row) const
{
    // Example: m_gapAt 2 and m_gap 1 give rows 0 and 1 at their own index, while row 2 reads
    // m_rows[3].
    return m_rows.at(row < m_gapAt ? row : row + m_gap);
}

int LessonModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant LessonModel::data(const QModelIndex &index, int role) const
{
    // Views can ask for rows past a count that a merge has just made smaller; those get no data.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const LessonRows::Row &r = rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m_rows.text(r, index.column());
    case Qt::DecorationRole:
        if (index.column() == 0) return lessonPicture(r.icon, m_picture2);
        return {};
    case LessonKeyRole:
        return LessonRows::key(r);
    case LessonIconRole:
        return int(r.icon);
    default:
        return {};
    }
}

QVariant LessonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section past the headers gets an empty text through value().
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LessonModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList LessonModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *LessonModel::mimeData(const QModelIndexList &indexes) const
{
    auto *data = new QMimeData;
    // The list allows one selected row, so only the first index's row is carried.
    if (!indexes.isEmpty()) data->setText(LessonRows::key(rowAt(indexes.first().row())));
    return data;
}

void LessonModel::setHeaders(const QStringList &headers)
{
    beginResetModel();
    // A row holds at most MaxTexts text numbers, so no more columns than that are ever shown.
    m_headers = headers.mid(0, LessonRows::MaxTexts);
    endResetModel();
}

void LessonModel::fill(LessonRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int LessonModel::add(const LessonItem &it)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(it);
    endInsertRows();
    // Example: sorted rows A, C with B added at row 2 give moved [0, 2, 1], so B stands in row 1.
    if (!sorted()) return row;
    const QList<int> moved = sortOrder();
    relayout(m_rows.rows(), moved);
    return moved.at(row);
}

void LessonModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size()) return;
    beginRemoveRows({}, row, row);
    m_rows.rows().removeAt(row);
    endRemoveRows();
}

void LessonModel::emitRowChanged(int row, int first, int last)
{
    emit dataChanged(index(row, first), index(row, last));
}

void LessonModel::setTexts(int row, const QStringList &texts)
{
    if (row < 0 || row >= m_rows.size()) return;
    // The given texts replace the item's from column 0 and extra ones are appended: texts [a, b,
    // c] set to [x] become [x, b, c].
    LessonItem it = m_rows.item(row);
    for (int c = 0; c < texts.size(); ++c) {
        if (c < it.texts.size())
            it.texts[c] = texts.at(c);
        else
            it.texts << texts.at(c);
    }
    // rowOf gives the item's text numbers in the shared table; only the row's text numbers are
    // replaced, and its id and picture stay.
    const LessonRows::Row now = m_rows.rowOf(it);
    LessonRows::Row &r = m_rows.rows()[row];
    int first = -1, last = -1;
    for (int c = 0; c < LessonRows::MaxTexts; ++c)
        if (r.text.at(c) != now.text.at(c)) {
            if (first < 0) first = c;
            last = c;
        }
    r.text = now.text;
    // The changed span is clipped to the shown columns; when the first changed column is not
    // shown, nothing is emitted.
    if (first >= 0 && first < columnCount()) emitRowChanged(row, first, std::min(last, columnCount() - 1));
}

QList<int> LessonModel::sortOrder() const
{
    if (!sorted()) return {};
    // Every text the rows share has its place among the others once; rows compare by those places.
    QList<quint32> byText(m_rows.textCount());
    // byText ends up holding the text numbers in QString::compare order, and rank maps each number
    // to its place there, so rows compare by integers.
    std::iota(byText.begin(), byText.end(), quint32(0));
    std::sort(byText.begin(), byText.end(),
              [this](quint32 a, quint32 b) { return m_rows.textAt(a).compare(m_rows.textAt(b)) < 0; });
    QList<int> rank(byText.size());
    for (qsizetype i = 0; i < byText.size(); ++i)
        rank[byText.at(i)] = int(i);
    QList<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    const int c = m_sortColumn;
    const QList<LessonRows::Row> &rows = m_rows.rows();
    auto at = [&](int row) { return rank.at(rows.at(row).text.at(c)); };
    // Both directions use stable_sort, so rows with equal texts keep their present order when
    // descending too.
    if (m_order == Qt::AscendingOrder)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return at(a) < at(b); });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return at(b) < at(a); });
    // This inverts order, which lists the old row for each new place: order [2, 0, 1] gives moved
    // [1, 2, 0].
    QList<int> moved(order.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        moved[order.at(i)] = int(i);
    return moved;
}

void LessonModel::movePersistent(const QList<int> &moved)
{
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from) {
        // An index whose row left (-1) or lies past moved becomes invalid.
        const int m = moved.value(i.row(), -1);
        to << (m < 0 ? QModelIndex() : createIndex(m, i.column()));
    }
    changePersistentIndexList(from, to);
}

void LessonModel::relayout(QList<LessonRows::Row> rows, const QList<int> &moved)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Rows marked -1 are dropped, so the new list holds only the rows that moved somewhere.
    QList<LessonRows::Row> now(std::count_if(moved.begin(), moved.end(), [](int m) { return m >= 0; }));
    for (qsizetype i = 0; i < moved.size(); ++i)
        if (moved.at(i) >= 0) now[moved.at(i)] = rows.at(i);
    // The rows change between layoutAboutToBeChanged and layoutChanged, with the persistent
    // indexes moved in the same span; that is what lets views keep their current and selected
    // rows.
    m_rows.rows() = std::move(now);
    movePersistent(moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LessonModel::sort(int column, Qt::SortOrder order)
{
    // An out-of-range column, -1 included, is ignored, so once sorted the model stays sorted.
    if (column < 0 || column >= columnCount()) return;
    m_sortColumn = column;
    m_order = order;
    relayout(m_rows.rows(), sortOrder());
}

int LessonModel::merge(LessonRows fresh, int current)
{
    // A row given texts after fresh was made takes their numbers among fresh's.
    if (m_rows.textCount() > fresh.textCount()) {
        const auto beyond = [&fresh](quint32 t) { return t >= fresh.textCount(); };
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            if (std::any_of(m_rows.at(i).text.begin(), m_rows.at(i).text.end(), beyond)) {
                const LessonRows::Row r = fresh.rowOf(m_rows.item(i));
                m_rows.rows()[i] = r;
            }
    }
    // When fresh holds a conbid twice, the hash keeps the later row; the earlier one counts as new
    // and is appended.
    QHash<int, qsizetype> now; // conbid -> row of fresh
    now.reserve(fresh.size());
    for (qsizetype i = 0; i < fresh.size(); ++i)
        now.insert(fresh.at(i).conbid, i);
    const QList<LessonRows::Row> &was = m_rows.rows();
    const qsizetype n = was.size();
    QList<int> moved(n, -1);       // row i of the list -> its row once the rows that left are gone
    QList<qsizetype> taken(n, -1); // row i of the list -> the row of fresh it takes
    QList<bool> listed(fresh.size(), false);
    QList<int> changed; // rows (once the rows that left are gone) whose texts or picture changed
    int kept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto found = now.constFind(was.at(i).conbid);
        // A lesson whose placed flag changed leaves and comes back among the new rows at the end.
        if (found == now.constEnd() || fresh.at(*found).placed != was.at(i).placed) continue;
        const LessonRows::Row &r = fresh.at(*found);
        // changed is numbered as the list will stand once the rows that left are gone.
        if (r.text != was.at(i).text || r.icon != was.at(i).icon) changed << kept;
        moved[i] = kept++;
        taken[i] = *found;
        listed[*found] = true;
    }
    // The current row that left gives its place to the next row left after it, else to the one before.
    int replaced = -1;
    if (current >= 0 && current < n && moved.at(current) < 0) {
        // Example: moved [0, -1, -1, 1] with current 1 gives replaced = moved[3] = 1.
        for (qsizetype i = current + 1; i < n && replaced < 0; ++i)
            replaced = moved.at(i);
        for (qsizetype i = current - 1; i >= 0 && replaced < 0; --i)
            replaced = moved.at(i);
    }

    // The list takes fresh's texts: they hold its own under the same numbers (fresh was made by
    // rows().emptyLike()), so every row reads the same texts throughout.
    QList<LessonRows::Row> freshRows = std::move(fresh.rows());
    // The swap gives the list fresh's table, which still numbers the old rows' texts the same way,
    // while freshRows keeps the new rows.
    fresh.rows() = std::move(m_rows.rows());
    m_rows = std::move(fresh);

    // The rows that left go a run of neighbours at a time, each run told to the views; the rows kept move up
    // over them as the runs go, the later rows read past the gap meanwhile (rowAt), and take their fresh
    // texts as they move, outside of any run.
    QList<LessonRows::Row> &rows = m_rows.rows();
    qsizetype w = 0;
    for (qsizetype r = 0; r < n;) {
        if (moved.at(r) >= 0) {
            // w never passes r, so writing row w never overwrites a row that has not yet been
            // read.
            rows[w++] = freshRows.at(taken.at(r++));
            m_gapAt = int(w);
            continue;
        }
        qsizetype end = r;
        while (end < n && moved.at(end) < 0)
            ++end;
        // The gap grows only after beginRemoveRows and before endRemoveRows, so views see the old
        // count at the start and the new one at the end. Example: moved [0, -1, -1, 1, 2] removes
        // rows 1 to 2, and row 1 then reads old row 3.
        beginRemoveRows({}, int(w), int(w + end - r - 1));
        m_gap += end - r;
        r = end;
        endRemoveRows();
    }
    rows.resize(w);
    m_gapAt = 0;
    m_gap = 0;
    // Lessons new to the list follow in fresh's order.
    const qsizetype added = std::count(listed.begin(), listed.end(), false);
    if (added > 0) {
        // New rows are inserted after the kept ones, in fresh's order.
        beginInsertRows({}, int(w), int(w + added - 1));
        for (qsizetype i = 0; i < freshRows.size(); ++i)
            if (!listed.at(i)) rows << freshRows.at(i);
        endInsertRows();
    }
    int result = current >= 0 && current < n ? moved.at(current) : -1;
    if (result < 0) result = replaced;

    if (sorted()) {
        const QList<int> order = sortOrder();
        relayout(m_rows.rows(), order);
        // changed and result hold positions from before the sort; order maps each of them to its
        // sorted row.
        for (int &c : changed)
            c = order.at(c);
        if (result >= 0) result = order.at(result);
    }
    for (const int row : std::as_const(changed))
        emitRowChanged(row, 0, columnCount() - 1);
    return result;
}

int LessonModel::rowOfKey(const QString &key) const
{
    const int id = shell::lessonKeyId(key);
    const bool placed = !shell::unplacedKey(key);
    // The key is rebuilt from its parsed id and flag; a key that does not rebuild to the same
    // string matches no row. Rows are then searched in order.
    if (LessonRows::key(LessonRows::Row{id, placed, 0, {}}) != key) return -1;
    const QList<LessonRows::Row> &rows = m_rows.rows();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).conbid == id && rows.at(i).placed == placed) return int(i);
    return -1;
}

LessonList::LessonList(const QStringList &headers, QStyle::StandardPixmap picture2, QWidget *parent)
    : QTreeView(parent), m_model(new LessonModel(headers, picture2, this))
{
    setModel(m_model);
    // The tree shows a flat table: no root decoration, no expanding, whole rows selected one at a
    // time.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

QString LessonList::key(int row) const
{
    return m_model->index(row, 0).data(LessonKeyRole).toString();
}

QStringList LessonList::keys() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << key(i);
    return out;
}

QString LessonList::text(int row, int column) const
{
    return m_model->index(row, column).data().toString();
}

int LessonList::picture(int row) const
{
    return m_model->index(row, 0).data(LessonIconRole).toInt();
}

QIcon LessonList::icon(int row) const
{
    return m_model->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
}

QString LessonList::headerText(int column) const
{
    return m_model->headerData(column, Qt::Horizontal).toString();
}

int LessonList::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

bool LessonList::isRowSelected(int row) const
{
    // Row -1 gives false without asking the selection model.
    return row >= 0 && selectionModel()->isRowSelected(row, {});
}

QString LessonList::currentKey() const
{
    return key(currentRow());
}

void LessonList::setCurrentRow(int row)
{
    setCurrentIndex(row >= 0 ? m_model->index(row, 0) : QModelIndex());
}

bool LessonList::selectKey(const QString &key)
{
    const int row = rowOfKey(key);
    if (row < 0) return false;
    setCurrentRow(row);
    return true;
}

void LessonList::fill(LessonRows rows)
{
    m_model->fill(std::move(rows));
    if (count() > 0) setCurrentRow(0);
}

void LessonList::add(const LessonItem &it)
{
    setCurrentRow(m_model->add(it));
}

void LessonList::removeRow(int row)
{
    m_model->removeRowAt(row);
    // A removal that left no current row makes the first row current, as long as any are left.
    if (count() > 0 && currentRow() < 0) setCurrentRow(0);
}

void LessonList::merge(LessonRows fresh)
{
    const int was = currentRow();
    const int now = m_model->merge(std::move(fresh), was);
    // A current row that left moved the view's current row on without selecting it.
    if (was >= 0 && now < 0 && count() > 0)
        setCurrentRow(0);
    else if (now >= 0 && (now != currentRow() || !isRowSelected(now)))
        setCurrentRow(now);
}

void LessonList::startDrag(Qt::DropActions)
{
    // Whatever actions are offered, the drag only copies.
    QTreeView::startDrag(Qt::CopyAction);
}

} // namespace manual
