#include "Songs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Instruments.h"
#include "Score.h"

namespace soundgen {

namespace {

// Beats to seconds at a tempo, for one piece.
struct Clock {
    float bpm;
    float at(float beat) const { return beat * 60.0f / bpm; }
};

// Adds a mono bus (rendered with its own effects) into the stereo mix.
void add_bus(Sound& mix, const Sound& bus, float gain) {
    for (std::size_t i = 0; i < mix.data.size(); ++i) mix.data[i] += bus.data[i] * gain;
}

// Starts a loop's file a moment before its downbeat, so the join falls between notes rather
// than on the attacks of the first beat (the encoder keeps the seam clean there). Layers of one
// piece shift alike and stay in step.
void preroll(Sound& s, float seconds) {
    const auto k = static_cast<std::size_t>(seconds * static_cast<float>(s.rate)) *
                   static_cast<std::size_t>(s.channels);
    std::rotate(s.data.begin(), s.data.end() - static_cast<std::ptrdiff_t>(k), s.data.end());
}

void play_line(Sound& out, const Clock& c, const std::vector<Note>& notes, float gain, float pan,
               int rate, Rng& rng, Mono (*voice)(float, float, int, Rng&), float transpose = 0.0f) {
    for (const Note& n : notes)
        out.mix(voice(midi_hz(n.midi + transpose), c.at(n.beats), rate, rng), c.at(n.beat), gain,
                pan);
}

Mono flute_v(float hz, float s, int rate, Rng& rng) { return flute(hz, s, rate, rng); }
Mono bell_v(float hz, float s, int rate, Rng&) { return bell(hz, s, rate); }
Mono epiano_v(float hz, float s, int rate, Rng&) { return epiano(hz, s, rate); }
Mono brass_v(float hz, float s, int rate, Rng&) { return brass(hz, s, rate); }

// The exploration theme and its fight layer share these: 32 bars of 4/4 in D major.
// Sixteen bars of a tune in D, then sixteen of a second tune that leans on B minor.
const char* const kExploreChords =
    "D Bm G A | D F#m G A | Bm G D A | G A D D |"
    "Bm G D A | Bm G A A | G A F#m Bm | G A D A";
const char* const kExploreMelody =
    "F#5:1.5 E5:.5 D5:1 A4:1 | B4:1.5 C#5:.5 D5:1 F#5:1 | G5:1.5 F#5:.5 E5:1 D5:1 | E5:3 r:1 |"
    "F#5:1.5 E5:.5 D5:1 A5:1 | A5:1.5 G5:.5 F#5:1 C#5:1 | D5:1 E5:1 G5:1 F#5:.5 E5:.5 | E5:2 C#5:1 "
    "r:1 |"
    "D5:1 F#5:1 B5:1.5 A5:.5 | G5:1.5 F#5:.5 E5:1 D5:1 | F#5:1 A5:1 D6:1.5 C#6:.5 | B5:1 A5:1 E5:2 "
    "|"
    "D5:1 G5:1 B5:1.5 A5:.5 | G5:1 F#5:1 E5:1 C#5:1 | D5:3 r:1 | r:2 A4:1 E5:1 |"
    "B4:1 D5:1 F#5:1.5 E5:.5 | D5:1 B4:1 G4:2 | A4:1 D5:1 F#5:1 A5:1 | G5:1.5 F#5:.5 E5:2 |"
    "F#5:1 B5:1 A5:1 F#5:1 | G5:1 E5:1 D5:1 B4:1 | C#5:1 E5:1 A5:1.5 G5:.5 | E5:3 r:1 |"
    "D5:.5 E5:.5 G5:1 B5:1.5 A5:.5 | G5:1 F#5:1 E5:1 C#5:1 | C#5:1.5 E5:.5 A5:1 F#5:1 | D5:1 F#5:1 "
    "B5:2 |"
    "B5:1 A5:1 G5:1 D5:1 | E5:1 F#5:1 G5:1 A5:1 | F#5:3 D5:1 | E5:2 A4:1 E5:1";
constexpr float kExploreBpm = 100.0f;

}  // namespace

Sound exploration_theme(int rate) {
    const Clock c{kExploreBpm};
    const auto chords = parse_chords(kExploreChords);
    const float bars = static_cast<float>(chords.size());
    Sound mix(rate, 2, c.at(bars * 4.0f), true);
    Sound lead(rate, 2, mix.seconds(), true);
    Rng rng(hash_name("exploration"));

    for (std::size_t b = 0; b < chords.size(); ++b) {
        const float bar = static_cast<float>(b) * 4.0f;
        const std::string& ch = chords[b];
        // Pads: the chord held through the bar, spread a little.
        const auto voiced = voice_chord(ch, 62.0f);
        for (std::size_t k = 0; k < voiced.size(); ++k)
            mix.mix(pad(midi_hz(voiced[k]), c.at(4.0f) - 0.05f, rate, rng, 0.6f), c.at(bar), 0.22f,
                    -0.4f + 0.4f * static_cast<float>(k));
        // Harp: eighths up and down the chord, an octave above the pads.
        std::vector<float> arp = voice_chord(ch, 67.0f);
        arp.push_back(arp[0] + 12.0f);
        // The second tune's harp leaps instead of climbing.
        const int climb[8] = {0, 1, 2, 3, 2, 1, 2, 1}, leap[8] = {0, 2, 1, 3, 2, 1, 3, 2};
        const int* order = b >= 16 ? leap : climb;
        for (int e = 0; e < 8; ++e) {
            const float n = arp[static_cast<std::size_t>(order[e]) % arp.size()];
            const float accent = (e % 2 == 0) ? 1.0f : 0.7f;
            const float jitter =
                rng.uni();  // drawn before the pluck's, as the shipped music was made
            mix.mix(pluck(midi_hz(n), 0.6f, rate, rng, 0.45f),
                    c.at(bar + 0.5f * static_cast<float>(e)) + 0.004f * jitter, 0.3f * accent,
                    0.35f);
        }
        // Bass: root on one, fifth on the and of two, root on three, a walk on four.
        const float root = chord_root(ch, 38.0f);
        mix.mix(bass(midi_hz(root), c.at(1.4f), rate), c.at(bar), 0.55f);
        mix.mix(bass(midi_hz(root + 7.0f), c.at(0.45f), rate), c.at(bar + 1.5f), 0.4f);
        mix.mix(bass(midi_hz(root), c.at(0.9f), rate), c.at(bar + 2.0f), 0.5f);
        const std::string& next = chords[(b + 1) % chords.size()];
        const float to = chord_root(next, 38.0f);
        mix.mix(bass(midi_hz(to > root ? to - 1.0f : to + 2.0f), c.at(0.9f), rate),
                c.at(bar + 3.0f), 0.4f);
        // Hand percussion: soft kick on one and three, a tom on the and of four, shaker eighths.
        mix.mix(kick(rate, 0.6f), c.at(bar), 0.35f);
        mix.mix(kick(rate, 0.6f), c.at(bar + 2.0f), 0.25f);
        mix.mix(tom(196.0f, rate, rng, 0.18f), c.at(bar + 3.5f), 0.18f, 0.3f);
        mix.mix(tom(147.0f, rate, rng, 0.2f), c.at(bar + 1.5f), 0.12f, -0.3f);
        for (int e = 0; e < 8; ++e)
            mix.mix(shaker(rate, rng), c.at(bar + 0.5f * static_cast<float>(e)),
                    e % 2 ? 0.28f : 0.16f, -0.5f);
        // The second half of each tune gets a bell on each bar's first beat, above the tune.
        if (b % 16 >= 8)
            mix.mix(bell(midi_hz(voice_chord(ch, 81.0f)[0]), 1.5f, rate), c.at(bar), 0.1f, 0.5f);
    }
    const auto tune = parse_notes(kExploreMelody);
    play_line(lead, c, tune, 0.42f, -0.1f, rate, rng, flute_v);
    // Soft bells double the second tune an octave up.
    std::vector<Note> second;
    for (const Note& n : tune)
        if (n.beat >= 64.0f) second.push_back(n);
    play_line(lead, c, second, 0.08f, 0.3f, rate, rng, bell_v, 12.0f);
    echo(lead, c.at(0.75f), 0.3f, 0.22f);
    add_bus(mix, lead, 1.0f);
    reverb(mix, 0.84f, 0.3f, 0.35f);
    preroll(mix, c.at(0.125f));
    mix.normalise(-3.0f);
    return mix;
}

Sound fight_layer(int rate) {
    const Clock c{kExploreBpm};
    const auto chords = parse_chords(kExploreChords);
    Sound mix(rate, 2, c.at(static_cast<float>(chords.size()) * 4.0f), true);
    Rng rng(hash_name("fight"));
    for (std::size_t b = 0; b < chords.size(); ++b) {
        const float bar = static_cast<float>(b) * 4.0f;
        const std::string& ch = chords[b];
        // Drums: kick on every beat, snare on two and four, sixteenth hats, taiko toms.
        for (int beat = 0; beat < 4; ++beat)
            mix.mix(kick(rate, 1.0f), c.at(bar + static_cast<float>(beat)), 0.6f);
        if (b % 2 == 1) mix.mix(kick(rate, 1.0f), c.at(bar + 3.5f), 0.45f);
        mix.mix(snare(rate, rng), c.at(bar + 1.0f), 0.45f, 0.1f);
        mix.mix(snare(rate, rng), c.at(bar + 3.0f), 0.45f, 0.1f);
        for (int s = 0; s < 16; ++s)
            mix.mix(hat(rate, rng, false), c.at(bar + 0.25f * static_cast<float>(s)),
                    s % 4 == 2 ? 0.3f : 0.14f, 0.4f);
        mix.mix(tom(73.0f, rate, rng, 0.4f), c.at(bar), 0.5f, -0.2f);
        mix.mix(tom(73.0f, rate, rng, 0.4f), c.at(bar + 0.75f), 0.35f, -0.2f);
        mix.mix(tom(110.0f, rate, rng, 0.3f), c.at(bar + 2.5f), 0.35f, 0.25f);
        if (b % 4 == 3)
            for (int s = 0; s < 4; ++s)
                mix.mix(tom(110.0f - 12.0f * static_cast<float>(s), rate, rng, 0.25f),
                        c.at(bar + 3.0f + 0.25f * static_cast<float>(s)), 0.35f,
                        0.3f - 0.2f * static_cast<float>(s));
        if (b % 4 == 0) mix.mix(cymbal(rate, rng, 1.8f), c.at(bar), 0.3f, -0.3f);
        // Bass: driving eighths on the root, the octave on the offbeats.
        const float root = chord_root(ch, 38.0f);
        for (int e = 0; e < 8; ++e)
            mix.mix(bass(midi_hz(root + (e % 2 ? 12.0f : 0.0f)), c.at(0.42f), rate, 0.6f),
                    c.at(bar + 0.5f * static_cast<float>(e)), 0.4f);
        // Strings: stabs of the chord on one, the and of two and four.
        const auto voiced = voice_chord(ch, 66.0f);
        for (float at : {0.0f, 1.5f, 3.0f})
            for (std::size_t k = 0; k < voiced.size(); ++k)
                mix.mix(strings(midi_hz(voiced[k]), c.at(0.35f), rate, rng, true), c.at(bar + at),
                        0.3f, -0.5f + 0.5f * static_cast<float>(k));
        // Brass holds the chord's root and fifth every other bar.
        if (b % 2 == 0) {
            mix.mix(brass(midi_hz(root + 12.0f), c.at(1.8f), rate), c.at(bar), 0.25f, -0.2f);
            mix.mix(brass(midi_hz(root + 19.0f), c.at(1.8f), rate), c.at(bar), 0.2f, 0.2f);
        }
    }
    reverb(mix, 0.7f, 0.4f, 0.2f);
    preroll(mix, c.at(0.125f));
    mix.normalise(-3.0f);
    return mix;
}

Sound menu_theme(int rate) {
    const Clock c{88.0f};
    const auto chords = parse_chords("G Em C D | G Bm C D | Em C G D | C D G G");
    const std::string melody =
        "D5:2 B4:1 | E5:2 G5:1 | E5:1.5 D5:.5 C5:1 | A4:3 |"
        "B4:1 D5:1 G5:1 | F#5:2 D5:1 | E5:1 G5:1 E5:1 | D5:3 |"
        "G5:2 F#5:1 | E5:2 C5:1 | D5:1 B4:1 D5:1 | A5:3 |"
        "G5:1.5 E5:.5 C5:1 | F#5:1.5 E5:.5 D5:1 | G5:3 | r:2 B4:.5 C5:.5";
    Sound mix(rate, 2, c.at(static_cast<float>(chords.size()) * 3.0f), true);
    Sound lead(rate, 2, mix.seconds(), true);
    Rng rng(hash_name("menu"));
    for (std::size_t b = 0; b < chords.size(); ++b) {
        const float bar = static_cast<float>(b) * 3.0f;
        const std::string& ch = chords[b];
        // Waltz: the bass on one, the harp climbing through the bar in eighths.
        mix.mix(bass(midi_hz(chord_root(ch, 40.0f)), c.at(2.5f), rate), c.at(bar), 0.45f);
        std::vector<float> arp = voice_chord(ch, 60.0f);
        const float up[6] = {arp[0],         arp[1 % arp.size()], arp[2 % arp.size()],
                             arp[0] + 12.0f, arp[2 % arp.size()], arp[1 % arp.size()]};
        for (int e = 0; e < 6; ++e) {
            const float jitter =
                rng.uni();  // drawn before the pluck's, as the shipped music was made
            mix.mix(pluck(midi_hz(up[e] + 12.0f), 0.8f, rate, rng, 0.35f),
                    c.at(bar + 0.5f * static_cast<float>(e)) + 0.003f * jitter,
                    e == 0 ? 0.34f : 0.26f, 0.3f);
        }
        // Strings hold the chord, brighter in the second half.
        for (float n : voice_chord(ch, 57.0f))
            mix.mix(strings(midi_hz(n), c.at(3.0f) - 0.05f, rate, rng, false), c.at(bar),
                    b >= 8 ? 0.16f : 0.12f, -0.3f);
    }
    const auto notes = parse_notes(melody);
    play_line(lead, c, notes, 0.38f, 0.0f, rate, rng, bell_v);
    // The tune's second half is doubled by a soft flute an octave below.
    std::vector<Note> second;
    for (const Note& n : notes)
        if (n.beat >= 24.0f) second.push_back(n);
    play_line(lead, c, second, 0.2f, -0.2f, rate, rng, flute_v, -12.0f);
    echo(lead, c.at(1.0f), 0.25f, 0.2f);
    add_bus(mix, lead, 1.0f);
    reverb(mix, 0.86f, 0.25f, 0.4f);
    preroll(mix, c.at(0.125f));
    mix.normalise(-3.0f);
    return mix;
}

Sound victory_cue(int rate) {
    const Clock c{112.0f};
    Sound mix(rate, 2, c.at(12.0f) + 2.5f, false);
    Rng rng(hash_name("victory"));
    const auto top = parse_notes(
        "A4:.333 A4:.333 A4:.334 | D5:1.5 A4:.5 D5:.5 F#5:.5 | G5:1 F#5:.5 G5:.5 | A5:1 E5:1 | "
        "F#5:4");
    const auto low =
        parse_notes("r:1 | A4:1.5 F#4:.5 A4:.5 D5:.5 | B4:1 A4:.5 B4:.5 | C#5:1 C#5:1 | D5:4");
    play_line(mix, c, top, 0.5f, -0.15f, rate, rng, brass_v);
    play_line(mix, c, low, 0.38f, 0.15f, rate, rng, brass_v);
    // Chords: D, G, A, D; strings under the brass, the last one held long.
    const struct {
        const char* name;
        float beat, beats;
    } chords[] = {{"D", 1.0f, 3.0f}, {"G", 4.0f, 2.0f}, {"A", 6.0f, 2.0f}, {"D", 8.0f, 5.5f}};
    for (const auto& ch : chords) {
        for (float n : voice_chord(ch.name, 62.0f))
            mix.mix(strings(midi_hz(n), c.at(ch.beats), rate, rng, false), c.at(ch.beat), 0.2f,
                    0.0f);
        mix.mix(bass(midi_hz(chord_root(ch.name, 38.0f)), c.at(ch.beats) * 0.9f, rate),
                c.at(ch.beat), 0.5f);
    }
    // Timpani on the downbeats and a roll into the last chord; a cymbal and bells on it.
    for (float b : {1.0f, 4.0f, 6.0f}) mix.mix(tom(73.0f, rate, rng, 0.5f), c.at(b), 0.6f);
    for (int i = 0; i < 8; ++i)
        mix.mix(tom(73.0f, rate, rng, 0.3f), c.at(7.0f + 0.125f * static_cast<float>(i)),
                0.2f + 0.04f * static_cast<float>(i));
    mix.mix(tom(55.0f, rate, rng, 0.8f), c.at(8.0f), 0.7f);
    mix.mix(cymbal(rate, rng, 3.0f), c.at(8.0f), 0.45f, 0.2f);
    for (float n : voice_chord("D", 81.0f))
        mix.mix(bell(midi_hz(n), 2.5f, rate), c.at(8.0f), 0.15f, 0.4f);
    reverb(mix, 0.85f, 0.3f, 0.35f);
    mix.normalise(-3.0f);
    return mix;
}

Sound level_clear_sting(int rate) {
    const Clock c{120.0f};
    Sound mix(rate, 2, 2.8f, false);
    Rng rng(hash_name("level_clear"));
    const float up[] = {74.0f, 78.0f, 81.0f, 86.0f};
    for (int i = 0; i < 4; ++i) {
        mix.mix(bell(midi_hz(up[i]), 1.2f, rate), c.at(0.25f * static_cast<float>(i)), 0.35f,
                -0.3f + 0.2f * static_cast<float>(i));
        mix.mix(pluck(midi_hz(up[i] - 12.0f), 0.5f, rate, rng, 0.6f),
                c.at(0.25f * static_cast<float>(i)), 0.3f, 0.2f);
    }
    for (float n : voice_chord("D", 66.0f)) {
        mix.mix(brass(midi_hz(n), 1.1f, rate), c.at(1.0f), 0.25f);
        mix.mix(bell(midi_hz(n + 12.0f), 1.5f, rate), c.at(1.0f), 0.15f, 0.3f);
    }
    mix.mix(bass(midi_hz(50.0f), 1.0f, rate), c.at(1.0f), 0.5f);
    mix.mix(cymbal(rate, rng, 1.5f), c.at(1.0f), 0.25f, 0.2f);
    reverb(mix, 0.8f, 0.3f, 0.35f);
    mix.normalise(-3.0f);
    return mix;
}

Sound level_failed_sting(int rate) {
    const Clock c{84.0f};
    Sound mix(rate, 2, c.at(5.0f) + 1.6f, false);
    Rng rng(hash_name("level_failed"));
    play_line(mix, c, parse_notes("A4:.75 F4:.75 E4:.75 D4:2.75"), 0.45f, 0.0f, rate, rng, brass_v);
    play_line(mix, c, parse_notes("F4:.75 D4:.75 C#4:.75 A3:2.75"), 0.3f, 0.2f, rate, rng,
              epiano_v);
    for (float n : voice_chord("Dm", 57.0f))
        mix.mix(strings(midi_hz(n), c.at(5.0f), rate, rng, false), 0.0f, 0.14f, -0.2f);
    mix.mix(bass(midi_hz(38.0f), c.at(2.6f), rate), c.at(2.25f), 0.55f);
    mix.mix(tom(55.0f, rate, rng, 0.9f), c.at(2.25f), 0.6f);
    reverb(mix, 0.85f, 0.35f, 0.4f);
    mix.normalise(-3.0f);
    return mix;
}

}  // namespace soundgen
