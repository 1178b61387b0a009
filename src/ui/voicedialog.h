#pragma once

#include "platform/speech.h"

#include <QDialog>

class Dialogs;
class QComboBox;
class QPushButton;
class QSpinBox;

// "Voce…": which voice says the words and how fast. The choice takes effect on OK and is kept
// between runs; "Prova" lets the student hear a voice before choosing it.
class VoiceDialog : public QDialog {
    Q_OBJECT
public:
    VoiceDialog(Speech& speech, Dialogs& dialogs, QWidget* parent = nullptr);

    // The word "Prova" says.
    static QString sampleText() { return QStringLiteral("Good morning"); }

    QComboBox* voices() const { return m_voices; }
    QSpinBox* speed() const { return m_speed; }
    QPushButton* tryButton() const { return m_try; }

    // The selection as it stands in the dialog.
    VoiceChoice selected() const;

    void accept() override;
    void reject() override;

    // The choice of the last run, as saved; the default voice at its own speed when there is
    // none.
    static VoiceChoice Saved();
    static void Save(const VoiceChoice& choice);
    // At start: takes the saved choice; a voice that cannot be loaded is told once and replaced
    // by the default, which is then saved, so the student is not told again at every start.
    static void ApplySaved(Speech& speech, Dialogs& dialogs);

private:
    void tryVoice();
    // Takes the choice; when its voice cannot be loaded, says so once. False then.
    bool take(const VoiceChoice& choice);

    Speech& m_speech;
    Dialogs& m_dialogs;
    VoiceChoice m_before;
    QComboBox* m_voices = nullptr;
    QSpinBox* m_speed = nullptr;
    QPushButton* m_try = nullptr;
};
