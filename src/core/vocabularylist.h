#pragma once

#include "core/vocabularyentry.h"

#include <QAbstractTableModel>
#include <QVector>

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

    void setEntries(QVector<VocabularyEntry> entries);
    void append(const VocabularyEntry& entry);
    void replace(int position, const VocabularyEntry& entry);
    void remove(int position);
    void clear();
    void setCriticalFlag(int position, const QString& flag);

    // Reorders the entries; positions change. A stable sort, so equal keys keep their order.
    void sortByColumn(int column, Qt::SortOrder order);

    // Header of the fourth column: "MIA LINGUA" or the country's language.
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
    QVector<VocabularyEntry> m_entries;
    QString m_myLanguageHeader = QStringLiteral("MIA LINGUA");
};
