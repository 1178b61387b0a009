/*
 * Checks that recordings decode to 16-bit mono PCM and that a recorded word is played in place of
 * the synthetic voice. The decoding tests write their own tones with libsndfile into a temporary
 * folder and read them back, so no sound files are needed beside the program. The playing test
 * joins a fake voice, a word-to-path lookup and an output that stores what it receives, then looks
 * at which of the two got each word.
 */
#include "platform/recordedspeech.h"
#include "platform/recordingdecoder.h"
#include "support/fakes.h"
#include "support/fixtures.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <sndfile.h>

namespace {
// Half a second of a tone, written by libsndfile in the format asked; false when this
// libsndfile cannot write it.
bool writeTone(const QString& path, int format, int rate, int channels) {
    SF_INFO info{};
    // For writing, libsndfile takes rate, channels and format from this struct, so they must be
    // set before sf_open.
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Samples of all channels lie interleaved: 44100 Hz stereo gives 22050 frames, 44100 shorts.
    std::vector<short> frames(size_t(rate / 2 * channels));
    // The integer division gives the frame number, so samples 0 and 1 of a stereo file are both
    // frame 0 and the two channels carry the same tone.
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = short(8000 * std::sin(double(i / channels) * 2 * M_PI * 440 / rate));
    // The count is in frames, not shorts, hence no factor for the channels.
    sf_writef_short(file, frames.data(), rate / 2);
    sf_close(file);
    return true;
}
} // namespace

class RecordingsTest : public QObject {
    Q_OBJECT

private slots:
    void decodesEveryFormat_data();
    void decodesEveryFormat();
    void refusesWhatIsNoRecording();
    void playsTheRecordingInsteadOfTheVoice();
};

void RecordingsTest::decodesEveryFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addRow("wav stereo") << "a.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 44100 << 2;
    QTest::addRow("ogg") << "a.ogg" << (SF_FORMAT_OGG | SF_FORMAT_VORBIS) << 22050 << 1;
    QTest::addRow("mp3") << "a.mp3" << (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) << 24000 << 1;
}

void RecordingsTest::decodesEveryFormat() {
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!writeTone(path, format, rate, channels))
        QSKIP("this libsndfile cannot write the format to test its reading");
    QString error;
    const PcmAudio audio = DecodeRecording(path, &error);
    QVERIFY2(audio.isValid(), qPrintable(error));
    // One channel is expected even from the stereo row: decoding mixes down but keeps the file's
    // rate.
    QCOMPARE(audio.format.channelCount(), 1);
    QCOMPARE(audio.format.sampleRate(), rate);
    QCOMPARE(audio.format.sampleFormat(), QAudioFormat::Int16);
    // Half a second, give or take an encoder's padding.
    QVERIFY2(std::abs(audio.durationUs() - 500000) < 80000,
             qPrintable(QString::number(audio.durationUs())));
}

void RecordingsTest::refusesWhatIsNoRecording() {
    QString error;
    QVERIFY(!DecodeRecordingBytes("ID3 but nothing more", &error).isValid());
    QVERIFY(error.startsWith(QStringLiteral("la registrazione non è un MP3")));
    QVERIFY(!DecodeRecording("/nonexistent/x.wav", &error).isValid());
}

void RecordingsTest::playsTheRecordingInsteadOfTheVoice() {
    QTemporaryDir dir;
    QVERIFY(writeTone(dir.filePath("dog.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1));
    // This file exists, so the lookup succeeds for "cat" and only the decoding fails.
    QVERIFY(writeFile(dir.filePath("cat.wav"), "RIFF broken"));
    FakeSpeech voice;
    QVector<PcmAudio> played;
    // Captured by reference below, so clearing it later makes the same output report no device.
    bool device = true;
    PcmOutput output{[&] { return device; },
                     [&](const PcmAudio& a) {
                         played << a;
                         return true;
                     }};
    RecordedSpeech speech(
        voice,
        [&](const QString& text) {
            return text == "dog" || text == "cat" ? dir.filePath(text + ".wav") : QString();
        },
        output);
    QVERIFY(speech.SpeakText("dog"));
    QVERIFY(speech.SpeakTextAtPace("dog", SlowReplayPace));
    QCOMPARE(played.size(), 2);
    QCOMPARE(played[0].data.size(), 16000); // half a second of 16-bit samples at 16 kHz
    QVERIFY(voice.spoken.isEmpty());
    // No recording, or one that does not decode: the voice.
    QVERIFY(speech.SpeakText("horse"));
    QVERIFY(speech.SpeakTextAtPace("cat", 0.6));
    QCOMPARE(voice.spoken, (QStringList{"horse", "cat"}));
    QCOMPARE(voice.paces.last(), 0.6);
    // Without a device the recording fails at once, as the voice would.
    device = false;
    QVERIFY(!speech.SpeakText("dog"));
    // Still the two from before: the refused word never reached the output.
    QCOMPARE(played.size(), 2);
    // The voice's choice is the voice's.
    QVERIFY(speech.Choose({"rms", 80}));
    QCOMPARE(voice.choice, (VoiceChoice{"rms", 80}));
}

QTEST_GUILESS_MAIN(RecordingsTest)
#include "tst_platform_recordings.moc"
