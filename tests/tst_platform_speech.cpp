#include "platform/flitevoices.h"
#include "platform/loudness.h"
#include "platform/resample.h"
#include "platform/voicecatalogue.h"
#include "platform/voicespeech.h"

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Set in a copy of this program that is to start with no voice data.
const char* const NoVoiceData = "QUARVELO_TEST_NO_VOICE_DATA";

// An output that is not there, counting how often it was asked.
PcmOutput noOutput(int* asked) {
    // The counter is captured by address, so it has to outlive the VoiceSpeech that holds this
    // output.
    return {[asked] {
                ++*asked;
                return false;
            },
            [](const PcmAudio&) { return false; }};
}

// An output that is there and keeps what it was given.
PcmOutput recordingOutput(QList<PcmAudio>* played) {
    return {[] { return true; },
            [played](const PcmAudio& audio) {
                *played << audio;
                return true;
            }};
}

// Reads the bytes as signed 16-bit samples, which holds only for Int16 audio; the pointer lasts no
// longer than the audio's own data.
const qint16* samplesOf(const PcmAudio& audio) {
    return reinterpret_cast<const qint16*>(audio.data.constData());
}

// Two bytes make a sample, and with one channel a sample is also a frame, which seconds() relies
// on.
qsizetype countOf(const PcmAudio& audio) {
    return audio.data.size() / 2;
}

// Loudness as a share of full scale: a sine peaking at 16000 gives 16000 / 1.414 / 32768, about
// 0.35. Audio with no samples gives 0 instead of a division by zero.
double rms(const PcmAudio& audio) {
    double sum = 0;
    for (qsizetype i = 0; i < countOf(audio); ++i)
        sum += double(samplesOf(audio)[i]) * samplesOf(audio)[i];
    return countOf(audio) ? std::sqrt(sum / countOf(audio)) / 32768.0 : 0;
}

// The RMS from the first to the last sample above 2 % of the peak, in dB of full scale: the
// word without the silence around it, measured otherwise than the program measures it.
double wordDecibels(const PcmAudio& audio) {
    const qsizetype n = countOf(audio);
    int peak = 0;
    for (qsizetype i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(int(samplesOf(audio)[i])));
    qsizetype first = 0, last = n - 1;
    while (first < n && std::abs(int(samplesOf(audio)[first])) <= peak / 50)
        ++first;
    while (last > first && std::abs(int(samplesOf(audio)[last])) <= peak / 50)
        --last;
    double sum = 0;
    for (qsizetype i = first; i <= last; ++i)
        sum += double(samplesOf(audio)[i]) * samplesOf(audio)[i];
    return 20 * std::log10(std::sqrt(sum / double(last - first + 1)) / 32768.0);
}

double seconds(const PcmAudio& audio) {
    return audio.format.sampleRate() ? double(countOf(audio)) / audio.format.sampleRate() : 0;
}

PcmAudio sine(double hertz, int rate, double lengthSeconds) {
    PcmAudio audio;
    audio.format.setSampleFormat(QAudioFormat::Int16);
    audio.format.setChannelCount(1);
    audio.format.setSampleRate(rate);
    const qsizetype n = qsizetype(rate * lengthSeconds);
    audio.data.resize(n * 2);
    auto* s = reinterpret_cast<qint16*>(audio.data.data());
    // The product is a double from its first factor on, so dividing by the whole-number rate loses
    // nothing. A peak of 16000 is about half of full scale and leaves a filter room to overshoot.
    for (qsizetype i = 0; i < n; ++i)
        s[i] = qint16(std::lround(16000 * std::sin(2 * std::numbers::pi * hertz * i / rate)));
    return audio;
}

// Rising zero crossings per second: the frequency of a pure tone.
double frequencyOf(const PcmAudio& audio) {
    // The rise at the very start has no negative sample before it and is not counted: half a
    // second of 1 kHz has 499 rises, which reads as 998 Hz, inside the 5 Hz the resampling test
    // allows.
    int rises = 0;
    for (qsizetype i = 1; i < countOf(audio); ++i)
        rises += samplesOf(audio)[i - 1] < 0 && samplesOf(audio)[i] >= 0;
    return rises / seconds(audio);
}

} // namespace

