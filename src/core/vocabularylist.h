#pragma once

#include "core/vocabularyentry.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QVector>
#include <array>
#include <vector>

// The vocabulary in the order the main list shows it. An entry is known by its 1-based
// position in that order, so sorting reorders the list itself. The list is also the
// table model of the view that shows it: columns lesson, flag, English, my language.
class VocabularyList : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { LessonColumn, FlagColumn, EnglishColumn, MyLanguageColumn, ColumnCount };

    explicit VocabularyList(QObject* parent = nullptr);

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool isValidPosition(int position) const { return position >= 1 && position <= count(); }
    // Position is 1-based; callers check it with isValidPosition first.
    const VocabularyEntry& at(int position) const { return m_entries.at(position - 1); }
    const QVector<VocabularyEntry>& entries() const { return m_entries; }

    // Takes the entries in the given order, or in sorted order while automatic sorting is on.
    void setEntries(QVector<VocabularyEntry> entries);
    // At the end, whatever the sorting.
    void append(const VocabularyEntry& entry);
    // At the 1-based position (clamped to the list), whatever the sorting.
    void insertAt(int position, const VocabularyEntry& entry);
    // In sorted place while automatic sorting is on (after the entries that compare equal),
    // else at the end. Returns the new entry's position.
    int insertEntry(const VocabularyEntry& entry);
    // Writes the entry in place.
    void replace(int position, const VocabularyEntry& entry);
    // Writes the entry and, while automatic sorting is on, moves it to its sorted place.
    // Returns its position afterwards (0 when the position was not valid).
    int updateEntry(int position, const VocabularyEntry& entry);
    void remove(int position);
    void clear();
    // Never moves the entry, even while sorted by flag: a test relies on positions.
    void setCriticalFlag(int position, const QString& flag);

    // Reorders the entries; positions change. A stable sort, so equal keys keep their order.
    // Texts compare by the user's language, ignoring letter case, accents after letters.
    void sortByColumn(int column, Qt::SortOrder order);

    // While on, the list keeps itself in the order of its sort column and direction.
    bool autoSort() const { return m_autoSort; }
    void setAutoSort(bool on);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // A click on a column header: ascending on the first click and after a descending sort,
    // descending after an ascending one; the header shows ">" or "<" and sorting stays on.
    void HeaderClicked(int section);
    // The header's text as shown: its name and its marker.
    QString headerText(int section) const;

    // Header of the fourth column: "MIA LINGUA" or the country's language. Setting it drops
    // that column's marker.
    void setMyLanguageHeader(const QString& header);
    QString myLanguageHeader() const { return m_myLanguageHeader; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // Any change of the entries or their order (not of the header).
    void entriesChanged();

private:
    int compareEntries(const VocabularyEntry& a, const VocabularyEntry& b) const;
    int sortedPlace(const VocabularyEntry& entry, int skipRow) const;
    std::vector<int> sortedRows(const QVector<VocabularyEntry>& entries, int column,
                                Qt::SortOrder order) const;
    void sortEntries(QVector<VocabularyEntry>& entries) const;

    QVector<VocabularyEntry> m_entries;
    QString m_myLanguageHeader = QStringLiteral("MIA LINGUA");
    std::array<QString, ColumnCount> m_markers; // "", ">" or "<"
    bool m_autoSort = false;
    int m_sortColumn = LessonColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QCollator m_collator;
};
