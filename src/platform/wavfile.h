#pragma once

#include "platform/pcmplayback.h"

#include <QByteArray>

#include <optional>

// The samples of a wave file holding plain PCM: 8, 16, 24 or 32-bit integers or 32-bit floats,
// 1 to 8 channels (24-bit samples come back widened to 32 bits, which every output takes).
// Anything else, or a file cut short before its samples begin, gives nothing. A file cut short
// inside its samples keeps the whole frames it has, as other players do.
std::optional<PcmAudio> ParseWav(const QByteArray& bytes);

// A wave file of audio holding 8, 16 or 32-bit integers or 32-bit floats (as ParseWav reads
// them back). Empty when the audio is not valid.
QByteArray EncodeWav(const PcmAudio& audio);
