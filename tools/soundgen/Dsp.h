#pragma once
// The sound generator's building blocks: a seeded noise source, a state-variable filter, a
// reverb, oscillators, envelopes and the Sound buffer every recipe renders into. Everything is
// single precision and seeded, so the same recipe gives the same samples on every run.
//
// A looping sound is rendered circularly: whatever runs past its end (a note's tail, an echo)
// wraps round to its start, and filters and reverbs run over the loop twice and keep the second
// pass, so the last sample leads into the first as if the loop had always been playing.
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 6.28318530717959f;

// xorshift32: tiny, fast and the same everywhere.
struct Rng {
    std::uint32_t state;
    explicit Rng(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next_u32();
    // Uniform in [-1, 1).
    float uni();
    // Uniform in [lo, hi).
    float range(float lo, float hi);
};

std::uint32_t hash_name(const std::string& s);

// Equal temperament, A4 = 440 Hz = MIDI note 69.
float midi_hz(float note);

// Topology-preserving state-variable filter: low, band and high pass from one state.
struct Svf {
    float ic1 = 0.0f, ic2 = 0.0f;
    struct Out {
        float lp, bp, hp;
    };
    Out run(float x, float cutoff_hz, float q, float rate);
};

// A one-pole low pass, for smoothing control signals and darkening noise.
struct OnePole {
    float y = 0.0f;
    float run(float x, float coeff) { return y += (x - y) * coeff; }
};

// Interleaved samples; `loop` marks a sound rendered circularly.
struct Sound {
    int rate = 44100;
    int channels = 1;
    bool loop = false;
    std::vector<float> data;

    Sound() = default;
    Sound(int rate, int channels, float seconds, bool loop);
    std::size_t frames() const { return data.size() / static_cast<std::size_t>(channels); }
    float seconds() const { return static_cast<float>(frames()) / static_cast<float>(rate); }
    // Adds a mono signal from `start` (seconds) with a gain and a pan (-1 left .. 1 right;
    // ignored in mono). Past the end it wraps for a loop and is cut otherwise.
    void mix(const std::vector<float>& mono, float start, float gain, float pan = 0.0f);
    float peak() const;
    // Scales so the loudest sample sits at `dbfs`.
    void normalise(float dbfs);
};

// Linear attack, exponential-ish decay to `sustain`, linear release at `length - release`.
float adsr(float t, float length, float attack, float decay, float sustain, float release);
// Smooth rise and fall for noise swells: sin^2 over [0, length].
float swell(float t, float length);

// Band-limited oscillators (polyBLEP), phase in cycles [0, 1).
float blep(float t, float dt);
float saw(float phase, float dt);
float square(float phase, float dt);

// Freeverb-style stereo reverb: eight combs and four all-passes per side, wet added to dry.
// For a loop, the input runs through twice and the second pass is kept.
void reverb(Sound& s, float room, float damp, float wet);
// A stereo echo (ping-pong), used sparingly on leads.
void echo(Sound& s, float seconds, float feedback, float wet);
// Gentle saturation that keeps small signals linear.
float soft_clip(float x);

}  // namespace soundgen
