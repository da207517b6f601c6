/*
 * Computes short waveforms from clip names and mixes the playing ones into stereo. Mixer::play()
 * takes a clip from the cache, synthesising it on first use, and adds a voice with its own read
 * position; mix() then advances the voices block by block and drops the finished ones. The Mixer
 * does no locking of its own, so callers on different threads must serialise their calls.
 */
#include "client/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sk::client {

namespace {

constexpr float kTau = 6.28318530718f;

// Looks for substrings, not whole words, so "ui" also matches "Fruit". Only the name is lowered,
// which means the words passed in must be lower case already.
bool has(std::string_view name, std::initializer_list<std::string_view> words) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

// Unsigned wraparound is intended. The result depends on the bytes alone, so a name gives the same
// seed and pitch in every run.
std::uint32_t hash_of(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// A tiny deterministic noise source, seeded by the clip's name.
struct Noise {
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly; dividing them by 2^23 gives 0 up to just under 2,
        // so the result lies in [-1, 1).
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

Samples make(int rate, float seconds) {
    return Samples(static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(rate)),
                   0.0f);
}

float t_of(std::size_t i, int rate) { return static_cast<float>(i) / static_cast<float>(rate); }

// Adds a decaying sine that glides from f0 to f1 on top of what the buffer holds, so calls can be
// layered. Whatever runs past the end of the buffer is cut off.
void tone(Samples& s, int rate, float start, float length, float f0, float f1, float amp,
          float decay) {
    const auto a = static_cast<std::size_t>(start * static_cast<float>(rate));
    const auto n = static_cast<std::size_t>(length * static_cast<float>(rate));
    float phase = 0.0f;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        const float t = t_of(i, rate);
        const float f = f0 + (f1 - f0) * (t / length);
        // Summing the phase step by step keeps the wave continuous while the frequency changes: a
        // glide from 1800 to 1400 Hz passes 1600 Hz halfway without a jump.
        phase += kTau * f / static_cast<float>(rate);
        // The level rises from 0 to full in 2.5 ms, which avoids an audible click at the start.
        const float attack = std::min(1.0f, t * 400.0f);
        s[a + i] += amp * attack * std::exp(-t * decay) * std::sin(phase);
    }
}

void noise(Samples& s, int rate, Noise& rng, float start, float length, float amp, float decay,
           float smooth) {
    const auto a = static_cast<std::size_t>(start * static_cast<float>(rate));
    const auto n = static_cast<std::size_t>(length * static_cast<float>(rate));
    float low = 0.0f;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        const float t = t_of(i, rate);
        low += (rng.next() - low) * smooth;  // one-pole low-pass: smaller is duller
        s[a + i] += amp * std::exp(-t * decay) * low;
    }
}

Samples music_loop(int rate) {
    // Eight bars of a pentatonic tune over a two-note bass, 4 s per phrase, 8 s in all.
    Samples s = make(rate, 8.0f);
    const float notes[] = {523.25f, 587.33f, 659.25f, 783.99f, 880.0f, 783.99f, 659.25f, 587.33f,
                           659.25f, 783.99f, 880.0f,  1046.5f, 880.0f, 783.99f, 659.25f, 523.25f};
    // Sixteen notes half a second apart fill the 8 s. Each lasts 0.48 s, so the last ends at 7.98
    // s and the loop restarts from silence.
    for (int i = 0; i < 16; ++i)
        tone(s, rate, 0.5f * static_cast<float>(i), 0.48f, notes[i], notes[i], 0.18f, 4.0f);
    const float bass[] = {130.81f, 98.0f, 110.0f, 98.0f};
    for (int i = 0; i < 4; ++i)
        tone(s, rate, 2.0f * static_cast<float>(i), 1.95f, bass[i], bass[i], 0.22f, 0.8f);
    return s;
}

}  // namespace

bool is_music(std::string_view name, bool loop) {
    // "menu" and "ambient" count as music only when the clip loops, so a one-shot menu sound stays
    // on the sound channel.
    return has(name, {"music", "theme", "song", "bgm", "soundtrack"}) ||
           (loop && has(name, {"menu", "ambient"}));
}

