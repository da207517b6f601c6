#pragma once
// What plays the sounds. The engine decides what sounds and when; a back-end only makes it
// audible. Headless worlds use NullAudio (it records what was played); the window plugs in its
// SDL back-end through AudioSystem::set_backend. How long a sound lasts is the engine's
// business too (AudioSource counts it on the unscaled clock), so both back-ends agree on
// is_playing bit for bit.
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace sk {

struct AudioRecord;

// A back-end's handle to one sounding clip; 0 is none.
using VoiceId = std::uint64_t;

// One sound to start. `volume` is already clamped into 0..1.
struct AudioVoice {
    AudioClip clip;
    float volume = 1.0f;
    bool loop = false;
    // A spatial voice is heard from `position`: full volume within `min_distance`, fading out
    // to `max_distance`. Otherwise it is heard the same everywhere.
    bool spatial = false;
    Vec3 position{0.0f};
    float min_distance = 1.0f;
    float max_distance = 500.0f;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual VoiceId play(const AudioVoice& voice) = 0;
    // A voice that has already ended, or 0, is ignored.
    virtual void stop(VoiceId voice) = 0;
    virtual void set_volume(VoiceId voice, float volume) = 0;
    // What was played, for tests and the scenario runner; only the null back-end keeps one.
    virtual const AudioRecord* record() const { return nullptr; }
};

}  // namespace sk
