/*
 * Measures how loud speech samples are and scales them to a wanted level. NormaliseLoudness relies
 * on SpeechLevel both for the present level and for turning away silence and other formats, which
 * measure as 0.
 */
#include "platform/loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool isMono16(const PcmAudio& audio) {
    return audio.isValid() && audio.format.sampleFormat() == QAudioFormat::Int16 &&
           audio.format.channelCount() == 1;
}

} // namespace

double SpeechLevel(const PcmAudio& audio) {
    if (!isMono16(audio))
        return 0;
    const auto* s = reinterpret_cast<const qint16*>(audio.data.constData());
    const qsizetype n = audio.data.size() / qsizetype(sizeof(qint16));
    // At 16000 Hz a frame is 320 samples; the minimum of 1 keeps the loop advancing at rates below
    // 50.
    const qsizetype frame = std::max(1, audio.format.sampleRate() / 50);
    std::vector<double> energies; // mean square of each frame
    for (qsizetype start = 0; start < n; start += frame) {
        const qsizetype end = std::min(n, start + frame);
        double sum = 0;
        for (qsizetype i = start; i < end; ++i)
            sum += double(s[i]) * s[i];
        energies.push_back(sum / double(end - start));
    }
    const double loudest =
        energies.empty() ? 0 : *std::max_element(energies.begin(), energies.end());
    if (loudest <= 0)
        return 0;
    // 40 dB below the loudest frame, in energy.
    const double floor = loudest * 1e-4;
    double sum = 0;
    int counted = 0;
    for (const double e : energies)
        if (e >= floor) {
            sum += e;
            ++counted;
        }
    // counted is at least 1 here, since the loudest frame passes its own floor.
    return std::sqrt(sum / counted) / 32768.0;
}

PcmAudio NormaliseLoudness(PcmAudio audio, double level) {
    const double now = SpeechLevel(audio);
    if (now <= 0)
        return audio;
    auto* s = reinterpret_cast<qint16*>(audio.data.data());
    const qsizetype n = audio.data.size() / qsizetype(sizeof(qint16));
    int peak = 0;
    for (qsizetype i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    // The smaller gain wins: going from 0.05 to 0.1 asks for 2, but a peak of 20000 allows only
    // about 1.56, so the result then stays below `level`.
    const double gain = std::min(level / now, 0.95 * 32767.0 / std::max(peak, 1));
    for (qsizetype i = 0; i < n; ++i)
        s[i] = qint16(std::clamp(std::lround(s[i] * gain), -32768L, 32767L));
    return audio;
}
