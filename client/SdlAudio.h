#pragma once
// The window's audio back-end on SDL_mixer. Effects play on mixer channels, placed in 3D
// relative to the camera (pan by direction, attenuation by distance); the ambient beds loop on
// channels of their own; the music layers are mixed sample for sample in the mixer's music hook,
// so the exploration theme and its fight layer never drift apart and fades ramp smoothly. The
// engine's own voices (AudioSource, AudioOneShot: the button click) play through the same
// channels. The "music" and "sound" preferences scale the music and everything else.
//
// Opening fails on a machine without a sound device; the window then keeps the engine's null
// back-end and plays on silent. ALSA's own complaints about the missing card are hushed.
#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/SoundBank.h"
#include "client/SoundOut.h"
#include "platform/audio/AudioBackend.h"

namespace sk::client {

// How a sound at a point is heard: SDL_mixer's angle (0 ahead, 90 to the right) and distance
// (0 near .. 255 far), or nothing when it is out of earshot.
struct Placement {
    Sint16 angle = 0;
    Uint8 distance = 0;
};
// Own effects fade as `full_within` / distance and are cut beyond `silent_beyond`; the engine's
// voices fade linearly from their min to their max distance (`linear`).
std::optional<Placement> place_sound(Vec3 listener, Quat rotation, Vec3 at, float full_within,
                                     float silent_beyond, bool linear);

class SdlAudio final : public AudioBackend, public SoundOut {
public:
    static constexpr int kChannels = 40;
    static constexpr int kCueChannel = 0;
    static constexpr int kFirstBed = 1, kBeds = 3;
    static constexpr int kFirstEffect = kFirstBed + kBeds;

    // Null when no device could be opened (SDL's audio is then shut again).
    static std::unique_ptr<SdlAudio> open(
        const std::filesystem::path& sounds = SoundBank::default_dir());
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    VoiceId play(const AudioVoice& voice) override;
    void stop(VoiceId voice) override;
    void set_volume(VoiceId voice, float volume) override;

    void effect(std::string_view name, float volume, std::optional<Vec3> at) override;
    void cue(std::string_view name) override;
    void layers(const Layers& music, const Layers& ambient) override;
    void listener(Vec3 position, Quat rotation) override;

    // Once a frame: the stored music and sound volumes (0..1).
    void set_volumes(float music, float sound);

    SoundBank& bank() { return *bank_; }

private:
    explicit SdlAudio(const std::filesystem::path& sounds)
        : bank_(std::make_unique<SoundBank>(sounds)) {}
    struct Channel {
        VoiceId id = 0;
        Mix_Chunk* chunk = nullptr;
        float volume = 1.0f;
        bool music = false;
        std::string bed;
    };
    // Starts a chunk on `channel` (-1: a free effect channel); returns the channel or -1.
    int start(int channel, Mix_Chunk* chunk, float volume, bool music, bool loop,
              std::optional<Placement> where);
    bool playing(int channel) const;
    void apply_volume(int channel);
    static void music_hook(void* self, Uint8* stream, int len);

    // Let go of before the mixer closes.
    std::unique_ptr<SoundBank> bank_;
    // Decodes the music and the beds ahead of their first use: a theme takes a good part of a
    // second, which the first frame of a level must not wait for.
    std::thread preload_;
    std::vector<Channel> channels_ = std::vector<Channel>(kChannels);
    VoiceId next_ = 0;
    float music_ = 1.0f, sound_ = 1.0f;
    Vec3 ear_{0.0f};
    Quat ear_rotation_{1.0f, 0.0f, 0.0f, 0.0f};

    // The music layers, shared with the hook on the audio thread.
    struct Layer {
        std::string name;
        Mix_Chunk* chunk = nullptr;
        std::size_t at = 0;  // in samples
        float gain = 0.0f, target = 0.0f;
        float volume = 0.0f;  // as asked, before the music preference
    };
    std::mutex layers_lock_;
    std::vector<Layer> layers_;
    std::vector<float> scratch_;  // the hook's mix, kept to spare the audio thread an allocation
};

}  // namespace sk::client
