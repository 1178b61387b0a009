#include "platform/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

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
    // Output sample n lies at n * up / down input samples; its fraction repeats every `down`
    // samples, so the filter is worked out once per fraction instead of once per tap.
    const qint64 common = std::gcd(from.sampleRate(), sampleRate);
    const qint64 up = from.sampleRate() / common;
    const qint64 down = sampleRate / common;
    const double step = double(up) / double(down);
    const double cutoff = Band * std::min(1.0, 1.0 / step);
    const double halfWidth = ZeroCrossings / cutoff;
    const int reach = int(std::ceil(halfWidth));
    const int taps = 2 * reach + 1;
    const qsizetype outCount = qsizetype(double(inCount) / step);

    const bool tabled = down <= 4096;
    std::vector<double> table;
    if (tabled) {
        table.resize(size_t(down * taps));
        for (qint64 phase = 0; phase < down; ++phase)
            for (int k = 0; k < taps; ++k)
                table[size_t(phase * taps + k)] = windowedSinc(
                    double(k - reach) - double(phase) / double(down), cutoff, halfWidth);
    }

    PcmAudio out;
    out.format = from;
    out.format.setSampleRate(sampleRate);
    out.data.resize(outCount * qsizetype(sizeof(qint16)));
    auto* o = reinterpret_cast<qint16*>(out.data.data());
    for (qsizetype n = 0; n < outCount; ++n) {
        const qint64 position = qint64(n) * up;
        const qsizetype base = qsizetype(position / down);
        const qint64 phase = position % down;
        const double fraction = double(phase) / double(down);
        double sum = 0;
        for (int k = 0; k < taps; ++k) {
            const qsizetype i = base + k - reach;
            if (i < 0 || i >= inCount)
                continue;
            sum += in[i] * (tabled ? table[size_t(phase * taps + k)]
                                   : windowedSinc(double(k - reach) - fraction, cutoff, halfWidth));
        }
        o[n] = qint16(std::clamp(std::lround(sum), -32768L, 32767L));
    }
    return out;
}
