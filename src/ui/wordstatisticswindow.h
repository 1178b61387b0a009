#pragma once

#include <QWidget>

class Dialogs;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class VocabularyList;
class WordMemory;

// "Statistiche delle parole": every word of the vocabulary with what its memory says, in a
// table sortable by any column and filtered by lesson, the words least likely to be remembered
// now first; the rows shown can be written to a CSV file.
class WordStatisticsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLessonColumn = 0;
    static constexpr int kProbabilityColumn = 9;

    WordStatisticsWindow(const VocabularyList& list, const WordMemory& memory, Dialogs& dialogs,
                         QWidget* parent = nullptr);

    // The table again from the vocabulary and the memory as they are now.
    void refresh();
    // The rows as shown, in the order shown, to a file the save dialog names.
    void ExportCommand();

    QTableView* table() const { return m_table; }
    QComboBox* lessonFilter() const { return m_lesson; }
    QPushButton* exportButton() const { return m_export; }
    // Which memory weights schedule the reviews, and how well they foretold them.
    QLabel* weightsLabel() const { return m_weights; }

private:
    void filterLesson(int index);
    void fitColumns();

    const VocabularyList& m_list;
    const WordMemory& m_memory;
    Dialogs& m_dialogs;
    QStandardItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QTableView* m_table = nullptr;
    QComboBox* m_lesson = nullptr;
    QPushButton* m_export = nullptr;
    QLabel* m_weights = nullptr;
    QString m_lastFolder;
};
