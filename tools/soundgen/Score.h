#pragma once
// A little notation for writing the music as music: a line of notes "F#5:1.5 E5:.5 r:1 |"
// (pitch and octave, or r for a rest, then the length in beats; bars are just for reading),
// and chord names ("D", "Bm", "F#m", "A7") voiced close around a middle note.
#include <string>
#include <vector>

namespace soundgen {

struct Note {
    float beat = 0.0f;   // start, in beats from the line's start
    float beats = 1.0f;  // length
    float midi = 60.0f;
};

// Throws std::runtime_error on a token it cannot read: the scores are ours, so a typo is a
// generator bug and stops the run.
std::vector<Note> parse_notes(const std::string& line, float start_beat = 0.0f);
// One chord name per bar.
std::vector<std::string> parse_chords(const std::string& line);
// The chord's pitch classes (0 = C), root first.
std::vector<int> chord_classes(const std::string& name);
// MIDI notes of the chord, each within [centre - 6, centre + 6).
std::vector<float> voice_chord(const std::string& name, float centre);
// The root as a MIDI note within [low, low + 12).
float chord_root(const std::string& name, float low);

}  // namespace soundgen
