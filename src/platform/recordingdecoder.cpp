/*
 * Turns a recording held in memory into 16-bit mono samples at its own rate. DecodeRecording reads
 * the file and hands its bytes to DecodeRecordingBytes, which lets libsndfile pull them through
 * the callbacks on Memory, checks the header, then decodes and mixes block by block. Failures
 * leave through fail, which sets the reason when the caller wants one and returns an empty
 * PcmAudio.
 */
#include "platform/recordingdecoder.h"

#include <QFile>
#include <sndfile.h>
#include <vector>

namespace {
// A word, or a sentence of a phrase book, is said in seconds: two minutes is a wrong file.
constexpr sf_count_t kMaxSeconds = 120;
constexpr qint64 kMaxFileBytes = 32 << 20;

// libsndfile reads from memory through these.
struct Memory {
    // A reference, so the byte array must outlive the open SNDFILE.
    const QByteArray& bytes;
    sf_count_t pos = 0;
};
sf_count_t length(void* data) {
    return static_cast<Memory*>(data)->bytes.size();
}
sf_count_t seek(sf_count_t offset, int whence, void* data) {
    auto* m = static_cast<Memory*>(data);
    const sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? length(data) : 0;
    const sf_count_t to = base + offset;
    // The end itself is a valid place: in 100 bytes, SEEK_END with -10 gives 90 and with 0 gives
    // 100, where read returns 0. A refused seek leaves pos alone.
    if (to < 0 || to > length(data))
        return -1;
    return m->pos = to;
}
sf_count_t read(void* out, sf_count_t count, void* data) {
    auto* m = static_cast<Memory*>(data);
    const sf_count_t n = std::min(count, length(data) - m->pos);
    if (n <= 0)
        return 0;
    memcpy(out, m->bytes.constData() + m->pos, size_t(n));
    m->pos += n;
    return n;
}
sf_count_t write(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t tell(void* data) {
    return static_cast<Memory*>(data)->pos;
}

PcmAudio fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return {};
}
} // namespace

PcmAudio DecodeRecordingBytes(const QByteArray& bytes, QString* error) {
    Memory memory{bytes};
    SF_VIRTUAL_IO io{length, seek, read, write, tell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file)
        return fail(error, QStringLiteral("la registrazione non è un MP3, un OGG o un WAV "
                                          "leggibile."));
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 4000 ||
        info.samplerate > 192000 || info.frames > kMaxSeconds * info.samplerate) {
        sf_close(file);
        return fail(error, QStringLiteral("la registrazione è troppo lunga o di un formato "
                                          "che non si suona."));
    }
    // Mixed down to one channel as it comes: the words are spoken by one voice.
    std::vector<short> frames(size_t(4096 * info.channels));
    QByteArray data;
    // The header's frame count was checked above; this bounds what is really decoded. At 44100 Hz
    // it is 5,292,000 frames, passed by less than one block.
    const sf_count_t limit = kMaxSeconds * info.samplerate;
    sf_count_t total = 0;
    sf_count_t got;
    while ((got = sf_readf_short(file, frames.data(), 4096)) > 0 && total < limit) {
        for (sf_count_t f = 0; f < got; ++f) {
            // Eight 16-bit channels sum to at most 262,144 in size, so an int holds it and the
            // mean fits a short again.
            int sum = 0;
            for (int c = 0; c < info.channels; ++c)
                sum += frames[size_t(f * info.channels + c)];
            const short mono = short(sum / info.channels);
            data.append(reinterpret_cast<const char*>(&mono), sizeof mono);
        }
        total += got;
    }
    sf_close(file);
    if (data.isEmpty())
        return fail(error, QStringLiteral("la registrazione è vuota."));
    PcmAudio audio;
    audio.format.setSampleRate(info.samplerate);
    audio.format.setChannelCount(1);
    audio.format.setSampleFormat(QAudioFormat::Int16);
    audio.data = std::move(data);
    return audio;
}

PcmAudio DecodeRecording(const QString& path, QString* error) {
    QFile file(path);
    // The size is tested before readAll, so a file above 32 MiB is not loaded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return fail(error, QStringLiteral("la registrazione %1 non si legge.").arg(path));
    return DecodeRecordingBytes(file.readAll(), error);
}
