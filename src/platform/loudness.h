#pragma once

#include "platform/pcmplayback.h"

// Every voice at one loudness: the voices come from two engines and several recordings, some
// of them ten decibels quieter than others, and a student must not have to turn the sound up
// and down when changing voice.

// The level every word is brought to: the RMS of its sounding part, as a share of full scale
// (about -20 dBFS).
inline constexpr double kSpeechLevel = 0.1;

// The RMS of the sounding part of 16-bit mono samples, as a share of full scale: over the
// 20-millisecond frames within 40 dB of the loudest one, so that the silence a voice leaves
// before and after a word does not count. 0 for silence or audio of another kind.
double SpeechLevel(const PcmAudio& audio);

// The samples scaled so that their SpeechLevel is `level`, never past 95 % of full scale at
// their peak. Audio that is silent or not 16-bit mono comes back as it is.
PcmAudio NormaliseLoudness(PcmAudio audio, double level = kSpeechLevel);
