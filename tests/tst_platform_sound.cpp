/*
 * Checks the sound code from the bytes of a wave file to playback. Small helpers build wave files
 * field by field, so ParseWav and EncodeWav are measured against bytes that neither of them
 * produced. The QtSound tests then follow a name to a path, the path to samples, and the samples
 * to an output. Lookup depends on the current folder, so each test runs inside a shared temporary
 * folder that is emptied afterwards. Playback is mostly tested with a finder that reports no
 * device; real sound is played only on request.
 */
#include "platform/pcmplayback.h"
#include "platform/qtsound.h"
#include "platform/wavfile.h"

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

// Wave fields are little-endian, so the bytes are laid down explicitly rather than copied in the
// host's order.
QByteArray le16(quint16 v) {
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v) {
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

// The size field holds the length without padding, while an odd body is followed by one zero byte
// to keep the next chunk on an even offset. "INFOx" is stored with size 5 but takes 8 + 6 = 14
// bytes.
QByteArray chunk(const QByteArray& id, const QByteArray& body) {
    QByteArray c = id + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

// Builds the 16-byte basic format. Block size and byte rate are derived from the other values: 2
// channels of 16 bits at 44100 give a block of 4 bytes and 176400 bytes a second. Nothing is
// validated, so the rejection tests can also build impossible formats.
QByteArray fmtBody(quint16 tag, int channels, int rate, int bits) {
    const int align = channels * bits / 8;
    return le16(tag) + le16(quint16(channels)) + le32(quint32(rate)) + le32(quint32(rate * align)) +
           le16(quint16(align)) + le16(quint16(bits));
}

// The extensible header, with the real encoding in its sub-format.
QByteArray extensibleFmtBody(quint16 realTag, int channels, int rate, int bits) {
    // The length must be given, since the literal contains zero bytes and would otherwise end at
    // the first one. Together with the two bytes of realTag these 14 make the 16-byte sub-format
    // identifier.
    const QByteArray guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // 22 is the number of bytes after that field: 2 for the valid bits, 4 for the channel mask, 2
    // for the real tag and 14 for the tail. The whole body is 16 + 2 + 22 = 40 bytes.
    return fmtBody(0xFFFE, channels, rate, bits) + le16(22) + le16(quint16(bits)) + le32(0) +
           le16(realTag) + guidTail;
}

// The outer size counts the four bytes of "WAVE" and the chunks, but not the eight bytes before
// them.
QByteArray riff(const QByteArray& chunks) {
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// With the 16-byte format the samples start at offset 12 + 8 + 16 + 8 = 44.
QByteArray wav(quint16 tag, int channels, int rate, int bits, const QByteArray& samples) {
    return riff(chunk("fmt ", fmtBody(tag, channels, rate, bits)) + chunk("data", samples));
}

// A file that cannot be opened gives an empty array, which ParseWav must reject, so a missing
// resource shows up as a failed parse.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the data as 16-bit samples whatever the format says, so the caller must check for Int16
// first. Dividing by 32768 puts the result between 0 and 1, with -32768 giving exactly 1.
double peakOf(const PcmAudio& audio) {
    const auto* s = reinterpret_cast<const qint16*>(audio.data.constData());
    double peak = 0;
    for (qsizetype i = 0; i < audio.data.size() / 2; ++i)
        peak = std::max(peak, std::abs(double(s[i])) / 32768.0);
    return peak;
}

// Stands in for a machine without audio output: it returns a null device and counts how often it
// was asked. The counter is held by pointer and must outlive the finder.
AudioOutputFinder noOutput(int* asked) {
    return [asked] {
        ++*asked;
        return QAudioDevice();
    };
}

} // namespace

class TestPlatformSound : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run, so a sound left behind by one row would change which file
    // the next row finds.
    QTemporaryDir folder_;
    QString startFolder_;

private slots:
    // Qt Test calls this before every test function and data row, and cleanup() after it.
    void init() {
        startFolder_ = QDir::currentPath();
        QVERIFY(folder_.isValid());
        QVERIFY(QDir::setCurrent(folder_.path()));
    }
    void cleanup() {
        // Leaves the folder before emptying it. Doing this first also restores the current folder
        // when a removal below fails and returns early.
        QDir::setCurrent(startFolder_);
        for (const QString& name :
             QDir(folder_.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY(QFileInfo(folder_.filePath(name)).isDir()
                        ? QDir(folder_.filePath(name)).removeRecursively()
                        : QFile::remove(folder_.filePath(name)));
    }

    void readsBundledSounds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        QTest::newRow("wrong key") << "alert.wav" << 150 << 300;
        QTest::newRow("exit") << "clap.wav" << 1000 << 1500;
    }
    void readsBundledSounds() {
        QFETCH(QString, name);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        QCOMPARE(QtSound::SoundPath(name), ":/sounds/" + name);
        const std::optional<PcmAudio> audio = ParseWav(readAll(":/sounds/" + name));
        QVERIFY(audio);
        QCOMPARE(audio->format.sampleFormat(), QAudioFormat::Int16);
        QCOMPARE(audio->format.channelCount(), 1);
        QCOMPARE(audio->format.sampleRate(), 22050);
        // Durations are in microseconds and the limits in milliseconds.
        QVERIFY2(audio->durationUs() >= minMs * 1000 && audio->durationUs() <= maxMs * 1000,
                 qPrintable(QString::number(audio->durationUs())));
        // Guards against a file of the right length that is silent or nearly so.
        QVERIFY(peakOf(*audio) > 0.3);
        // The temporary folder is empty here, so LoadSound has to take the bundled file.
        QCOMPARE(QtSound::LoadSound(name).data, audio->data);
    }

    void parsesPcmVariants_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("sampleFormat");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QByteArray>("samples");

        // The samples 1, 32767, -32768 and -2, covering both ends of the range. The explicit
        // length keeps the zero bytes.
        const QByteArray four16("\x01\x00\xFF\x7F\x00\x80\xFE\xFF", 8);
        QTest::newRow("16-bit mono")
            << wav(1, 1, 22050, 16, four16) << int(QAudioFormat::Int16) << 1 << 22050 << four16;
        QTest::newRow("16-bit stereo")
            << wav(1, 2, 44100, 16, four16) << int(QAudioFormat::Int16) << 2 << 44100 << four16;
        // Three bytes force a padding byte in the file, which must not turn up among the samples.
        const QByteArray three8("\x80\x00\xFF", 3);
        QTest::newRow("8-bit, odd size")
            << wav(1, 1, 8000, 8, three8) << int(QAudioFormat::UInt8) << 1 << 8000 << three8;
        // Each sample gains a zero low byte, which keeps its sign and relative level: 01 02 03
        // becomes 00 01 02 03, and FF FF FF (-1) becomes 00 FF FF FF (-256 of the 32-bit range).
        QTest::newRow("24-bit widened")
            << wav(1, 1, 48000, 24, QByteArray("\x01\x02\x03\xFF\xFF\xFF", 6))
            << int(QAudioFormat::Int32) << 1 << 48000
            << QByteArray("\x00\x01\x02\x03\x00\xFF\xFF\xFF", 8);
        QTest::newRow("32-bit float")
            << wav(3, 1, 16000, 32, QByteArray("\x00\x00\x80\x3F", 4)) << int(QAudioFormat::Float)
            << 1 << 16000 << QByteArray("\x00\x00\x80\x3F", 4);
        QTest::newRow("extensible")
            << riff(chunk("fmt ", extensibleFmtBody(1, 2, 48000, 16)) + chunk("data", four16))
            << int(QAudioFormat::Int16) << 2 << 48000 << four16;
        // LIST has 5 bytes and fact has 3, so a reader that forgets the padding looks for the next
        // header one byte too early.
        QTest::newRow("other chunks, odd sizes padded")
            << riff(chunk("LIST", "INFOx") + chunk("fmt ", fmtBody(1, 1, 22050, 16)) +
                    chunk("fact", "abc") + chunk("data", four16) + chunk("LIST", "tail"))
            << int(QAudioFormat::Int16) << 1 << 22050 << four16;
        // Of the 8 sample bytes 5 remain, though the data chunk still claims 8. A stereo 16-bit
        // frame takes 4 bytes, so one frame is kept and the odd byte dropped.
        QTest::newRow("samples cut short keep whole frames")
            << wav(1, 2, 22050, 16, four16).chopped(3) << int(QAudioFormat::Int16) << 2 << 22050
            << four16.first(4);
    }
    void parsesPcmVariants() {
        QFETCH(QByteArray, file);
        QFETCH(int, sampleFormat);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(QByteArray, samples);
        const std::optional<PcmAudio> audio = ParseWav(file);
        QVERIFY(audio);
        QCOMPARE(int(audio->format.sampleFormat()), sampleFormat);
        QCOMPARE(audio->format.channelCount(), channels);
        QCOMPARE(audio->format.sampleRate(), rate);
        QCOMPARE(audio->data, samples);
    }

    // The writer's file is byte for byte the one a plain header gives, and reads back as it was.
    void writesWaveFilesThatReadBack_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("sampleFormat");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("samples");
        const QByteArray four16("\x01\x00\xFF\x7F\x00\x80\xFE\xFF", 8);
        QTest::newRow("16-bit mono, 16 kHz")
            << 1 << int(QAudioFormat::Int16) << 1 << 16000 << 16 << four16;
        QTest::newRow("16-bit stereo")
            << 1 << int(QAudioFormat::Int16) << 2 << 44100 << 16 << four16;
        QTest::newRow("8-bit, odd size padded")
            << 1 << int(QAudioFormat::UInt8) << 1 << 8000 << 8 << QByteArray("\x80\x00\xFF", 3);
        QTest::newRow("32-bit float") << 3 << int(QAudioFormat::Float) << 1 << 16000 << 32
                                      << QByteArray("\x00\x00\x80\x3F", 4);
    }
    // Comparing with the independently built file comes first: a round trip alone would pass if
    // writer and reader shared the same mistake.
    void writesWaveFilesThatReadBack() {
        QFETCH(int, tag);
        QFETCH(int, sampleFormat);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(int, bits);
        QFETCH(QByteArray, samples);
        PcmAudio audio;
        audio.format.setSampleFormat(QAudioFormat::SampleFormat(sampleFormat));
        audio.format.setChannelCount(channels);
        audio.format.setSampleRate(rate);
        audio.data = samples;
        const QByteArray file = EncodeWav(audio);
        QCOMPARE(file, wav(quint16(tag), channels, rate, bits, samples));
        const std::optional<PcmAudio> back = ParseWav(file);
        QVERIFY(back);
        QCOMPARE(back->format, audio.format);
        QCOMPARE(back->data, samples);
    }

    void writesNothingForNoAudio() { QVERIFY(EncodeWav(PcmAudio()).isEmpty()); }

    void rejectsBrokenFiles_data() {
        QTest::addColumn<QByteArray>("file");
        const QByteArray alert = readAll(":/sounds/alert.wav");
        // first() below needs at least as many bytes as it is asked for, and the longest cut is
        // 44.
        QVERIFY(alert.size() > 44);
        const QByteArray pcm("\x01\x00\x02\x00", 4);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("this is not a wave file at all, just text");
        for (int cut : {4, 11, 12, 19, 30, 40, 44})
            QTest::addRow("cut at %d", cut) << alert.first(cut);
        // Bytes 8 to 11 name the form type. The replacement works on a copy, so alert stays
        // intact.
        QTest::newRow("not WAVE") << QByteArray(alert).replace(8, 4, "AVI ");
        QTest::newRow("no fmt") << riff(chunk("data", pcm));
        QTest::newRow("data before fmt")
            << riff(chunk("data", pcm) + chunk("fmt ", fmtBody(1, 1, 22050, 16)));
        QTest::newRow("no data") << riff(chunk("fmt ", fmtBody(1, 1, 22050, 16)));
        QTest::newRow("empty data") << wav(1, 1, 22050, 16, {});
        QTest::newRow("ADPCM") << wav(2, 1, 22050, 4, pcm);
        QTest::newRow("MP3") << wav(0x55, 1, 22050, 16, pcm);
        // Eight bytes make one whole frame, so the refusal must come from the sample size and not
        // from missing data.
        QTest::newRow("64-bit float") << wav(3, 1, 22050, 64, pcm + pcm);
        QTest::newRow("12-bit") << wav(1, 1, 22050, 12, pcm);
        QTest::newRow("no channels") << wav(1, 0, 22050, 16, pcm);
        QTest::newRow("rate 0") << wav(1, 1, 0, 16, pcm);
        // The block size sits at offset 12 of the format body and says 7 where mono 16-bit needs
        // 2. The 28 data bytes divide evenly by both, so only the contradiction itself can give
        // the file away.
        QTest::newRow("block size lies")
            << riff(chunk("fmt ", QByteArray(fmtBody(1, 1, 22050, 16)).replace(12, 2, le16(7))) +
                    chunk("data", QByteArray(28, 1)));
        // Fourteen bytes stop just before the bits per sample.
        QTest::newRow("short fmt")
            << riff(chunk("fmt ", fmtBody(1, 1, 22050, 16).first(14)) + chunk("data", pcm));
        // Thirty of the 40 bytes include the real tag at offset 24 but cut off the rest of its
        // identifier.
        QTest::newRow("short extensible") << riff(
            chunk("fmt ", extensibleFmtBody(1, 1, 22050, 16).first(30)) + chunk("data", pcm));
        // The claimed size runs far past the end of the file. Added to an offset in 32 bits it
        // would wrap round, 20 + 0xFFFFFFFF giving 19, and seem to fit.
        QTest::newRow("huge chunk size")
            << riff("fmt " + le32(0xFFFFFFFF) + fmtBody(1, 1, 8000, 16));
    }
    void rejectsBrokenFiles() {
        QFETCH(QByteArray, file);
        QVERIFY(!ParseWav(file));
    }

    void looksInCurrentFolderFirst_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("localFile");
        QTest::addColumn<QString>("expected"); // "local" for the file of the current folder
        QTest::newRow("bundled alert") << "alert.wav"
                                       << ""
                                       << ":/sounds/alert.wav";
        QTest::newRow("bundled clap") << "clap.wav"
                                      << ""
                                      << ":/sounds/clap.wav";
        QTest::newRow("local alert") << "alert.wav"
                                     << "alert.wav"
                                     << "local";
        QTest::newRow("local clap") << "clap.wav"
                                    << "clap.wav"
                                    << "local";
        QTest::newRow("other local file") << "ding.wav"
                                          << "ding.wav"
                                          << "local";
        // A name that is neither in the current folder nor bundled falls back to the alert.
        QTest::newRow("unknown name") << "ding.wav"
                                      << ""
                                      << ":/sounds/alert.wav";
        QTest::newRow("empty name") << ""
                                    << ""
                                    << ":/sounds/alert.wav";
        // A local file replaces only the sound of its own name.
        QTest::newRow("other file beside it") << "clap.wav"
                                              << "alert.wav"
                                              << ":/sounds/clap.wav";
    }
    void looksInCurrentFolderFirst() {
        QFETCH(QString, name);
        QFETCH(QString, localFile);
        QFETCH(QString, expected);
        if (!localFile.isEmpty()) {
            QFile file(localFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(wav(1, 1, 8000, 16, QByteArray(200, 1)));
        }
        const QString want =
            expected == "local" ? QDir(folder_.path()).absoluteFilePath(name) : expected;
        QCOMPARE(QtSound::SoundPath(name), want);
    }

    // A folder may exist under the wanted name; only a real file may take the place of the bundled
    // sound.
    void ignoresFolderNamedLikeSound() {
        QVERIFY(QDir(folder_.path()).mkdir("clap.wav"));
        QCOMPARE(QtSound::SoundPath("clap.wav"), QString(":/sounds/clap.wav"));
    }

    void playsLocalFileOrFallsBackToBundled_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("playsLocal");
        QTest::newRow("playable") << wav(1, 1, 8000, 16, QByteArray(400, 7)) << true;
        QTest::newRow("garbage") << QByteArray("not a sound") << false;
        QTest::newRow("unsupported") << wav(0x55, 1, 8000, 16, QByteArray(400, 7)) << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }
    // Finding a local file is not enough: if it cannot be parsed, the bundled sound of the same
    // name is used, here the clap and not the alert.
    void playsLocalFileOrFallsBackToBundled() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, playsLocal);
        const QByteArray bundled = ParseWav(readAll(":/sounds/clap.wav"))->data;
        QFile file("clap.wav");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // Closing flushes the buffered bytes, so LoadSound, which opens the file by name, sees
        // them all.
        file.close();
        const PcmAudio audio = QtSound::LoadSound("clap.wav");
        QVERIFY(audio.isValid());
        QCOMPARE(audio.data, playsLocal ? QByteArray(400, 7) : bundled);
    }

    // The clap is more than a second long: returning well before that shows nothing waited.
    void returnsAtOnceWithoutAudioOutput() {
        int asked = 0;
        QtSound sound(noOutput(&asked));
        QElapsedTimer clock;
        clock.start();
        sound.PlaySoundFile("clap.wav");
        sound.PlaySoundFile("alert.wav");
        sound.StartSoundFile("clap.wav");
        for (int i = 0; i < 10; ++i)
            sound.SystemBeep();
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
        // Two played files, one started file and ten beeps: every call asks for the output once,
        // even after earlier ones found none.
        QCOMPARE(asked, 13);
        QVERIFY(!PlayPcmAndWait(QAudioDevice(), QtSound::LoadSound("clap.wav")));
    }

    // The ten beeps of a completed word are ten, with silence between them, not one long tone.
    void beepsInARowAreHeardOneByOne() {
        const PcmAudio ten = QtSound::BeepTrain(10);
        QVERIFY(ten.isValid());
        const auto* samples = reinterpret_cast<const qint16*>(ten.data.constData());
        const int n = int(ten.data.size() / 2);
        // framesForDuration() takes microseconds.
        const int quietRun = ten.format.framesForDuration(20000); // 20 ms of silence
        // Starting with a full run of silence lets the very first loud sample count as a tone.
        int tones = 0, quiet = quietRun;
        for (int i = 0; i < n; ++i) {
            // A tone's wave passes through zero again and again, so single quiet samples do not
            // end it. Only a quiet stretch of at least 20 ms makes the next loud sample count as a
            // new tone.
            if (std::abs(samples[i]) > 100) {
                if (quiet >= quietRun)
                    ++tones;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        QCOMPARE(tones, 10);
        QVERIFY(ten.durationUs() < 1500000); // over before the next second's beep
        // A single beep lasts 60 ms.
        QCOMPARE(QtSound::BeepTrain(1).durationUs(), 60000);
    }

    // Plays through the real output when asked to (QUARVELO_AUDIO_TESTS=1): the call must last
    // about as long as the sound, not return early nor hang.
    void waitsForTheSoundOnRealOutput() {
        if (qEnvironmentVariableIntValue("QUARVELO_AUDIO_TESTS") != 1)
            QSKIP("plays sound; set QUARVELO_AUDIO_TESTS=1 to run it");
        if (DefaultAudioOutput().isNull())
            QSKIP("no audio output");
        QtSound sound;
        const qint64 lengthMs = QtSound::LoadSound("clap.wav").durationUs() / 1000;
        QElapsedTimer clock;
        clock.start();
        sound.PlaySoundFile("clap.wav");
        const qint64 took = clock.elapsed();
        // The lower limit catches a return before the sound has ended; the extra 600 ms leave room
        // for the device to start and finish.
        QVERIFY2(took >= lengthMs && took <= lengthMs + 600, qPrintable(QString::number(took)));
        clock.restart();
        sound.SystemBeep();
        // Unlike PlaySoundFile, the beep must not hold up its caller.
        QVERIFY(clock.elapsed() < 100);
        // Keeps sound alive and events running for a while, so the beep can be heard before the
        // object is destroyed.
        QTest::qWait(300);
    }
};

QTEST_MAIN(TestPlatformSound)
#include "tst_platform_sound.moc"
