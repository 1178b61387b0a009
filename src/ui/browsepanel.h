#pragma once

#include "core/vocabularylist.h"

#include <QObject>

class Form1;
class QStandardItemModel;

// The ways of looking at the vocabulary and the results in the main window: the reading and
// listening lists with their critical-only view, and the history of tests.
class BrowsePanel : public QObject {
    Q_OBJECT
public:
    explicit BrowsePanel(Form1& shell);

    VocabularyList& criticalList() { return m_criticalList; }
    QStandardItemModel* historyModel() const { return m_historyModel; }

    void ReadingCommand();
    void ListeningCommand();
    void CriticalOnlyClicked();
    void HistoryCommand();

private:
    void showListWithCounts();
    void hideListWithCounts();
    void fillHistory();

    Form1& m_shell;
    VocabularyList m_criticalList;
    QStandardItemModel* m_historyModel = nullptr;
};
