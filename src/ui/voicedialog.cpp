/*
 * Lets the user pick a voice and a speed, try them, and keep or undo the result. A choice is
 * applied to the shared Speech object as soon as it is tried, not only on OK, so the constructor
 * remembers the one in force before. tryVoice() and accept() both go through take(), which deals
 * with a voice that does not load; accept() then stores the choice in the settings, while reject()
 * puts the first one back. ApplySaved() brings the stored choice into use without the dialog.
 */
#include "ui/voicedialog.h"

#include "platform/dialogs.h"
#include "platform/voicecatalogue.h"
#include "ui/programsettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Saved() and Save() share these two keys; if one is renamed, the value stored under the old name
// is no longer read.
const QString kVoiceKey = QStringLiteral("voce/nome");
const QString kSpeedKey = QStringLiteral("voce/velocita");

QString titleOf(const QString& voice) {
    const VoiceInfo* info = VoiceInfo::find(voice);
    // A name the catalogue does not know is shown as it stands.
    return info ? info->title : voice;
}

// Tells that `asked` could not be loaded and what speaks instead.
void tellFallback(Dialogs& dialogs, const QString& asked) {
    dialogs.Message(QStringLiteral("La voce «%1» non si può caricare: si usa «%2».")
                        .arg(titleOf(asked), VoiceInfo::defaultVoice().title),
                    QStringLiteral("Voce"), Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

} // namespace

VoiceDialog::VoiceDialog(Speech& speech, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_speech(speech), m_dialogs(dialogs), m_before(speech.Choice()) {
    setObjectName(QStringLiteral("VoiceDialog"));
    setWindowTitle(QStringLiteral("Voce"));

    m_voices = new QComboBox(this);
    m_voices->setObjectName(QStringLiteral("voices"));
    for (const VoiceInfo& v : VoiceInfo::all())
        m_voices->addItem(v.title, v.name);
    // findData() gives -1 for a voice not in the list, and max() turns that into 0, the first
    // entry.
    m_voices->setCurrentIndex(std::max(0, m_voices->findData(m_before.voice)));
    m_voices->setAccessibleName(QStringLiteral("Voce"));

    m_speed = new QSpinBox(this);
    m_speed->setObjectName(QStringLiteral("speed"));
    m_speed->setRange(MinSpeedPercent, MaxSpeedPercent);
    m_speed->setSingleStep(10);
    m_speed->setSuffix(QStringLiteral(" %"));
    // The box clamps a speed outside its range, so selected() can differ from m_before before
    // anything is touched.
    m_speed->setValue(m_before.speedPercent);
    m_speed->setAccessibleName(QStringLiteral("Velocità"));

    m_try = new QPushButton(QStringLiteral("Prova"), this);
    m_try->setObjectName(QStringLiteral("tryVoice"));
    // Push buttons in a dialog are auto-default, so without this Enter could press "Prova" instead
    // of OK.
    m_try->setAutoDefault(false);
    connect(m_try, &QPushButton::clicked, this, &VoiceDialog::tryVoice);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Voce:"), m_voices);
    form->addRow(QStringLiteral("V&elocità:"), m_speed);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_try, QDialogButtonBox::ActionRole);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &VoiceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &VoiceDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_voices->setFocus();
}

VoiceChoice VoiceDialog::selected() const {
    return {m_voices->currentData().toString(), m_speed->value()};
}

// Both callers ignore the result and go on with whatever m_speech holds afterwards.
bool VoiceDialog::take(const VoiceChoice& choice) {
    if (m_speech.Choose(choice))
        return true;
    tellFallback(m_dialogs, choice.voice);
    // The list shows what speaks now, so that "Prova" and OK do not ask again.
    m_voices->setCurrentIndex(std::max(0, m_voices->findData(m_speech.Choice().voice)));
    return false;
}

void VoiceDialog::tryVoice() {
    // With an unchanged selection nothing is chosen again, and a repeated "Prova" only speaks.
    if (m_speech.Choice() != selected())
        take(selected());
    if (!m_speech.SpeakText(sampleText()))
        m_dialogs.Message(QStringLiteral("Qualche malfunzionamento ..."),
                          QStringLiteral("Attenzione"), Dialogs::Icon::Error, Dialogs::Buttons::Ok);
}

void VoiceDialog::accept() {
    if (m_speech.Choice() != selected())
        take(selected());
    // Stores what m_speech really uses, which after a failed load is not what was asked for.
    Save(m_speech.Choice());
    QDialog::accept();
}

void VoiceDialog::reject() {
    // What "Prova" took is given back.
    if (m_speech.Choice() != m_before)
        m_speech.Choose(m_before);
    QDialog::reject();
}

VoiceChoice VoiceDialog::Saved() {
    const ProgramSettings s;
    return {s.value(kVoiceKey, VoiceInfo::defaultVoice().name).toString(),
            s.value(kSpeedKey, 100).toInt()};
}

void VoiceDialog::Save(const VoiceChoice& choice) {
    ProgramSettings s;
    s.setValue(kVoiceKey, choice.voice);
    s.setValue(kSpeedKey, choice.speedPercent);
}

void VoiceDialog::ApplySaved(Speech& speech, Dialogs& dialogs) {
    const VoiceChoice saved = Saved();
    if (speech.Choose(saved))
        return;
    tellFallback(dialogs, saved.voice);
    // The replacement overwrites the stored choice, so that the next call does not try the failed
    // voice and show the message again.
    Save(speech.Choice());
}
