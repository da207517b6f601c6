#pragma once
// A sound emitter on a scene object: its own clip (played, optionally looping) and any number of
// one-shots on top. Volume is 0..1; what is written is kept as written and clamped only where it
// reaches the speaker. A spatial source is heard from its object's position at the moment a
// sound starts. Sounds run on the unscaled clock, as a pause must not cut a click short; they
// stop when the object is deactivated or destroyed, and an inactive source starts nothing.
//
//     {"type": "AudioSource", "clip": {"name": "music", "length": 90}, "loop": true,
//      "play_on_awake": true, "volume": 0.5}
#include <utility>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

class AudioSource final : public Component {
public:
    AudioClip clip;
    bool loop = false;
    // Start `clip` whenever the object becomes active (and at creation if it is).
    bool play_on_awake = false;
    bool spatial = false;
    float min_distance = 1.0f;
    float max_distance = 500.0f;

    float volume() const { return volume_; }
    void set_volume(float v);

    // Starts `clip` from its beginning (a clip already playing restarts).
    void play();
    // Stops `clip` and every one-shot of this source.
    void stop();
    // Plays a clip once on top of whatever sounds, at volume() × volume_scale.
    void play_one_shot(const AudioClip& c, float volume_scale = 1.0f);
    // The own clip or any one-shot still sounding.
    bool is_playing() const;

    void awake() override;
    void on_active_changed(bool active) override;
    void on_destroy() override;
    static void describe(TypeBuilder<AudioSource>& t);

private:
    double now() const;
    void one_shot_op(AudioClip c) { play_one_shot(c); }
    void one_shot_scaled_op(AudioClip c, float scale) { play_one_shot(c, scale); }

    float volume_ = 1.0f;
    VoiceId voice_ = 0;
    bool voice_loops_ = false;
    double voice_end_ = 0.0;  // unscaled time
    // One-shots still sounding, with their end times; pruned whenever another starts.
    std::vector<std::pair<VoiceId, double>> one_shots_;
};

}  // namespace sk
