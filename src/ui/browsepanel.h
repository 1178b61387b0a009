#pragma once

#include "core/vocabularylist.h"

#include <QLocale>
#include <QObject>
#include <QVector>

class PanelShell;
class HistoryModel;
class QTableView;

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
    // Gives the history's columns the width of the list.
    void SizeHistoryColumns(int width);
    // Each header and every date and time the log can hold whole, in the table's fonts (the
    // italics of unwritten lines too); the room left goes mostly to the lessons, whose long
    // lists keep their tooltips. Where the width is too small for that the columns keep their
    // needs and the table scrolls sideways.
    static QVector<int> HistoryColumnWidths(const QTableView* table, int width,
                                            const QLocale& locale = QLocale::system());

private:
    void showListWithCounts();
    void hideListWithCounts();

    PanelShell& m_shell;
    VocabularyList m_criticalList;
    HistoryModel* m_historyModel = nullptr;
};
