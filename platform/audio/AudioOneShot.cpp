/*
 * Starts a spatial voice at a fixed point through the world's AudioSystem. The voice id is
 * dropped, so the sound cannot be stopped or adjusted afterwards.
 */
#include "platform/audio/AudioOneShot.h"

#include "platform/audio/AudioSystem.h"

namespace sk {

void AudioOneShot::play_at(World& world, const AudioClip& clip, const Vec3& position, float volume,
                           float min_distance) {
    AudioSystem* audio = AudioSystem::of(world);
    if (!audio) return;
    AudioVoice v;
    v.clip = clip;
    v.volume = volume;
    v.spatial = true;
    v.position = position;
    v.min_distance = min_distance;
    audio->play(v);
}

}  // namespace sk
