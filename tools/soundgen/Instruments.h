#pragma once
// The generator's instruments: each renders one note (or one drum hit) as mono samples, from a
// frequency, a length in seconds and the sample rate. Pitched voices are additive (flute), FM
// (bell, electric piano), subtractive (pad, brass, strings, bass) or plucked (Karplus-Strong
// harp); drums are swept sines and filtered noise. Loudness is roughly matched across voices,
// so an arrangement sets only relative gains.
#include <vector>

#include "Dsp.h"

namespace soundgen {

using Mono = std::vector<float>;

Mono flute(float hz, float seconds, int rate, Rng& rng);
Mono bell(float hz, float seconds, int rate);
Mono epiano(float hz, float seconds, int rate);
Mono pad(float hz, float seconds, int rate, Rng& rng, float brightness = 1.0f);
Mono brass(float hz, float seconds, int rate);
Mono strings(float hz, float seconds, int rate, Rng& rng, bool staccato);
Mono bass(float hz, float seconds, int rate, float grit = 0.0f);
Mono pluck(float hz, float seconds, int rate, Rng& rng, float brightness = 0.5f);

Mono kick(int rate, float punch = 1.0f);
Mono snare(int rate, Rng& rng);
Mono hat(int rate, Rng& rng, bool open);
Mono shaker(int rate, Rng& rng);
Mono tom(float hz, int rate, Rng& rng, float decay = 0.35f);
Mono cymbal(int rate, Rng& rng, float seconds);

}  // namespace soundgen
