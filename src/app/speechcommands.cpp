#include "app/speechcommands.h"

#include "app/terminal.h"
#include "core/engwriter.h"
#include "platform/voicecatalogue.h"
#include "platform/voicespeech.h"
#include "platform/wavfile.h"

#include <QFileInfo>

namespace {

// Why the audio must not go to `out`, or empty. Audio put in place of a vocabulary, its log or
// its memory would be the end of them: only a file named .wav is written, and through a link
// only one whose file is named so too. (A hard link is no danger: the new file takes the
// name's place, and the other name keeps the file it had.)
QString refusalOf(const QString& out) {
    const auto isWavName = [](const QString& name) {
        return name.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive);
    };
    if (!isWavName(out))
        return QStringLiteral("il file di uscita deve finire con .wav: %1").arg(out);
    QFileInfo target(out);
    for (int depth = 0; depth < 128 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    if (target.isSymLink())
        return QStringLiteral("%1 è una catena di collegamenti senza fine: non scritto").arg(out);
    if (!isWavName(target.fileName()))
        return QStringLiteral("%1 è un collegamento a %2, che non è un file .wav: non scritto")
            .arg(out, target.filePath());
    return {};
}

// Speech to a file needs no output; one that says there is none keeps a missing sound card
// from being looked for.
PcmOutput noOutput() {
    return {[] { return false; }, [](const PcmAudio&) { return false; }};
}

QString voiceNames() {
    QStringList names;
    for (const VoiceInfo& v : VoiceInfo::all())
        names << v.name;
    return names.join(QStringLiteral(", "));
}

} // namespace

int RunVoicesCommand(const QStringList&) {
    VoiceSpeech speech(noOutput());
    QString listing;
    for (const VoiceInfo& v : VoiceInfo::all()) {
        listing += v.name + QLatin1Char('\t') + v.title;
        // Loading the voice is the test of whether it is available, so listing tries every voice
        // in turn. A default voice that fails to load is marked only as unavailable, since that
        // case is asked first.
        if (!speech.Choose({v.name, 100}))
            listing += QStringLiteral("\t(non disponibile)");
        else if (v.name == VoiceInfo::defaultVoice().name)
            listing += QStringLiteral("\t(predefinita)");
        listing += QLatin1Char('\n');
    }
    WriteBytes(stdout, listing.toUtf8());
    return AllDone;
}

int RunSpeakCommand(const QStringList& values) {
    const QString& text = values.at(0);
    const QString voice = values.at(1).isEmpty() ? VoiceInfo::defaultVoice().name : values.at(1);
    const QString& out = values.at(3);
    if (const QString refusal = refusalOf(out); !refusal.isEmpty()) {
        PrintError(QStringLiteral("quarvelo: ") + refusal);
        return NothingDone;
    }

    int speed = 100;
    if (!values.at(2).isEmpty()) {
        bool ok = false;
        speed = values.at(2).toInt(&ok);
        if (!ok || speed < MinSpeedPercent || speed > MaxSpeedPercent) {
            PrintError(QStringLiteral("quarvelo: velocità non valida: %1 (da %2 a %3)")
                           .arg(values.at(2))
                           .arg(MinSpeedPercent)
                           .arg(MaxSpeedPercent));
            return NothingDone;
        }
    }
    if (!VoiceInfo::find(voice)) {
        PrintError(
            QStringLiteral("quarvelo: voce sconosciuta: %1 (voci: %2)").arg(voice, voiceNames()));
        return NothingDone;
    }
    if (text.trimmed().isEmpty()) {
        PrintError(QStringLiteral("quarvelo: nessun testo da dire"));
        return NothingDone;
    }

    VoiceSpeech speech(noOutput());
    if (!speech.Choose({voice, speed})) {
        PrintError(QStringLiteral("quarvelo: la voce %1 non si può caricare").arg(voice));
        return NothingDone;
    }
    const PcmAudio audio = speech.Synthesise(text);
    if (!audio.isValid()) {
        PrintError(QStringLiteral("quarvelo: la voce %1 non ha detto nulla").arg(voice));
        return NothingDone;
    }
    QString reason;
    if (!WriteWholeFile(out, EncodeWav(audio), reason)) {
        PrintError(QStringLiteral("quarvelo: %1 non scritto: %2").arg(out, reason));
        return NothingDone;
    }
    return AllDone;
}
