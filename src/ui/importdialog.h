#pragma once

#include "core/vocabularyentry.h"

#include <QDialog>
#include <QVector>

class ImportPreview;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// The preview of an import: how the file is read (separator, encoding, which column is what),
// the first rows as the vocabulary will store them, the rows that will be refused and why,
// and the English texts the vocabulary already has. Nothing changes until "Importa".
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // vocabularyOpen: whether "add to the open vocabulary" can be chosen; existing: its
    // entries, whose English texts the rows must not double.
    ImportDialog(ImportPreview& preview, const QString& fileName, bool vocabularyOpen,
                 QVector<VocabularyEntry> existing, QWidget* parent = nullptr);

    // True when the rows go into the open vocabulary, false for a new one.
    bool addToOpenVocabulary() const;

    // How many rows the table shows.
    static constexpr int kShownRows = 100;

private:
    void optionsChanged();
    void fillColumnChoices();
    void refresh();
    void targetChanged();
    void addAnkiFieldChoices(class QVBoxLayout* layout);
    void ankiFieldsChanged();

    ImportPreview& m_preview;
    QComboBox* m_separator = nullptr;
    QComboBox* m_encoding = nullptr;
    QCheckBox* m_header = nullptr;
    QComboBox* m_english = nullptr;
    QComboBox* m_translation = nullptr;
    QComboBox* m_lesson = nullptr;
    QComboBox* m_critical = nullptr;
    QSpinBox* m_defaultLesson = nullptr;
    QLabel* m_summary = nullptr;
    QTableWidget* m_rows = nullptr;
    QListWidget* m_refused = nullptr;
    QListWidget* m_duplicates = nullptr;
    QCheckBox* m_includeDuplicates = nullptr;
    QRadioButton* m_addToOpen = nullptr;
    QRadioButton* m_startNew = nullptr;
    QPushButton* m_import = nullptr;
    QVector<VocabularyEntry> m_existing;
    // An Anki package: per note type (its index), the boxes that choose its fields; none for a
    // type without notes or with gaps.
    QVector<QComboBox*> m_ankiEnglish;
    QVector<QComboBox*> m_ankiTranslation;
    QLabel* m_decks = nullptr;
    bool m_filling = false;
};
