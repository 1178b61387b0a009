#pragma once

#include "ui/services.h"

#include <QString>
#include <array>

class QAction;
class QCheckBox;
class QLabel;
class QTableView;
class QWidget;
class TestLog;
class VocabularyList;
class WordMemory;

// What a panel of the main window needs from it: the shared state, the menu items and
// toolbar buttons to enable or press, the lists and their labels, the services and the few
// steps every panel shares. The main window implements it; a panel knows nothing more of it.
class PanelShell {
public:
    enum PanelState {
        NoPanel = 0,
        Opening = 1,
        Saving = 2,
        History = 3,
        Reading = 4,
        Listening = 5,
        Editor = 6,
        Options = 7,
        TestToMine = 8,
        TestToEnglish = 9,
        TestListening = 10,
        Rules = 11,
        CountryApplied = 12,
    };

    // The state the panels share with the main window.
    int panelState = NoPanel;
    std::array<int, 21> lessonState = {}; // per lesson: 0 no entries, 1 entries, 2 chosen
    int lessonClickLive = 0;              // the lesson boxes act on a click only while 1

    virtual VocabularyList& vocabulary() = 0;
    virtual Services& services() = 0;
    // The history of tests beside the vocabulary file.
    virtual TestLog& testLog() = 0;
    // What the program remembers of each word, known by its texts.
    virtual WordMemory& wordMemory() = 0;

    // Menu items by object name ("menuSalva"), toolbar buttons by 1-based index.
    virtual QAction* menu(const QString& name) const = 0;
    virtual QAction* button(int index) const = 0;
    virtual void setButtonPressed(int index, bool pressed) = 0;
    virtual void setMenuEnabled(const QString& name, bool enabled) = 0;
    // "Salva" on the menu and on the toolbar: the one mark of unsaved work.
    virtual void setSaveEnabled(bool enabled) = 0;

    // The tables, their title and counts, the critical-only box and the background.
    virtual QTableView* listaVoci() const = 0;
    virtual QTableView* listaCri() const = 0;
    virtual QTableView* laStoria() const = 0;
    virtual QLabel* label0() const = 0;
    virtual QLabel* label1() const = 0;
    virtual QLabel* label8() const = 0;
    virtual QCheckBox* chkCri() const = 0;
    virtual QWidget* sfondo() const = 0;

    // What every panel command does first: close another open panel, hide the small frames.
    virtual void beginPanelCommand(int ownState) = 0;
    virtual void LayoutMainWindow() = 0;
    // The total of entries, its right edge where the list's width ends.
    virtual void placeTotalLabel() = 0;
    // Makes the window larger, 100 twips at a time, until a frame fits.
    virtual void growToFit(QWidget* frame) = 0;

    // Lessons and the selection of test words, which follow the vocabulary and the options.
    virtual void TallyLessons() = 0;
    virtual void PrepareSelection() = 0;
    virtual int testOrder() const = 0;
    virtual int candidateCount() const = 0;
    // The critical keys of the whole vocabulary, as the lists show their number.
    virtual void rebuildCriticalKeys() = 0;
    virtual int criticalKeyCount() const = 0;

protected:
    ~PanelShell() = default;
};
