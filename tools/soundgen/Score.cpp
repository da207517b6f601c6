/*
 * Reads the text notation for melodies and chords and turns it into numbers an arrangement can
 * play. Melody lines become notes with a start beat, a length and a MIDI pitch; chord lines become
 * names, which are then resolved to pitch classes and placed in a chosen register. Both routes
 * share one reader for note letters and accidentals. Malformed text throws instead of being
 * skipped.
 */
#include "Score.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace soundgen {

namespace {

// Semitones above C. Only capitals are accepted, which leaves a small b free to mean flat.
int letter_class(char c) {
    switch (c) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            throw std::runtime_error(std::string("not a note letter: ") + c);
    }
}

// Reads a letter and an optional # or b from the front of `s`; returns the pitch class.
int read_class(const std::string& s, std::size_t& at) {
    // `at` is moved past what was read, so the caller finds the octave or chord kind right there.
    if (at >= s.size()) throw std::runtime_error("missing note in '" + s + "'");
    int pc = letter_class(s[at++]);
    if (at < s.size() && s[at] == '#') {
        ++pc;
        ++at;
    } else if (at < s.size() && s[at] == 'b') {
        --pc;
        ++at;
    }
    // Wraps at both ends of the octave: Cb gives -1 and becomes 11, B# gives 12 and becomes 0.
    return (pc + 12) % 12;
}

// Bar lines are only for the eye: they separate tokens, and bar lengths are not checked.
std::string without_bars(std::string s) {
    std::replace(s.begin(), s.end(), '|', ' ');
    return s;
}

}  // namespace

std::vector<Note> parse_notes(const std::string& line, float start_beat) {
    std::vector<Note> out;
    std::istringstream in(without_bars(line));
    std::string tok;
    float beat = start_beat;
    while (in >> tok) {
        const std::size_t colon = tok.find(':');
        if (colon == std::string::npos) throw std::runtime_error("no length in '" + tok + "'");
        const float beats = std::stof(tok.substr(colon + 1));
        const std::string pitch = tok.substr(0, colon);
        // A rest adds no note but still moves the beat on: "C4:1 r:0.5 E4:2" from beat 0 puts E4
        // at 1.5.
        if (pitch != "r") {
            std::size_t at = 0;
            const int pc = read_class(pitch, at);
            const int octave = std::stoi(pitch.substr(at));
            // MIDI numbering, where C4 is 60: F#3 gives 12 * 4 + 6 = 54.
            out.push_back({beat, beats, static_cast<float>(12 * (octave + 1) + pc)});
        }
        beat += beats;
    }
    return out;
}

std::vector<std::string> parse_chords(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(without_bars(line));
    std::string tok;
    while (in >> tok) out.push_back(tok);
    return out;
}

std::vector<int> chord_classes(const std::string& name) {
    std::size_t at = 0;
    const int root = read_class(name, at);
    const std::string kind = name.substr(at);
    std::vector<int> steps;
    if (kind.empty())
        steps = {0, 4, 7};
    else if (kind == "m")
        steps = {0, 3, 7};
    else if (kind == "7")
        steps = {0, 4, 7, 10};
    else if (kind == "m7")
        steps = {0, 3, 7, 10};
    else if (kind == "sus4")
        steps = {0, 5, 7};
    else
        throw std::runtime_error("unknown chord '" + name + "'");
    std::vector<int> out;
    // The root stays first and the classes are not sorted (Am gives 9, 0, 4); chord_root relies on
    // that.
    for (int s : steps) out.push_back((root + s) % 12);
    return out;
}

std::vector<float> voice_chord(const std::string& name, float centre) {
    std::vector<float> out;
    for (int pc : chord_classes(name)) {
        // Each class moves by octaves into the twelve semitones from centre - 6 up to, but not
        // including, centre + 6, where it fits exactly once. Around 60, C major becomes 55, 60,
        // 64, so neighbouring chords stay close together.
        float n = static_cast<float>(pc);
        while (n < centre - 6.0f) n += 12.0f;
        while (n >= centre + 6.0f) n -= 12.0f;
        out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

float chord_root(const std::string& name, float low) {
    // Lands in the octave starting at `low`: with low = 36, G becomes 43.
    float n = static_cast<float>(chord_classes(name)[0]);
    while (n < low) n += 12.0f;
    while (n >= low + 12.0f) n -= 12.0f;
    return n;
}

}  // namespace soundgen
