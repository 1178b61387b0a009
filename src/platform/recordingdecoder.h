#pragma once

#include "platform/pcmplayback.h"

#include <QByteArray>
#include <QString>

// A recording (MP3, OGG Vorbis or WAV, as Anki's decks carry them) as 16-bit mono samples at
// its own rate, decoded by libsndfile. Invalid audio, with an Italian reason, when the file
// cannot be read or is longer than a word could be.
PcmAudio DecodeRecording(const QString& path, QString* error = nullptr);
PcmAudio DecodeRecordingBytes(const QByteArray& bytes, QString* error = nullptr);
