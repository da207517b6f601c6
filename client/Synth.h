#pragma once
// Sounds made from a clip's name rather than loaded from a file: clicks, hits, fire, eating,
// drinking, coins, a death sting and a loop of simple tones. The window's sound bank falls back
// on synth_clip for a clip a scene names that has no file under assets/sounds, so every clip
// sounds. The Mixer mixes such voices in software by the engine's rules (volume, loop, distance
// from the listener, music and sound channels); the window itself mixes through SDL_mixer.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace sk::client {

using Samples = std::vector<float>;

// Mono samples at `rate` for a clip name; the same name always gives the same sound.
Samples synth_clip(std::string_view name, int rate);
// Music plays on the music channel, everything else on the sound channel.
bool is_music(std::string_view name, bool loop);

class Mixer {
public:
    explicit Mixer(int rate = 44100) : rate_(rate) {}

    VoiceId play(const AudioVoice& voice);
    void stop(VoiceId id);
    void set_volume(VoiceId id, float volume);
    void set_channel_volumes(float music, float sound);
    void set_listener(Vec3 position) { listener_ = position; }
    // Adds the playing voices into `out` (interleaved stereo, `frames` frames, zeroed first);
    // voices that reach their end and do not loop are dropped.
    void mix(float* out, int frames);
    std::size_t voice_count() const { return voices_.size(); }
    int rate() const { return rate_; }

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const Samples> samples;
        std::size_t at = 0;
        float volume = 1.0f;
        float distance_gain = 1.0f;
        bool loop = false;
        bool music = false;
    };
    std::shared_ptr<const Samples> clip(std::string_view name);

    int rate_;
    std::vector<Voice> voices_;
    std::map<std::string, std::shared_ptr<const Samples>, std::less<>> cache_;
    VoiceId next_ = 0;
    float music_ = 1.0f, sound_ = 1.0f;
    Vec3 listener_{0.0f};
};

}  // namespace sk::client
