#pragma once

#include "core/vocabularylist.h"

#include <QObject>

class PanelShell;
class HistoryModel;

// The ways of looking at the vocabulary and the results in the main window: the reading and
// listening lists with their critical-only view, and the history of tests.
class BrowsePanel : public QObject {
    Q_OBJECT
public:
    BrowsePanel(PanelShell& shell, QObject* parent);

    VocabularyList& criticalList() { return m_criticalList; }
    HistoryModel* historyModel() const { return m_historyModel; }

    void ReadingCommand();
    void ListeningCommand();
    void CriticalOnlyClicked();
    void HistoryCommand();
    // Reads the log into the history's rows again, shown or not.
    void ReloadHistory();
    // A long log is still being read for the history.
    bool historyLoading() const;

private:
    void showListWithCounts();
    void hideListWithCounts();

    PanelShell& m_shell;
    VocabularyList m_criticalList;
    HistoryModel* m_historyModel = nullptr;
};
