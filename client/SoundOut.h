#pragma once
// Where the window's own sounds go: effects (once, flat or from a point in the world), looping
// layers (the music themes and the ambient beds, each with a volume set every frame) and music
// cues that play once. GameSounds and Music decide what sounds from what the World shows and
// speak only through this, so the same decisions drive SDL_mixer in the window and a recording
// back-end in the tests.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace sk::client {

// The looping layers that should sound this frame, by sound name, with their volumes (0..1).
// A layer missing from the map is stopped; layers that appear in the same frame start together,
// sample for sample, so themes of one length stay in step.
using Layers = std::map<std::string, float, std::less<>>;

class SoundOut {
public:
    virtual ~SoundOut() = default;
    // A one-shot on the sound volume; `at` places it in the world, relative to the listener.
    virtual void effect(std::string_view name, float volume, std::optional<Vec3> at) = 0;
    // A one-shot on the music volume (the victory cue).
    virtual void cue(std::string_view name) = 0;
    // Music layers (on the music volume) and ambient beds (on the sound volume).
    virtual void layers(const Layers& music, const Layers& ambient) = 0;
    // The camera: where positioned sounds are heard from, and which way is ahead.
    virtual void listener(Vec3 position, Quat rotation) = 0;
};

}  // namespace sk::client
