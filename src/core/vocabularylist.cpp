#include "core/vocabularylist.h"

#include <QCollator>
#include <algorithm>

VocabularyList::VocabularyList(QObject* parent) : QAbstractTableModel(parent) {}

void VocabularyList::setEntries(QVector<VocabularyEntry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    emit entriesChanged();
}

void VocabularyList::append(const VocabularyEntry& entry) {
    beginInsertRows({}, count(), count());
    m_entries.append(entry);
    endInsertRows();
    emit entriesChanged();
}

void VocabularyList::replace(int position, const VocabularyEntry& entry) {
    if (!isValidPosition(position))
        return;
    m_entries[position - 1] = entry;
    emit dataChanged(index(position - 1, 0), index(position - 1, ColumnCount - 1));
    emit entriesChanged();
}

void VocabularyList::remove(int position) {
    if (!isValidPosition(position))
        return;
    beginRemoveRows({}, position - 1, position - 1);
    m_entries.removeAt(position - 1);
    endRemoveRows();
    emit entriesChanged();
}

void VocabularyList::clear() { setEntries({}); }

void VocabularyList::setCriticalFlag(int position, const QString& flag) {
    if (!isValidPosition(position))
        return;
    m_entries[position - 1].criticalFlag = flag;
    const QModelIndex cell = index(position - 1, FlagColumn);
    emit dataChanged(cell, cell);
    emit entriesChanged();
}

static const QString& fieldOf(const VocabularyEntry& e, int column) {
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

void VocabularyList::sortByColumn(int column, Qt::SortOrder order) {
    if (column < 0 || column >= ColumnCount)
        return;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    emit layoutAboutToBeChanged();
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [&](const VocabularyEntry& a, const VocabularyEntry& b) {
                         const int c = collator.compare(fieldOf(a, column), fieldOf(b, column));
                         return order == Qt::AscendingOrder ? c < 0 : c > 0;
                     });
    emit layoutChanged();
    emit entriesChanged();
}

void VocabularyList::setMyLanguageHeader(const QString& header) {
    if (header == m_myLanguageHeader)
        return;
    m_myLanguageHeader = header;
    emit headerDataChanged(Qt::Horizontal, MyLanguageColumn, MyLanguageColumn);
}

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
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case LessonColumn:
        return QStringLiteral("L");
    case FlagColumn:
        return QStringLiteral("C");
    case EnglishColumn:
        return QStringLiteral("INGLESE");
    case MyLanguageColumn:
        return m_myLanguageHeader;
    }
    return {};
}
