#include "platform/voicecatalogue.h"

const QList<VoiceInfo>& VoiceInfo::all() {
    // Kal is the default: of the offline voices it is the one a recogniser understood best for
    // the time it takes, and it answers in under a millisecond per word.
    static const QList<VoiceInfo> voices = {
        {QStringLiteral("kal16"), QStringLiteral("Kal (americano, 16 kHz)"), Engine::Flite,
         QStringLiteral("kal16")},
        {QStringLiteral("rms"), QStringLiteral("Rms (americano, voce maschile)"), Engine::Flite,
         QStringLiteral("rms")},
        {QStringLiteral("awb"), QStringLiteral("Awb (scozzese)"), Engine::Flite,
         QStringLiteral("awb")},
        {QStringLiteral("slt"), QStringLiteral("Slt (americana, voce femminile)"), Engine::Flite,
         QStringLiteral("slt")},
        {QStringLiteral("en-gb"), QStringLiteral("eSpeak inglese britannico"), Engine::Espeak,
         QStringLiteral("en")},
        {QStringLiteral("en-us"), QStringLiteral("eSpeak inglese americano"), Engine::Espeak,
         QStringLiteral("en-us")},
    };
    return voices;
}

const VoiceInfo* VoiceInfo::find(const QString& name) {
    for (const VoiceInfo& v : all())
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

const VoiceInfo& VoiceInfo::defaultVoice() {
    return all().constFirst();
}
