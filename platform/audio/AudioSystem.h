#pragma once
// The world's audio service: owns the back-end (NullAudio until the window plugs in its own)
// and is the one door through which sources and one-shots reach it. It has no per-frame work:
// sources time their sounds on the unscaled clock, so a click still sounds while the game is
// paused.
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/core/World.h"

namespace sk {

class AudioSystem final : public WorldSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // Chosen at start-up; sounds started through the old back-end are forgotten.
    void set_backend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The null back-end's record, or nullptr under a real back-end.
    const AudioRecord* record() const { return backend_->record(); }

    // Starts a voice with its volume made audible (into 0..1, a NaN is silence).
    VoiceId play(AudioVoice voice);
    void stop(VoiceId voice) { backend_->stop(voice); }
    void set_volume(VoiceId voice, float volume) { backend_->set_volume(voice, audible(volume)); }

    static float audible(float volume);
    // The world's audio service, or nullptr in a world built without the platform systems.
    static AudioSystem* of(World& world) { return world.system<AudioSystem>(); }

private:
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace sk
