// --voices and --speak run as a student would run them, with neither a display nor a sound
// device: the audio written, what is reported and the exit status.

#include "platform/voicecatalogue.h"
#include "platform/wavfile.h"
#include "support/fixtures.h"
#include "support/programrun.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {
// Nowhere to play: the file must not need it.
TextRun runSpeaking(const QStringList& arguments) {
    // The PulseAudio client library reads PULSE_SERVER; a socket path that does not exist leaves
    // it no server to connect to, even on a machine with sound.
    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
    return AsText(runProgram(arguments, env));
}

// Root mean square of 16-bit samples as a share of full scale. Samples 16384 and -16384 give a
// mean square of 16384 squared, so 0.5. No samples give 0, not a division by zero. The bytes are
// read as qint16 whatever the format says, so check that it is Int16 first.
double rmsOf(const PcmAudio& audio) {
    const auto* s = reinterpret_cast<const qint16*>(audio.data.constData());
    const qsizetype n = audio.data.size() / 2;
    // The sum is a double because two squares at full scale already go past a 32-bit int.
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) / 32768.0 : 0;
}
} // namespace

class TstCommandLineSpeech : public QObject {
    Q_OBJECT
private:
    // One folder for the whole class: rows that write word.wav or name refused.wav share the same
    // path. Tests that make links use a folder of their own.
    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void listsTheVoices() {
        const TextRun run = runSpeaking({"--voices"});
        QCOMPARE(run.exitCode, 0);
        // The output ends its last line too, and without SkipEmptyParts the empty piece after that
        // newline would count as one more voice.
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), VoiceInfo::all().size());
        // Fields are parted by tabs. The order is part of what is tested: the default voice,
        // marked as such, comes first and en-us sixth.
        QCOMPARE(lines[0], QStringLiteral("kal16\tKal (americano, 16 kHz)\t(predefinita)"));
        QCOMPARE(lines[5], QStringLiteral("en-us\teSpeak inglese americano"));
        QVERIFY(run.err.isEmpty());
    }

    void speaksToAWaveFile_data() {
        QTest::addColumn<QStringList>("options");
        // Rows come from the catalogue itself, so a voice added there is tested with no change
        // here.
        for (const VoiceInfo& v : VoiceInfo::all())
            QTest::newRow(qPrintable(v.name)) << QStringList{"--voice", v.name};
        // No --voice here, so the program picks the voice; 60 lies within the accepted 50 to 150.
        QTest::newRow("default voice, slower") << QStringList{"--speed", "60"};
    }
    void speaksToAWaveFile() {
        QFETCH(QStringList, options);
        const QString out = at(QStringLiteral("word.wav"));
        // Written afresh for each row, so the audio of the row before cannot pass for this one's
        // if the program writes nothing.
        QVERIFY(writeFile(out, "an older file is replaced"));
        const TextRun run = runSpeaking(QStringList{"--speak", "good morning"} + options +
                                        QStringList{"--wav", out});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        const std::optional<PcmAudio> audio = ParseWav(readFile(out));
        QVERIFY(audio);
        QCOMPARE(audio->format.sampleRate(), 16000);
        QCOMPARE(audio->format.channelCount(), 1);
        QCOMPARE(audio->format.sampleFormat(), QAudioFormat::Int16);
        // Microseconds to seconds. At 16000 mono samples of 2 bytes, a second is 32000 bytes, so
        // the limits below mean roughly 12800 to 96000 bytes of audio.
        const double seconds = audio->durationUs() / 1e6;
        QVERIFY2(seconds > 0.4 && seconds < 3.0, qPrintable(QString::number(seconds)));
        // A silent file would pass the checks on format and length. The floor of 0.02 is about 655
        // out of 32768.
        QVERIFY2(rmsOf(*audio) > 0.02, qPrintable(QString::number(rmsOf(*audio))));
    }

    void refusesWhatItCannotDo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason"); // how stderr begins
        const QString out = at(QStringLiteral("refused.wav"));
        QTest::newRow("unknown voice")
            << QStringList{"--speak", "dog", "--voice", "dave", "--wav", out}
            << "quarvelo: voce sconosciuta: dave (voci: kal16, rms, awb, slt, en-gb, en-us)";
        QTest::newRow("speed too low")
            << QStringList{"--speak", "dog", "--speed", "10", "--wav", out}
            << "quarvelo: velocità non valida: 10 (da 50 a 150)";
        // The word is reported as typed, without the range that a number outside it gets.
        QTest::newRow("speed not a number")
            << QStringList{"--speak", "dog", "--speed", "fast", "--wav", out}
            << "quarvelo: velocità non valida: fast";
        QTest::newRow("nothing to say")
            << QStringList{"--speak", " ", "--wav", out} << "quarvelo: nessun testo da dire";
        // The expected text runs on past the newline, so this row also proves that the usage
        // follows the reason.
        QTest::newRow("no file named")
            << QStringList{"--speak", "dog"} << "quarvelo: --speak vuole --wav USCITA.wav\nUso:";
        QTest::newRow("two files") << QStringList{"--speak", "dog", "--wav", out, "--wav", out}
                                   << "quarvelo: --wav una volta sola\nUso:";
        QTest::newRow("voice without speak")
            << QStringList{"--voices", "--voice", "rms"} << "quarvelo: --voice va solo con --speak";
        // Audio written over a vocabulary, its log or its memory would be the end of them.
        QTest::newRow("not a WAV name")
            << QStringList{"--speak", "dog", "--wav", at("refused.eng")}
            << "quarvelo: il file di uscita deve finire con .wav: " + at("refused.eng");
        QTest::newRow("folder missing")
            << QStringList{"--speak", "dog", "--wav", at("no/such/folder.wav")}
            << "quarvelo: " + at("no/such/folder.wav") + " non scritto: ";
    }
    void refusesWhatItCannotDo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        const TextRun run = runSpeaking(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(reason), qPrintable(run.err));
        // Looked for after every row, so no refusal may leave even an empty file behind.
        QVERIFY(!QFile::exists(at(QStringLiteral("refused.wav"))));
        QVERIFY(!QFile::exists(at(QStringLiteral("refused.eng"))));
    }

    // Through a link the file written is the one it leads to: never a vocabulary or its files.
    void neverWritesOverAnotherFile_data() {
        // A chain of names parted by ">": each is what the link before it leads to, and the last
        // is the real file.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link to a vocabulary") << "verbi.eng"
                                              << "è un collegamento a ";
        QTest::newRow("link to its log") << "verbi.log"
                                         << "che non è un file .wav";
        // The first step ends in .wav, so a check that follows only one link would let this
        // through.
        QTest::newRow("link to a link to the memory") << "altro.wav>verbi.ripasso"
                                                      << "che non è un file .wav";
    }
    void neverWritesOverAnotherFile() {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString out = dir.filePath("parla.wav");
        const QByteArray bytes = "@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n";
        const QStringList chain = target.split('>');
        const QString written = dir.filePath(chain.last());
        QVERIFY(writeFile(written, bytes));
        QString from = out;
        // Each pass links the previous name to the next: parla.wav to altro.wav, then altro.wav to
        // verbi.ripasso. A symbolic link may be made before its target exists, as altro.wav is
        // here.
        for (const QString& name : chain) {
            QVERIFY(QFile::link(dir.filePath(name), from));
            from = dir.filePath(name);
        }
        const TextRun run = runSpeaking({"--speak", "hi", "--wav", out});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QCOMPARE(readFile(written), bytes);
    }
    void writesThroughALinkToAWaveFile() {
        QTemporaryDir dir;
        const QString real = dir.filePath("suoni/cane.wav"), link = dir.filePath("cane.wav");
        QVERIFY(QDir().mkpath(dir.filePath("suoni")));
        // The folder exists but the file does not, so the first run has to create it through a
        // dangling link.
        QVERIFY(QFile::link(real, link));
        const TextRun run = runSpeaking({"--speak", "dog", "--wav", link});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(readFile(real).startsWith("RIFF"));
        // Saving by renaming a new file over the link's own name would turn the link into a plain
        // file.
        QVERIFY(QFileInfo(link).isSymLink());
        // Audio already there is replaced by the new.
        QCOMPARE(runSpeaking({"--speak", "cat", "--wav", link}).exitCode, 0);
    }

    void helpNamesTheModes() {
        const TextRun run = runSpeaking({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("  quarvelo --voices\n"));
        QVERIFY(run.out.contains(
            "  quarvelo --speak TESTO [--voice NOME] [--speed S] --wav USCITA.wav\n"));
    }
};

// The class is defined in a .cpp file, so its moc output has to be included at the end, after the
// class.
QTEST_MAIN(TstCommandLineSpeech)
#include "tst_commandline_speech.moc"
