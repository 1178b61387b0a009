/*
 * Turns the bytes of a RIFF wave file into samples with a Qt audio format, and back again. Reading
 * walks the chunks in file order, remembers the format chunk and returns at the first data chunk,
 * so the format has to come before the samples. The header fields are first read raw and are
 * matched to a Qt format only when the samples are reached.
 */
#include "platform/wavfile.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint16 FormatPcm = 1;
constexpr quint16 FormatFloat = 3;
constexpr quint16 FormatExtensible = 0xFFFE;

struct WaveFormat {
    quint16 tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

quint16 u16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

// Reads the fixed 16-byte part of the format chunk; the caller guarantees that size bytes are
// present at p.
std::optional<WaveFormat> readFormat(const char* p, qint64 size) {
    if (size < 16)
        return std::nullopt;
    WaveFormat f;
    f.tag = u16(p);
    f.channels = u16(p + 2);
    // Capped so that the conversion to int cannot turn negative; a rate that high is refused later
    // by audioFormatFor.
    f.sampleRate = int(std::min<quint32>(u32(p + 4), 1u << 30));
    f.blockAlign = u16(p + 12);
    f.bits = u16(p + 14);
    // The extensible header names the real encoding in the first two bytes of its sub-format.
    if (f.tag == FormatExtensible) {
        // The 16-byte sub-format starts at offset 24, so a full extensible header takes 40 bytes.
        if (size < 40)
            return std::nullopt;
        f.tag = u16(p + 24);
    }
    return f;
}

std::optional<QAudioFormat> audioFormatFor(const WaveFormat& f) {
    QAudioFormat::SampleFormat sample = QAudioFormat::Unknown;
    if (f.tag == FormatPcm && f.bits == 8)
        sample = QAudioFormat::UInt8;
    else if (f.tag == FormatPcm && f.bits == 16)
        sample = QAudioFormat::Int16;
    else if (f.tag == FormatPcm && (f.bits == 24 || f.bits == 32))
        sample = QAudioFormat::Int32;
    else if (f.tag == FormatFloat && f.bits == 32)
        sample = QAudioFormat::Float;
    // The block size must agree with the other fields: 24-bit stereo needs 2 * 24 / 8 = 6. This
    // also keeps it above zero, which ParseWav relies on when it divides by it.
    if (sample == QAudioFormat::Unknown || f.channels < 1 || f.channels > 8 ||
        f.sampleRate < 1000 || f.sampleRate > 384000 || f.blockAlign != f.channels * f.bits / 8)
        return std::nullopt;
    QAudioFormat format;
    format.setSampleFormat(sample);
    format.setChannelCount(f.channels);
    format.setSampleRate(f.sampleRate);
    return format;
}

// 24-bit samples, little-endian, become the top three bytes of 32-bit ones.
QByteArray widen24(const char* p, qint64 samples) {
    QByteArray out(samples * 4, Qt::Uninitialized);
    char* q = out.data();
    // The low byte is zero, which scales by 256 and keeps the loudness: bytes 56 34 12 become 00
    // 56 34 12, or 0x12345600.
    for (qint64 i = 0; i < samples; ++i, p += 3, q += 4) {
        q[0] = 0;
        q[1] = p[0];
        q[2] = p[1];
        q[3] = p[2];
    }
    return out;
}

} // namespace

std::optional<PcmAudio> ParseWav(const QByteArray& bytes) {
    const char* base = bytes.constData();
    const qint64 size = bytes.size();
    // The size test comes first because first() and sliced() need the bytes to be there.
    if (size < 12 || bytes.first(4) != "RIFF" || bytes.sliced(8, 4) != "WAVE")
        return std::nullopt;

    std::optional<WaveFormat> wave;
    qint64 at = 12;
    while (at + 8 <= size) {
        const QByteArray id = bytes.sliced(at, 4);
        // Held in 64 bits, so that adding even the largest 32-bit size to an offset cannot
        // overflow.
        const qint64 chunkSize = u32(base + at + 4);
        const qint64 body = at + 8;
        const qint64 available = std::min(chunkSize, size - body);
        if (id == "fmt ") {
            // Unlike samples, a format chunk that is cut short is of no use.
            if (available < chunkSize)
                return std::nullopt;
            wave = readFormat(base + body, chunkSize);
            if (!wave)
                return std::nullopt;
        } else if (id == "data") {
            if (!wave)
                return std::nullopt;
            const std::optional<QAudioFormat> format = audioFormatFor(*wave);
            if (!format)
                return std::nullopt;
            // Rounds down to whole frames: 10 bytes at 4 bytes a frame give 2 frames, and the last
            // 2 bytes are left out.
            const qint64 frames = available / wave->blockAlign;
            if (frames == 0)
                return std::nullopt;
            PcmAudio audio;
            audio.format = *format;
            if (wave->bits == 24)
                audio.data = widen24(base + body, frames * wave->channels);
            else
                audio.data = bytes.sliced(body, frames * wave->blockAlign);
            return audio;
        }
        // Chunks start on even offsets.
        at = body + chunkSize + (chunkSize & 1);
    }
    // The chunks ran out before any samples were found.
    return std::nullopt;
}

QByteArray EncodeWav(const PcmAudio& audio) {
    if (!audio.isValid())
        return {};
    const QAudioFormat& f = audio.format;
    const quint16 tag = f.sampleFormat() == QAudioFormat::Float ? FormatFloat : FormatPcm;
    const qint64 frames = audio.data.size() / f.bytesPerFrame();
    // A partial frame at the end is dropped, so the data size written is a multiple of the frame
    // size.
    const QByteArray samples = audio.data.first(frames * f.bytesPerFrame());

    QByteArray out;
    out.reserve(44 + samples.size());
    const auto put16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    const auto put32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    out.append("RIFF");
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
    // then the samples and their padding. Five bytes of samples give 36 + 5 + 1 = 42.
    put32(quint32(36 + samples.size() + (samples.size() & 1)));
    out.append("WAVEfmt ");
    put32(16);
    put16(tag);
    put16(quint16(f.channelCount()));
    put32(quint32(f.sampleRate()));
    put32(quint32(f.sampleRate() * f.bytesPerFrame()));
    put16(quint16(f.bytesPerFrame()));
    put16(quint16(f.bytesPerSample() * 8));
    out.append("data");
    // The padding byte is left out of this size, though the RIFF size above includes it.
    put32(quint32(samples.size()));
    out.append(samples);
    if (samples.size() & 1)
        out.append('\0'); // chunks end on even offsets
    return out;
}
