#include "platform/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Zero crossings of the filter on each side, at the lower of the two rates: enough for a
// steep edge at speech frequencies, few enough to take well under a millisecond per word.
constexpr double ZeroCrossings = 12;
// The edge of the band kept, as a share of the lower rate's half: a little below, so that the
// window's own slope is past before the limit.
constexpr double Band = 0.94;

double windowedSinc(double x, double cutoff, double halfWidth) {
    if (std::abs(x) >= halfWidth)
        return 0;
    const double px = std::numbers::pi * cutoff * x;
    const double sinc = px == 0 ? 1.0 : std::sin(px) / px;
    const double hann = 0.5 + 0.5 * std::cos(std::numbers::pi * x / halfWidth);
    return cutoff * sinc * hann;
}

} // namespace

PcmAudio ResampleMono16(const PcmAudio& audio, int sampleRate) {
    const QAudioFormat& from = audio.format;
    if (sampleRate <= 0 || from.sampleRate() == sampleRate ||
        from.sampleFormat() != QAudioFormat::Int16 || from.channelCount() != 1)
        return audio;

    const auto* in = reinterpret_cast<const qint16*>(audio.data.constData());
    const qsizetype inCount = audio.data.size() / qsizetype(sizeof(qint16));
    const double step = double(from.sampleRate()) / sampleRate; // input samples per output one
    const double cutoff = Band * std::min(1.0, 1.0 / step);
    const double halfWidth = ZeroCrossings / cutoff;
    const qsizetype outCount = qsizetype(std::floor(double(inCount) / step));

    PcmAudio out;
    out.format = from;
    out.format.setSampleRate(sampleRate);
    out.data.resize(outCount * qsizetype(sizeof(qint16)));
    auto* o = reinterpret_cast<qint16*>(out.data.data());
    for (qsizetype n = 0; n < outCount; ++n) {
        const double t = double(n) * step;
        const qsizetype first = std::max<qsizetype>(0, qsizetype(std::ceil(t - halfWidth)));
        const qsizetype last =
            std::min<qsizetype>(inCount - 1, qsizetype(std::floor(t + halfWidth)));
        double sum = 0;
        for (qsizetype i = first; i <= last; ++i)
            sum += in[i] * windowedSinc(double(i) - t, cutoff, halfWidth);
        o[n] = qint16(std::clamp(std::lround(sum), -32768L, 32767L));
    }
    return out;
}
