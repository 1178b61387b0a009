#pragma once

#include "platform/pcmplayback.h"

// 16-bit mono samples at another rate, through a windowed-sinc filter that keeps the speech
// band and drops what the new rate cannot carry (a plain interpolation would fold it back as a
// hiss). Audio already at that rate, or not 16-bit mono, comes back as it is.
PcmAudio ResampleMono16(const PcmAudio& audio, int sampleRate);
