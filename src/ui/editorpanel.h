#pragma once

#include "core/entrycheck.h"

#include <QObject>

class PanelShell;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QUndoStack;
class QWidget;

// The vocabulary editor: the work area under the list (four fields, five buttons, a status
// text), the instructions frame, the clicks on the lists' entries and the changes that can be
// undone.
class EditorPanel : public QObject {
    Q_OBJECT
public:
    EditorPanel(PanelShell& shell, QWidget* area);

    // "Aggiorna vocaboli" / "Chiudi aggiornamento": opens the editor, or closes it.
    void Command();

    QFrame* frameAggiorna() const { return m_frame; }
    QPushButton* command1() const { return m_frameOk; }
    QLabel* label5() const { return m_label5; }
    QLabel* label2() const { return m_label2; }
    QLineEdit* field(const QString& name) const;        // LEZ, CRI, INGL, ITAL
    QPushButton* workButton(const QString& name) const; // Ccan, Cmod, Cadd, Cpul, Ccome
    QUndoStack* undoStack() const { return m_undo; }
    int nOld = 0; // position of the entry in the work area; 0 = none

    // Shows or hides the four fields and the buttons of the work area.
    void showWorkArea(bool show);
    // Empties the four fields.
    void clearFields();
    // Places the work area at the bottom of the client area (pixels, toolbar included);
    // the widgets sit in an area that starts `areaTop` pixels below the client's top.
    void layoutWorkArea(int clientHeight, int areaTop);

    // A click (or Enter) on an entry of the main list: brings it into the work area, or in
    // the listening list says it. On the critical list it always says it.
    void ListaVociClicked(const QModelIndex& index);
    void ListaCriClicked(const QModelIndex& index);

    // The five buttons.
    void DeleteClicked();
    void ModifyClicked();
    void AddClicked();
    // "Pulisci work area"; also what a sort does to the work area.
    void ClearWorkArea();
    void InstructionsClicked();

    // One stored change back or forward; the stack is forgotten when another vocabulary
    // comes in.
    void Undo();
    void Redo();
    void forgetHistory();

signals:
    // The list of changes that can be undone or redone moved.
    void historyChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fieldKeyPressed(QLineEdit* field, int key);
    void screenTabOrder();
    bool isHistoryKey(const QKeyEvent* key) const;
    void selectEntry(int position);
    void speak(const QModelIndex& index, const QString& failure);
    void showStatus(const QString& text);
    void showCount();
    void changeStored();
    bool checkFields(EntryCheck& check);
    bool addEntry();
    // True, after saying so, when the list already holds as many entries as it can.
    bool refusedAsFull();
    bool modifyEntry();
    void afterHistoryStep();
    void setButtons(bool del, bool mod, bool add);

    PanelShell& m_shell;
    QFrame* m_frame = nullptr;
    QPushButton* m_frameOk = nullptr;
    QLabel* m_label5 = nullptr;
    QLineEdit* m_lez = nullptr;
    QLineEdit* m_cri = nullptr;
    QLineEdit* m_ingl = nullptr;
    QLineEdit* m_ital = nullptr;
    QPushButton* m_ccan = nullptr;
    QPushButton* m_cmod = nullptr;
    QPushButton* m_cadd = nullptr;
    QPushButton* m_cpul = nullptr;
    QPushButton* m_ccome = nullptr;
    QLabel* m_label2 = nullptr;
    QUndoStack* m_undo = nullptr;
};
