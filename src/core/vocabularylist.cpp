/*
 * Holds the vocabulary entries as a Qt table model, one row per entry, and keeps them in the order
 * the user chose by clicking a header. Editing methods take and return positions that count from
 * 1, while model rows count from 0. With automatic sorting on, setEntries, insertEntry and
 * updateEntry follow m_sortColumn and m_sortOrder, which HeaderClicked sets; insertAt, append and
 * replace put an entry where they are told. Changes to the entries are wrapped in the
 * notifications Qt asks for and end with entriesChanged.
 */
#include "core/vocabularylist.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// The user's language decides the order of texts; without one (the "C" locale compares
// code points, which puts every accented letter after "z") the common order is used.
QLocale collationLocale() {
    const QLocale user;
    return user.language() == QLocale::C ? QLocale(QLocale::English) : user;
}

// Returns a reference into the entry, so the entry must outlive its use. Any column other than the
// three named gives the my-language text.
const QString& fieldOf(const VocabularyEntry& e, int column) {
    switch (column) {
    case VocabularyList::LessonColumn:
        return e.lesson;
    case VocabularyList::FlagColumn:
        return e.criticalFlag;
    case VocabularyList::EnglishColumn:
        return e.english;
    default:
        return e.myLanguage;
    }
}

// Indexed by column number, so the order must follow the columns. The my-language column is absent
// because its name can change.
const char* const kHeaderNames[] = {"L", "C", "INGLESE"};
} // namespace

VocabularyList::VocabularyList(QObject* parent)
    : QAbstractTableModel(parent), m_collator(collationLocale()) {
    // Texts that differ only in letter case count as equal, both in compareEntries and in the sort
    // keys.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

// Sorts before the reset begins, so views see only the finished order. A reset makes them drop
// their selection, unlike sortByColumn, which carries it over.
void VocabularyList::setEntries(QVector<VocabularyEntry> entries) {
    if (m_autoSort)
        sortEntries(entries);
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    emit entriesChanged();
}

void VocabularyList::append(const VocabularyEntry& entry) {
    insertAt(count() + 1, entry);
}

void VocabularyList::insertAt(int position, const VocabularyEntry& entry) {
    // A position out of range goes to the nearest end: with 5 entries, 0 gives row 0 and 99 gives
    // row 5, after the last.
    const int row = std::clamp(position - 1, 0, int(count()));
    beginInsertRows({}, row, row);
    m_entries.insert(row, entry);
    endInsertRows();
    emit entriesChanged();
}

// Returns the position where the entry landed, which the caller can't know beforehand when sorting
// is on.
int VocabularyList::insertEntry(const VocabularyEntry& entry) {
    const int row = m_autoSort ? sortedPlace(entry, -1) : count();
    insertAt(row + 1, entry);
    return row + 1;
}

// Leaves the entry in its row even with automatic sorting on; updateEntry is the one that moves
// it.
void VocabularyList::replace(int position, const VocabularyEntry& entry) {
    if (!isValidPosition(position))
        return;
    m_entries[position - 1] = entry;
    emit dataChanged(index(position - 1, 0), index(position - 1, ColumnCount - 1));
    emit entriesChanged();
}

// Returns the entry's position afterwards, or 0 when the given one is not valid.
int VocabularyList::updateEntry(int position, const VocabularyEntry& entry) {
    if (!isValidPosition(position))
        return 0;
    const int row = position - 1;
    // The new texts are stored and announced first, so the move further down only changes the
    // order.
    m_entries[row] = entry;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    const auto inOrder = [this](const VocabularyEntry& a, const VocabularyEntry& b) {
        const int c = compareEntries(a, b);
        return m_sortOrder == Qt::AscendingOrder ? c <= 0 : c >= 0;
    };
    // An entry that still sorts between its neighbours keeps its place, so equal keys keep
    // their order.
    if (m_autoSort && !((row == 0 || inOrder(m_entries.at(row - 1), entry)) &&
                        (row == count() - 1 || inOrder(entry, m_entries.at(row + 1))))) {
        const int place = sortedPlace(entry, row); // among the others
        // Qt wants the destination counted with the row still in its old place, while sortedPlace
        // counts without it. Moving row 1 to place 3 therefore needs destination 4, and the entry
        // ends in row 3. Moving up needs no correction.
        const int destination = place <= row ? place : place + 1;
        beginMoveRows({}, row, row, {}, destination);
        m_entries.move(row, place);
        endMoveRows();
        emit entriesChanged();
        return place + 1;
    }
    emit entriesChanged();
    return position;
}

void VocabularyList::remove(int position) {
    if (!isValidPosition(position))
        return;
    // Qt takes the first and the last row, both included, so the same number twice means one row.
    beginRemoveRows({}, position - 1, position - 1);
    m_entries.removeAt(position - 1);
    endRemoveRows();
    emit entriesChanged();
}

void VocabularyList::clear() {
    setEntries({});
}

// Does not sort again, even when the list is ordered by the mark.
void VocabularyList::setCriticalFlag(int position, const QString& flag) {
    if (!isValidPosition(position))
        return;
    m_entries[position - 1].criticalFlag = flag;
    const QModelIndex cell = index(position - 1, FlagColumn);
    emit dataChanged(cell, cell);
    emit entriesChanged();
}

// The sign is for ascending order; callers turn it round for descending.
int VocabularyList::compareEntries(const VocabularyEntry& a, const VocabularyEntry& b) const {
    return m_collator.compare(fieldOf(a, m_sortColumn), fieldOf(b, m_sortColumn));
}

// The row before which the entry goes in the sorted list: after every entry that compares
// equal. skipRow is left out of the search (the entry's own row when it moves).
int VocabularyList::sortedPlace(const VocabularyEntry& entry, int skipRow) const {
    // A binary search, so the rows other than skipRow must already be in the current order. For c
    // in a, c, c, e it tries row 2, finds it equal and goes right, then row 3, which is greater,
    // and returns 3.
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    int low = 0;
    int high = count() - (skipRow >= 0 ? 1 : 0);
    while (low < high) {
        const int mid = (low + high) / 2;
        // Turns a place among the others into a real row: with skipRow 2, places 0 and 1 are rows
        // 0 and 1, and place 2 is row 3.
        const int row = skipRow >= 0 && mid >= skipRow ? mid + 1 : mid;
        const int c = compareEntries(entry, m_entries.at(row));
        if (ascending ? c < 0 : c > 0)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// The order of the rows sorted by a column: one collation key per entry, then cheap byte
// comparisons, far faster than asking the collator at every step of the sort.
std::vector<int> VocabularyList::sortedRows(const QVector<VocabularyEntry>& entries, int column,
                                            Qt::SortOrder order) const {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const VocabularyEntry& e : entries)
        keys.push_back(m_collator.sortKey(fieldOf(e, column)));
    std::vector<int> rows(entries.size());
    std::iota(rows.begin(), rows.end(), 0);
    const bool ascending = order == Qt::AscendingOrder;
    // Descending order turns the comparison round instead of reversing the result, so entries with
    // equal keys keep their earlier order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int c = keys[a].compare(keys[b]);
        return ascending ? c < 0 : c > 0;
    });
    return rows;
}

