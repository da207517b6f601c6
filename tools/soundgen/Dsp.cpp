/*
 * Generates and shapes samples for the recipes: random numbers, filtering, envelopes, oscillators,
 * and mixing into a Sound followed by echo or reverb. The filters, delay lines and random source
 * carry state from sample to sample, so samples must be fed in time order and a fresh signal needs
 * a fresh object. Sound::mix, reverb and echo look at the loop flag to decide whether a tail wraps
 * to the start or is cut.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// A state of zero would stay zero for good, which is why the constructor swaps a zero seed for a
// constant.
std::uint32_t Rng::next_u32() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Keeps the top 24 bits, which a float holds exactly: 0 gives -1 and the largest, 16777215, gives
// just under 1.
float Rng::uni() { return static_cast<float>(next_u32() >> 8) / 8388608.0f - 1.0f; }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * (uni() * 0.5f + 0.5f); }

// 32-bit FNV-1a. Recipes seed their noise from it, so a changed hash would change their samples.
std::uint32_t hash_name(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

float midi_hz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

Svf::Out Svf::run(float x, float cutoff_hz, float q, float rate) {
    // The tangent below shoots up as the cutoff nears half the sample rate, so the cutoff stops at
    // 0.45 of it: 19845 Hz at 44100.
    const float fc = std::clamp(cutoff_hz, 10.0f, rate * 0.45f);
    const float g = std::tan(kPi * fc / rate);
    const float k = 1.0f / std::max(q, 0.05f);
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    return {v2, v1, x - k * v1 - v2};
}

Sound::Sound(int r, int ch, float secs, bool lp) : rate(r), channels(ch), loop(lp) {
    data.assign(static_cast<std::size_t>(std::lround(secs * static_cast<float>(r))) *
                    static_cast<std::size_t>(ch),
                0.0f);
}

void Sound::mix(const std::vector<float>& mono, float start, float gain, float pan) {
    const std::size_t n = frames();
    if (n == 0) return;
    const long first = std::lround(start * static_cast<float>(rate));
    // Equal-power pan.
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * kPi;
    const float gl = gain * std::cos(a) * 1.41421356f, gr = gain * std::sin(a) * 1.41421356f;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        long f = first + static_cast<long>(i);
        if (loop) {
            f %= static_cast<long>(n);
            // The remainder of a negative number is negative in C++, so a start before zero is
            // moved up into the loop.
            if (f < 0) f += static_cast<long>(n);
        } else if (f < 0 || f >= static_cast<long>(n)) {
            continue;
        }
        const auto at = static_cast<std::size_t>(f) * static_cast<std::size_t>(channels);
        if (channels == 1) {
            data[at] += mono[i] * gain;
        } else {
            data[at] += mono[i] * gl;
            data[at + 1] += mono[i] * gr;
        }
    }
}

float Sound::peak() const {
    float p = 0.0f;
    for (float v : data) p = std::max(p, std::abs(v));
    return p;
}

void Sound::normalise(float dbfs) {
    const float p = peak();
    // A silent sound stays as it is, since there is no peak to divide by.
    if (p <= 0.0f) return;
    const float g = std::pow(10.0f, dbfs / 20.0f) / p;
    for (float& v : data) v *= g;
}

// The decay is a time constant, not a duration: after `decay` seconds about 37% of the way down to
// sustain is left. The release multiplies whatever level has been reached, so it also fades a note
// still in its attack.
float adsr(float t, float length, float attack, float decay, float sustain, float release) {
    if (t < 0.0f || t >= length) return 0.0f;
    float e;
    if (t < attack)
        e = t / std::max(attack, 1e-5f);
    else
        e = sustain + (1.0f - sustain) * std::exp(-(t - attack) / std::max(decay, 1e-5f));
    const float rel_start = length - release;
    if (t > rel_start) e *= std::max(0.0f, (length - t) / std::max(release, 1e-5f));
    return e;
}

float swell(float t, float length) {
    if (t <= 0.0f || t >= length) return 0.0f;
    const float s = std::sin(kPi * t / length);
    return s * s;
}

// A correction for the sample on either side of a waveform's jump. In saw at phase 0 it is -1, so
// the output is -1 + 1 = 0, halfway through the jump instead of at its edge.
float blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float saw(float phase, float dt) { return 2.0f * phase - 1.0f - blep(phase, dt); }

// The wave jumps up at phase 0 and down at 0.5, so the second correction is taken half a cycle
// later with the opposite sign.
float square(float phase, float dt) {
    float p2 = phase + 0.5f;
    if (p2 >= 1.0f) p2 -= 1.0f;
    return (phase < 0.5f ? 1.0f : -1.0f) + blep(phase, dt) - blep(p2, dt);
}

float soft_clip(float x) { return std::tanh(x); }

namespace {

// A delay line whose feedback passes through a low pass, so the highs of a tail die before its
// lows. The feedback must stay below 1 for the tail to fade.
struct Comb {
    std::vector<float> buf;
    std::size_t at = 0;
    float low = 0.0f;
    float run(float x, float feedback, float damp) {
        const float y = buf[at];
        low = y * (1.0f - damp) + low * damp;
        buf[at] = x + low * feedback;
        if (++at == buf.size()) at = 0;
        return y;
    }
};

struct AllPass {
    std::vector<float> buf;
    std::size_t at = 0;
    float run(float x) {
        const float b = buf[at];
        buf[at] = x + b * 0.5f;
        if (++at == buf.size()) at = 0;
        return b - x;
    }
};

}  // namespace

void reverb(Sound& s, float room, float damp, float wet) {
    const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int passes[4] = {556, 441, 341, 225};
    const float scale = static_cast<float>(s.rate) / 44100.0f;
    const std::size_t n = s.frames();
    const int ch = s.channels;
    std::vector<float> out(s.data.size(), 0.0f);
    for (int c = 0; c < ch; ++c) {
        std::vector<Comb> cs(8);
        std::vector<AllPass> as(4);
        // The second side's delays are 23 samples longer at 44100 Hz, for example 1139 against
        // 1116, which is what makes the two sides differ.
        const int spread = c * 23;
        for (int i = 0; i < 8; ++i)
            cs[static_cast<std::size_t>(i)].buf.assign(
                static_cast<std::size_t>(static_cast<float>(combs[i] + spread) * scale), 0.0f);
        for (int i = 0; i < 4; ++i)
            as[static_cast<std::size_t>(i)].buf.assign(
                static_cast<std::size_t>(static_cast<float>(passes[i] + spread) * scale), 0.0f);
        // On the second round the delay lines still hold the loop's tail, and the output of the
        // first round is overwritten.
        const int rounds = s.loop ? 2 : 1;
        for (int r = 0; r < rounds; ++r)
            for (std::size_t f = 0; f < n; ++f) {
                // Mono sum in: the stereo picture comes from the two sides' different delays.
                float x = 0.0f;
                for (int k = 0; k < ch; ++k)
                    x += s.data[f * static_cast<std::size_t>(ch) + static_cast<std::size_t>(k)];
                x *= 0.015f / static_cast<float>(ch);
                float y = 0.0f;
                for (Comb& cb : cs) y += cb.run(x, room, damp);
                for (AllPass& ap : as) y = ap.run(y);
                out[f * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)] = y;
            }
    }
    // The wet signal is added only after all sides are done, because each side reads the dry
    // samples of every channel.
    for (std::size_t i = 0; i < s.data.size(); ++i) s.data[i] += out[i] * wet;
}

void echo(Sound& s, float seconds, float feedback, float wet) {
    if (s.channels != 2) return;
    const auto d = static_cast<std::size_t>(seconds * static_cast<float>(s.rate));
    const std::size_t n = s.frames();
    // A delay of no samples, or one as long as the sound, leaves the sound unchanged.
    if (d == 0 || d >= n) return;
    std::vector<float> l(d, 0.0f), r(d, 0.0f);
    std::vector<float> out(s.data.size(), 0.0f);
    std::size_t at = 0;
    const int rounds = s.loop ? 2 : 1;
    for (int round = 0; round < rounds; ++round)
        for (std::size_t f = 0; f < n; ++f) {
            const float in = (s.data[2 * f] + s.data[2 * f + 1]) * 0.5f;
            // Both old samples are read before either line is written. Input enters on the left
            // only, so it comes back on the left after one delay and on the right after two,
            // scaled by the feedback.
            const float yl = l[at], yr = r[at];
            l[at] = in + yr * feedback;  // ping-pong: each side feeds the other
            r[at] = yl * feedback;
            if (++at == d) at = 0;
            out[2 * f] = yl;
            out[2 * f + 1] = yr;
        }
    for (std::size_t i = 0; i < s.data.size(); ++i) s.data[i] += out[i] * wet;
}

}  // namespace soundgen