Samples synth_clip(std::string_view name, int rate) {
    Noise rng{hash_of(name) | 1u};
    // The loop flag is left out because clips are cached by name alone. A looping "menu" clip
    // therefore plays on the music channel but gets its waveform from the tests below.
    if (is_music(name, false)) return music_loop(rate);
    Samples s;
    // The first matching list wins, so the order of the tests matters: "FireButton" gives a click
    // because "button" is tried before "fire".
    if (has(name, {"click", "button", "tap", "ui", "select"})) {
        s = make(rate, 0.05f);
        tone(s, rate, 0.0f, 0.05f, 1800.0f, 1400.0f, 0.5f, 90.0f);
    } else if (has(name, {"fire", "flame", "shoot", "blast"})) {
        s = make(rate, 0.6f);
        noise(s, rate, rng, 0.0f, 0.6f, 0.7f, 5.0f, 0.25f);
        tone(s, rate, 0.0f, 0.6f, 600.0f, 150.0f, 0.3f, 4.0f);
    } else if (has(name, {"hit", "hurt", "damage", "punch", "bite", "attack", "strike"})) {
        s = make(rate, 0.2f);
        noise(s, rate, rng, 0.0f, 0.2f, 0.8f, 25.0f, 0.6f);
        tone(s, rate, 0.0f, 0.2f, 110.0f, 60.0f, 0.6f, 18.0f);
    } else if (has(name, {"eat", "chew", "munch", "food", "crunch"})) {
        s = make(rate, 0.45f);
        // The bursts start at 0, 0.15 and 0.3 s. They share one generator that runs on, so each
        // gets different noise.
        for (int i = 0; i < 3; ++i)
            noise(s, rate, rng, 0.15f * static_cast<float>(i), 0.1f, 0.6f, 40.0f, 0.5f);
    } else if (has(name, {"drink", "water", "gulp", "splash", "bubble"})) {
        s = make(rate, 0.5f);
        for (int i = 0; i < 4; ++i) {
            // The gulps start at 300, 420, 540 and 660 Hz, and each rises to 1.8 times its start,
            // the first to 540 Hz.
            const float f = 300.0f + 120.0f * static_cast<float>(i);
            tone(s, rate, 0.12f * static_cast<float>(i), 0.1f, f, f * 1.8f, 0.35f, 30.0f);
        }
    } else if (has(name, {"coin", "pickup", "reward", "win", "level", "unlock", "buy"})) {
        s = make(rate, 0.45f);
        tone(s, rate, 0.0f, 0.12f, 987.77f, 987.77f, 0.35f, 10.0f);
        tone(s, rate, 0.1f, 0.35f, 1318.5f, 1318.5f, 0.35f, 8.0f);
    } else if (has(name, {"die", "death", "lose", "fail", "over"})) {
        s = make(rate, 1.2f);
        const float f[] = {392.0f, 349.23f, 311.13f, 261.63f};
        // Notes of 0.4 s start every 0.25 s and so overlap; the last ends at 1.15 s, inside the
        // 1.2 s buffer.
        for (int i = 0; i < 4; ++i)
            tone(s, rate, 0.25f * static_cast<float>(i), 0.4f, f[i], f[i], 0.3f, 3.0f);
    } else if (has(name, {"wing", "flap", "fly", "whoosh"})) {
        s = make(rate, 0.35f);
        noise(s, rate, rng, 0.0f, 0.35f, 0.5f, 8.0f, 0.05f);
    } else if (has(name, {"roar", "growl", "hyena", "dragon", "enemy", "animal"})) {
        s = make(rate, 0.7f);
        tone(s, rate, 0.0f, 0.7f, 90.0f, 70.0f, 0.4f, 3.0f);
        noise(s, rate, rng, 0.0f, 0.7f, 0.3f, 3.0f, 0.1f);
    } else {
        s = make(rate, 0.12f);
        // An unmatched name still gets its own steady pitch, between 400 and 1199 Hz.
        const float f = 400.0f + static_cast<float>(hash_of(name) % 800u);
        tone(s, rate, 0.0f, 0.12f, f, f, 0.35f, 25.0f);
    }
    // Layers can add up past full scale, as the hit's 0.8 of noise and 0.6 of tone may.
    for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
    return s;
}

// Voices share the cached samples instead of copying them. The map's transparent comparison lets a
// string_view be looked up without building a string.
std::shared_ptr<const Samples> Mixer::clip(std::string_view name) {
    auto it = cache_.find(name);
    if (it == cache_.end())
        it = cache_
                 .emplace(std::string(name),
                          std::make_shared<const Samples>(synth_clip(name, rate_)))
                 .first;
    return it->second;
}

VoiceId Mixer::play(const AudioVoice& v) {
    // Ids start at 1 because next_ is incremented before use, which leaves 0 to mean that nothing
    // was played.
    if (v.clip.empty()) return 0;
    Voice voice;
    voice.id = ++next_;
    voice.samples = clip(v.clip.name);
    // std::clamp would let a NaN through, and it would then spoil the whole mix, so non-finite
    // volumes become silence.
    voice.volume = std::isfinite(v.volume) ? std::clamp(v.volume, 0.0f, 1.0f) : 0.0f;
    voice.loop = v.loop;
    voice.music = is_music(v.clip.name, v.loop);
    if (v.spatial) {
        const float d = glm::length(v.position - listener_);
        // Keeping hi above lo avoids a division by zero. With distances 2 and 10, a clip 4 away
        // gets 1 - 2/8 = 0.75. The gain is fixed here, so later listener moves affect only voices
        // started afterwards.
        const float lo = std::max(v.min_distance, 0.0f), hi = std::max(v.max_distance, lo + 0.001f);
        voice.distance_gain = d <= lo ? 1.0f : (d >= hi ? 0.0f : 1.0f - (d - lo) / (hi - lo));
    }
    // An empty looping voice would never leave the list, since mix() drops only those that do not
    // loop.
    if (voice.samples->empty()) return voice.id;
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

void Mixer::stop(VoiceId id) {
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; }),
        voices_.end());
}

void Mixer::set_volume(VoiceId id, float volume) {
    for (Voice& v : voices_)
        if (v.id == id) v.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void Mixer::set_channel_volumes(float music, float sound) {
    music_ = std::isfinite(music) ? std::clamp(music, 0.0f, 1.0f) : 0.0f;
    sound_ = std::isfinite(sound) ? std::clamp(sound, 0.0f, 1.0f) : 0.0f;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    for (Voice& v : voices_) {
        const Samples& s = *v.samples;
        const float gain = v.volume * v.distance_gain * (v.music ? music_ : sound_);
        for (int i = 0; i < frames && v.at < s.size(); ++i) {
            const float x = s[v.at] * gain;
            out[2 * i] += x;
            out[2 * i + 1] += x;
            // Wrapping inside the loop lets a clip shorter than the block repeat several times
            // within it. A one-shot voice stops at s.size(), which marks it for removal below.
            if (++v.at == s.size() && v.loop) v.at = 0;
        }
    }
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(),
                       [](const Voice& v) { return !v.loop && v.at >= v.samples->size(); }),
        voices_.end());
    // Several voices together can exceed full scale even though each clip is already limited.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace sk::client