void VocabularyList::sortEntries(QVector<VocabularyEntry>& entries) const {
    QVector<VocabularyEntry> sorted;
    sorted.reserve(entries.size());
    // Each index occurs once in the sorted rows, so no entry is read after it was moved out.
    for (int from : sortedRows(entries, m_sortColumn, m_sortOrder))
        sorted.append(std::move(entries[from]));
    entries = std::move(sorted);
}

// Sorts once and leaves m_sortColumn, m_sortOrder and the header markers alone; HeaderClicked sets
// those.
void VocabularyList::sortByColumn(int column, Qt::SortOrder order) {
    if (column < 0 || column >= ColumnCount)
        return;
    // Must come before the rows change, because views store what they want to keep as persistent
    // indexes when they get this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> rows = sortedRows(m_entries, column, order);
    QVector<VocabularyEntry> sorted;
    sorted.reserve(m_entries.size());
    // The inverse of rows, from old row to new: rows 2, 0, 1 give 1, 2, 0.
    QVector<int> newRowOf(count());
    for (int i = 0; i < int(rows.size()); ++i) {
        sorted.append(std::move(m_entries[rows[i]]));
        newRowOf[rows[i]] = i;
    }
    m_entries = std::move(sorted);
    // Rows the views remember (the current row, the selection) follow their entries.
    const QModelIndexList before = persistentIndexList();
    // Must keep the order of the old list, since Qt pairs the two lists item by item.
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRowOf.value(i.row(), i.row()), i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit entriesChanged();
}

// Only sets the flag; the entries already in the list are not sorted here.
void VocabularyList::setAutoSort(bool on) {
    m_autoSort = on;
}

// A column without a marker, or with "<", sorts ascending and gets ">"; a click on ">" sorts
// descending. The markers of other columns stay, so each column goes on from its own last
// direction.
void VocabularyList::HeaderClicked(int section) {
    if (section < 0 || section >= ColumnCount)
        return;
    m_autoSort = false;
    const QString& marker = m_markers[section];
    const bool ascending = marker != QLatin1String(">");
    // The key comes from the header's name, which names one column each.
    const QString name = headerText(section).chopped(marker.size());
    // The fallback when the name is none of the fixed ones.
    int key = MyLanguageColumn;
    for (int c = 0; c < MyLanguageColumn; ++c)
        if (name == QLatin1String(kHeaderNames[c]))
            key = c;
    m_markers[key] = ascending ? QStringLiteral(">") : QStringLiteral("<");
    emit headerDataChanged(Qt::Horizontal, key, key);
    m_sortColumn = key;
    m_sortOrder = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    sortByColumn(m_sortColumn, m_sortOrder);
    // Ends switched on whatever it was before, so later insertions follow the clicked column.
    m_autoSort = true;
}

QString VocabularyList::headerText(int section) const {
    if (section < 0 || section >= ColumnCount)
        return {};
    const QString name = section == MyLanguageColumn ? m_myLanguageHeader
                                                     : QString::fromLatin1(kHeaderNames[section]);
    return name + m_markers[section];
}

void VocabularyList::setMyLanguageHeader(const QString& header) {
    m_myLanguageHeader = header;
    // Without its marker, the next click on this column sorts ascending.
    m_markers[MyLanguageColumn].clear();
    emit headerDataChanged(Qt::Horizontal, MyLanguageColumn, MyLanguageColumn);
}

// The table is flat: a valid parent is a cell, and cells have no children.
int VocabularyList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int VocabularyList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VocabularyList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return fieldOf(m_entries.at(index.row()), index.column());
    return {};
}

QVariant VocabularyList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Row headers show the position that counts from 1, as the editing methods use it.
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString text = headerText(section);
    return text.isNull() ? QVariant() : QVariant(text);
}