class TestPlatformSpeech : public QObject {
    Q_OBJECT

private slots:
    // The espeak-ng data is loaded once per process, so its voices without data are tried in a
    // copy of this program that runs only this test. Flite's voices are in the program and
    // speak all the same.
    void espeakVoiceWithoutDataFallsBack() {
        if (qEnvironmentVariableIsSet(NoVoiceData)) {
            int asked = 0;
            VoiceSpeech speech(noOutput(&asked), qEnvironmentVariable(NoVoiceData));
            QElapsedTimer clock;
            clock.start();
            // Choose() answers false because the voice asked for could not be had, yet it leaves a
            // usable choice: another voice, with the asked speed of 80 kept.
            QVERIFY(!speech.Choose({"en-us", 80}));
            QCOMPARE(speech.Choice(), (VoiceChoice{"kal16", 80}));
            QVERIFY(speech.Synthesise("good morning").isValid());
            QVERIFY(!speech.SpeakText("good morning"));
            QVERIFY(!speech.Choose({"en-gb", 100}));
            QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
            // Without this return the copy would go on to start a copy of itself.
            return;
        }
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(NoVoiceData, empty.path());
        copy.setProcessEnvironment(env);
        // Error output is joined to the normal output, so that the check below can show all that
        // the copy said.
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(), {"espeakVoiceWithoutDataFallsBack"});
        QVERIFY(copy.waitForFinished(30000));
        const QByteArray output = copy.readAll();
        // A crash shows in the exit status, a failed check in the exit code, which QtTest sets
        // from the number of failures.
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                 output.constData());
    }

    void everyVoiceSaysAWord_data() {
        QTest::addColumn<QString>("voice");
        for (const VoiceInfo& v : VoiceInfo::all())
            QTest::newRow(qPrintable(v.name)) << v.name;
    }
    void everyVoiceSaysAWord() {
        QFETCH(QString, voice);
        int asked = 0;
        VoiceSpeech speech(noOutput(&asked));
        QVERIFY(speech.Choose({voice, 100}));
        QCOMPARE(speech.Choice().voice, voice);
        const PcmAudio audio = speech.Synthesise("good morning");
        QCOMPARE(audio.format.sampleRate(), VoiceSpeech::SampleRate);
        QCOMPARE(audio.format.channelCount(), 1);
        QCOMPARE(audio.format.sampleFormat(), QAudioFormat::Int16);
        QVERIFY2(seconds(audio) >= 0.4 && seconds(audio) <= 3.0,
                 qPrintable(QString::number(seconds(audio))));
        // 0.02 of full scale is about 655 in sample units: audio of the right length but silent
        // fails here.
        QVERIFY2(rms(audio) > 0.02, qPrintable(QString::number(rms(audio))));
        QCOMPARE(asked, 0); // synthesis needs no output

        // Each call gets its own samples, not those of the one before.
        const PcmAudio longer = speech.Synthesise("good morning, and a very good night");
        QVERIFY(countOf(longer) > countOf(audio) * 3 / 2);
    }

    // A student changing voice need not touch the volume: over a few words each voice is
    // within 2 dB of every other, the slower replay too.
    void everyVoiceIsAsLoudAsTheOthers() {
        int asked = 0;
        VoiceSpeech speech(noOutput(&asked));
        QMap<QString, double> level;
        for (const VoiceInfo& v : VoiceInfo::all()) {
            QVERIFY(speech.Choose({v.name, 100}));
            double sum = 0;
            int words = 0;
            for (const char* text : {"good morning", "tortoise", "house", "to begin"})
                for (const double pace : {1.0, SlowReplayPace}) {
                    sum += wordDecibels(speech.Synthesise(QString::fromLatin1(text), pace));
                    ++words;
                }
            level.insert(v.name, sum / words);
        }
        const auto [quietest, loudest] = std::minmax_element(level.cbegin(), level.cend());
        QString levels;
        for (auto it = level.cbegin(); it != level.cend(); ++it)
            levels += QStringLiteral("%1 %2 dB  ").arg(it.key()).arg(*it, 0, 'f', 1);
        QVERIFY2(*loudest - *quietest <= 2.0, qPrintable(levels));
    }

    // The loudness of a quiet sound is raised to the shared level; a sound that would then
    // clip is raised only as far as its peak allows; silence stays silent.
    void loudnessIsBroughtToOneLevel() {
        const PcmAudio quiet = sine(440, VoiceSpeech::SampleRate, 0.5);
        PcmAudio softer = quiet;
        auto* s = reinterpret_cast<qint16*>(softer.data.data());
        for (qsizetype i = 0; i < countOf(softer); ++i)
            s[i] = qint16(s[i] / 20); // about 0.017 of full scale
        QVERIFY(std::abs(SpeechLevel(NormaliseLoudness(softer)) - kSpeechLevel) < 0.002);
        // A sine's peak is 1.41 times its level: 0.9 would clip, so its peak stops at 95 %.
        const PcmAudio raised = NormaliseLoudness(quiet, 0.9);
        int peak = 0;
        for (qsizetype i = 0; i < countOf(raised); ++i)
            peak = std::max(peak, std::abs(int(samplesOf(raised)[i])));
        QVERIFY2(peak <= 31130 && peak > 31000, qPrintable(QString::number(peak)));
        PcmAudio silence = quiet;
        silence.data.fill('\0');
        QCOMPARE(NormaliseLoudness(silence).data, silence.data);
    }

    // Slower is longer, for the chosen speed and for the replay, with either engine.
    void speedStretchesTheWord_data() {
        QTest::addColumn<QString>("voice");
        QTest::newRow("flite") << QString("kal16");
        QTest::newRow("espeak-ng") << QString("en-us");
    }
    void speedStretchesTheWord() {
        QFETCH(QString, voice);
        int asked = 0;
        VoiceSpeech speech(noOutput(&asked));
        QVERIFY(speech.Choose({voice, 100}));
        const double normal = seconds(speech.Synthesise("strawberry"));
        // The pace works on top of the chosen speed, which is 100 here.
        const double replay = seconds(speech.Synthesise("strawberry", SlowReplayPace));
        QVERIFY(speech.Choose({voice, 50}));
        const double slow = seconds(speech.Synthesise("strawberry"));
        QVERIFY(speech.Choose({voice, 150}));
        const double fast = seconds(speech.Synthesise("strawberry"));
        const QString figures =
            QStringLiteral("%1 %2 %3 %4").arg(fast).arg(normal).arg(replay).arg(slow);
        // Exact scaling would give 0.67 of the normal length at speed 150 and twice the length at
        // 50; the bounds of 0.85 and 1.5 accept an engine that scales less than exactly.
        QVERIFY2(fast < normal * 0.85 && replay > normal * 1.3 && slow > normal * 1.5,
                 qPrintable(figures));
    }

    void unknownVoiceFallsBackToDefault_data() {
        QTest::addColumn<QString>("voice");
        QTest::newRow("unknown") << QString("dave");
        QTest::newRow("empty") << QString();
    }
    void unknownVoiceFallsBackToDefault() {
        QFETCH(QString, voice);
        int asked = 0;
        VoiceSpeech speech(noOutput(&asked));
        // A known voice is chosen first, to show that a refused name does not leave the earlier
        // choice standing: the default voice takes over, and the speed goes from 100 to 70 all the
        // same.
        QVERIFY(speech.Choose({"slt", 100}));
        QVERIFY(!speech.Choose({voice, 70}));
        QCOMPARE(speech.Choice(), (VoiceChoice{VoiceInfo::defaultVoice().name, 70}));
        QVERIFY(!FliteVoices::Load(voice));
    }

    void speedIsKeptWithinItsRange() {
        int asked = 0;
        VoiceSpeech speech(noOutput(&asked));
        // Names match whatever their case, and Choice() gives the catalogue's spelling. A speed
        // out of range is moved to the nearest limit, and Choose() still answers true.
        QVERIFY(speech.Choose({"KAL16", 500}));
        QCOMPARE(speech.Choice(), (VoiceChoice{"kal16", MaxSpeedPercent}));
        QVERIFY(speech.Choose({"rms", 0}));
        QCOMPARE(speech.Choice().speedPercent, MinSpeedPercent);
    }

    void saysNothingForEmptyText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QString("  \t ");
    }
    void saysNothingForEmptyText() {
        QFETCH(QString, text);
        QList<PcmAudio> played;
        VoiceSpeech speech(recordingOutput(&played));
        QVERIFY(!speech.Synthesise(text).isValid());
        QVERIFY(speech.SpeakText(text)); // nothing to say, and nothing went wrong
        QVERIFY(played.isEmpty());
    }

    void failsAtOnceWithoutAudioOutput_data() {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("text");
        QTest::newRow("flite word") << QString("rms") << QString("good morning");
        QTest::newRow("espeak word") << QString("en-gb") << QString("good morning");
        // With no output even empty text fails, unlike in saysNothingForEmptyText(), where the
        // output is there.
        QTest::newRow("empty") << QString("kal16") << QString();
    }
    void failsAtOnceWithoutAudioOutput() {
        QFETCH(QString, voice);
        QFETCH(QString, text);
        int asked = 0;
        VoiceSpeech speech(noOutput(&asked));
        QVERIFY(speech.Choose({voice, 100}));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!speech.SpeakText(text));
        QVERIFY(!speech.SpeakTextAtPace(text, SlowReplayPace));
        // The limit covers both calls, so the missing output has to be noticed before any lengthy
        // work.
        QVERIFY2(clock.elapsed() < 20, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(asked, 2);
    }

    void handsTheWordToTheOutput() {
        QList<PcmAudio> played;
        VoiceSpeech speech(recordingOutput(&played));
        QVERIFY(speech.Choose({"en-gb", 100}));
        QVERIFY(speech.SpeakText("good morning"));
        QVERIFY(speech.SpeakTextAtPace("good morning", SlowReplayPace));
        QCOMPARE(played.size(), 2);
        QCOMPARE(played[0].format.sampleRate(), VoiceSpeech::SampleRate);
        QVERIFY(rms(played[0]) > 0.02);
        QVERIFY(countOf(played[1]) > countOf(played[0]) * 13 / 10);
    }

    // Speech keeps its tones and loses what the new rate cannot carry.
    void resamplesWithinTheBand_data() {
        QTest::addColumn<double>("hertz");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("kept");
        // A rate carries tones up to half its value. Going from 22050 to 16000 the limit falls to
        // 8 kHz: 1 kHz passes, while 10 kHz has to be filtered out, or it would come back as a
        // false tone of 6 kHz.
        QTest::newRow("1 kHz, 22050 to 16000") << 1000.0 << 22050 << 16000 << true;
        QTest::newRow("3 kHz, 16000 to 48000") << 3000.0 << 16000 << 48000 << true;
        QTest::newRow("10 kHz, 22050 to 16000") << 10000.0 << 22050 << 16000 << false;
        // Rates with no common step: the filter is worked out for every sample.
        QTest::newRow("1 kHz, 16000 to 44101") << 1000.0 << 16000 << 44101 << true;
    }
    void resamplesWithinTheBand() {
        QFETCH(double, hertz);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, kept);
        const PcmAudio in = sine(hertz, from, 0.5);
        const PcmAudio out = ResampleMono16(in, to);
        QCOMPARE(out.format.sampleRate(), to);
        QVERIFY(std::abs(seconds(out) - seconds(in)) < 0.001);
        if (kept) {
            QVERIFY2(std::abs(rms(out) / rms(in) - 1) < 0.02,
                     qPrintable(QString::number(rms(out) / rms(in))));
            QVERIFY2(std::abs(frequencyOf(out) - hertz) < 5,
                     qPrintable(QString::number(frequencyOf(out))));
        } else {
            QVERIFY2(rms(out) < rms(in) * 0.02, qPrintable(QString::number(rms(out) / rms(in))));
        }
        // Asked for the rate it already has, the audio comes back byte for byte.
        QCOMPARE(ResampleMono16(in, from).data, in.data);
    }

    // Speaks through the real output when asked to (QUARVELO_AUDIO_TESTS=1): the call must last
    // about as long as the words, and no more than half a second past them.
    void waitsForTheWordsOnRealOutput() {
        if (qEnvironmentVariableIntValue("QUARVELO_AUDIO_TESTS") != 1)
            QSKIP("plays sound; set QUARVELO_AUDIO_TESTS=1 to run it");
        if (DefaultAudioOutput().isNull())
            QSKIP("no audio output");
        VoiceSpeech speech;
        // Worked out before the clock starts, so this synthesis is not part of the measured time.
        const qint64 lengthMs = qint64(seconds(speech.Synthesise("good morning")) * 1000);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(speech.SpeakText("good morning"));
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= lengthMs && took <= lengthMs + 600, qPrintable(QString::number(took)));
    }
};

// The main() made here passes the program's arguments to QtTest, which is how the copy started
// above runs a single slot.
QTEST_MAIN(TestPlatformSpeech)
#include "tst_platform_speech.moc"
