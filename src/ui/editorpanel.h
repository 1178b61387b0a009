#pragma once

#include <QObject>

class Form1;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The vocabulary editor: the instructions frame and the work area under the list.
class EditorPanel : public QObject {
    Q_OBJECT
public:
    EditorPanel(Form1& shell, QWidget* area);

    // "Aggiorna vocaboli" / "Chiudi aggiornamento": opens the editor, or closes it.
    void Command();

    QFrame* frameAggiorna() const { return m_frame; }
    QPushButton* command1() const { return m_frameOk; }
    QLineEdit* field(const QString& name) const; // LEZ, CRI, INGL, ITAL
    int nOld = 0;

    // Shows or hides the four fields and the buttons of the work area.
    void showWorkArea(bool show);
    // Empties the four fields.
    void clearFields();
    // Places the work area at the bottom of the client area (pixels, toolbar included);
    // the widgets sit in an area that starts `areaTop` pixels below the client's top.
    void layoutWorkArea(int clientHeight, int areaTop);

private:
    Form1& m_shell;
    QFrame* m_frame = nullptr;
    QPushButton* m_frameOk = nullptr;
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
};
