/*
 * Keeps a back-end in place at all times, as a null one is replaced by NullAudio, and filters what
 * reaches it: empty clips stop here with id 0, and a volume of 1.5 arrives as 1.
 */
#include "platform/audio/AudioSystem.h"

#include <cmath>

#include "platform/audio/NullAudio.h"

namespace sk {

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudio>()) {}
AudioSystem::~AudioSystem() = default;

void AudioSystem::set_backend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudio>();
}

float AudioSystem::audible(float volume) { return std::isnan(volume) ? 0.0f : clamp01(volume); }

VoiceId AudioSystem::play(AudioVoice voice) {
    if (voice.clip.empty()) return 0;
    voice.volume = audible(voice.volume);
    return backend_->play(voice);
}

}  // namespace sk
