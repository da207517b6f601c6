/*
 * Opens an SDL playback device and lets its callback pull samples from a Mixer. SDL runs that
 * callback on its own thread, so the methods that play, stop or adjust voices hold the device lock
 * while they touch the mixer.
 */
#include "client/SdlAudio.h"

namespace sk::client {

std::unique_ptr<SdlAudio> SdlAudio::open() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    SDL_AudioSpec want{}, got{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    // SDL keeps this raw pointer, which stays valid because returning the unique_ptr does not move
    // the object.
    want.userdata = a.get();
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (a->device_ == 0) return nullptr;
    // SDL opens a device paused, so no callback can read the mixer while it is being replaced.
    a->mixer_ = Mixer(got.freq);
    SDL_PauseAudioDevice(a->device_, 0);
    return a;
}

SdlAudio::~SdlAudio() {
    // Closing ends the callbacks before mixer_ is destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
}

void SdlAudio::callback(void* self, Uint8* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    // A stereo float frame takes 8 bytes, so a len of 8192 gives 1024 frames.
    a->mixer_.mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

VoiceId SdlAudio::play(const AudioVoice& voice) {
    // A clip is synthesised on its first play, under the lock: a few milliseconds once, then
    // cached.
    SDL_LockAudioDevice(device_);
    const VoiceId id = mixer_.play(voice);
    SDL_UnlockAudioDevice(device_);
    return id;
}

void SdlAudio::stop(VoiceId voice) {
    SDL_LockAudioDevice(device_);
    mixer_.stop(voice);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::set_volume(VoiceId voice, float volume) {
    SDL_LockAudioDevice(device_);
    mixer_.set_volume(voice, volume);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::update(float music, float sound, Vec3 listener) {
    SDL_LockAudioDevice(device_);
    mixer_.set_channel_volumes(music, sound);
    mixer_.set_listener(listener);
    SDL_UnlockAudioDevice(device_);
}

}  // namespace sk::client
