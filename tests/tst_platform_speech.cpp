#include "platform/espeakspeech.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Set in a copy of this program that is to start with no voice data.
const char* const NoVoiceData = "QUARVELO_TEST_NO_VOICE_DATA";

AudioOutputFinder noOutput(int* asked) {
    return [asked] {
        ++*asked;
        return QAudioDevice();
    };
}

double rms(const QVector<qint16>& samples) {
    double sum = 0;
    for (qint16 s : samples)
        sum += double(s) * s;
    return samples.isEmpty() ? 0 : std::sqrt(sum / samples.size()) / 32768.0;
}

} // namespace

class TestPlatformSpeech : public QObject {
    Q_OBJECT

private slots:
    // The voice data is loaded once per process, so a voice without data is tried in a copy of
    // this program that runs only this test.
    void failsWithoutVoiceData() {
        if (qEnvironmentVariableIsSet(NoVoiceData)) {
            int asked = 0;
            EspeakSpeech speech(noOutput(&asked), qEnvironmentVariable(NoVoiceData));
            QElapsedTimer clock;
            clock.start();
            int rate = -1;
            QVERIFY(speech.Synthesise("good morning", &rate).isEmpty());
            QCOMPARE(rate, 0);
            QVERIFY(!speech.SpeakText("good morning"));
            QVERIFY(!speech.SpeakText("good morning"));
            QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
            return;
        }
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(NoVoiceData, empty.path());
        copy.setProcessEnvironment(env);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(), {"failsWithoutVoiceData"});
        QVERIFY(copy.waitForFinished(30000));
        const QByteArray output = copy.readAll();
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                 output.constData());
    }

    void synthesisesGoodMorning() {
        int asked = 0;
        EspeakSpeech speech(noOutput(&asked));
        int rate = 0;
        const QVector<qint16> samples = speech.Synthesise("good morning", &rate);
        QVERIFY2(rate >= 8000 && rate <= 48000, qPrintable(QString::number(rate)));
        const double seconds = double(samples.size()) / rate;
        QVERIFY2(seconds >= 0.4 && seconds <= 3.0, qPrintable(QString::number(seconds)));
        QVERIFY2(rms(samples) > 0.02, qPrintable(QString::number(rms(samples))));
        QCOMPARE(asked, 0); // synthesis needs no output

        // The voice is kept, and each call gets its own samples, not those of the one before
        // (the voice's intonation varies a little from one call to the next).
        int again = 0;
        const qsizetype repeated = speech.Synthesise("good morning", &again).size();
        QCOMPARE(again, rate);
        QVERIFY2(std::abs(repeated - samples.size()) < samples.size() / 10,
                 qPrintable(QString::number(repeated)));
        const QVector<qint16> longer =
            EspeakSpeech(noOutput(&asked)).Synthesise("good morning, and a very good night", &rate);
        QVERIFY(longer.size() > samples.size() * 3 / 2);
    }

    void saysNothingForEmptyText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QString("  \t ");
    }
    void saysNothingForEmptyText() {
        QFETCH(QString, text);
        int asked = 0;
        EspeakSpeech speech(noOutput(&asked));
        int rate = 0;
        QVERIFY(speech.Synthesise(text, &rate).isEmpty());
        QVERIFY(rate > 0);
    }

    void failsAtOnceWithoutAudioOutput_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("word") << QString("good morning");
        QTest::newRow("empty") << QString();
    }
    void failsAtOnceWithoutAudioOutput() {
        QFETCH(QString, text);
        int asked = 0;
        EspeakSpeech speech(noOutput(&asked));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!speech.SpeakText(text));
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(asked, 1);
    }

    // Speaks through the real output when asked to (QUARVELO_AUDIO_TESTS=1): the call must last
    // about as long as the words, and no more than half a second past them.
    void waitsForTheWordsOnRealOutput() {
        if (qEnvironmentVariableIntValue("QUARVELO_AUDIO_TESTS") != 1)
            QSKIP("plays sound; set QUARVELO_AUDIO_TESTS=1 to run it");
        if (DefaultAudioOutput().isNull())
            QSKIP("no audio output");
        EspeakSpeech speech;
        int rate = 0;
        const qsizetype samples = speech.Synthesise("good morning", &rate).size();
        QVERIFY(rate > 0);
        const qint64 lengthMs = samples * 1000LL / rate;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(speech.SpeakText("good morning"));
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= lengthMs && took <= lengthMs + 600, qPrintable(QString::number(took)));
    }
};

QTEST_MAIN(TestPlatformSpeech)
#include "tst_platform_speech.moc"
