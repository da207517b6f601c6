#pragma once
// The window's audio back-end: the engine's voices played through SDL's audio device by the
// Mixer. Opening fails quietly on a machine without a sound device; the window then keeps the
// engine's null back-end and the game goes on silent.
#include <SDL.h>

#include <memory>

#include "client/Synth.h"
#include "platform/audio/AudioBackend.h"

namespace sk::client {

class SdlAudio final : public AudioBackend {
public:
    // Null when no device could be opened.
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;

    VoiceId play(const AudioVoice& voice) override;
    void stop(VoiceId voice) override;
    void set_volume(VoiceId voice, float volume) override;

    // Once a frame: the stored music and sound volumes, and where the listener (the camera) is.
    void update(float music, float sound, Vec3 listener);

private:
    SdlAudio() = default;
    static void callback(void* self, Uint8* stream, int len);

    SDL_AudioDeviceID device_ = 0;
    Mixer mixer_;
};

}  // namespace sk::client
