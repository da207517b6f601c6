#pragma once
// Positional one-shots that belong to no object: a sound started at a world position that
// plays to its end on its own. Nothing to destroy afterwards, so a burst of hits costs no
// objects. (A game that wants its own "Animal Hit" object gives it an AudioSource instead.)
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace sk {

class World;

class AudioOneShot {
public:
    // Heard from `position` at `volume` (0..1), full within `min_distance` metres. An empty
    // clip, or a world without the audio service, plays nothing.
    static void play_at(World& world, const AudioClip& clip, const Vec3& position,
                        float volume = 1.0f, float min_distance = 1.0f);
};

}  // namespace sk
