/*
 * Starts sounds through the world's AudioSystem and works out their ends itself, as start time
 * plus clip length on the unscaled clock, without asking the back-end. The source's own clip has a
 * single voice slot, while one-shots share a list of voices with end times. Stopping, deactivation
 * and destruction empty both.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace sk {

double AudioSource::now() const { return world().clock().unscaled_time(); }

void AudioSource::set_volume(float v) {
    // Stored even when nothing sounds, for the next start. Only the own clip's voice follows the
    // change; one-shots keep the volume they started with.
    volume_ = v;
    if (voice_ == 0) return;
    if (AudioSystem* audio = AudioSystem::of(world())) audio->set_volume(voice_, volume_);
}

void AudioSource::play() {
    AudioSystem* audio = AudioSystem::of(world());
    if (!audio || !is_active_and_enabled()) return;
    if (voice_ != 0) audio->stop(voice_);
    AudioVoice v;
    v.clip = clip;
    v.volume = volume_;
    v.loop = loop;
    v.spatial = spatial;
    v.position = transform().position();
    v.min_distance = min_distance;
    v.max_distance = max_distance;
    voice_ = audio->play(v);
    // Copied at the start, so a later write to `loop` does not change what is_playing says of this
    // voice. A 90 s clip started at 12.5 ends at 102.5.
    voice_loops_ = loop;
    voice_end_ = now() + static_cast<double>(clip.length);
}

void AudioSource::play_one_shot(const AudioClip& c, float volume_scale) {
    AudioSystem* audio = AudioSystem::of(world());
    if (!audio || !is_active_and_enabled() || c.empty()) return;
    const double t = now();
    std::erase_if(one_shots_, [t](const auto& s) { return s.second <= t; });
    AudioVoice v;
    v.clip = c;
    // Not clamped before the product: volume 2 at scale 0.5 starts at 1, not 0.5.
    v.volume = volume_ * volume_scale;
    v.spatial = spatial;
    v.position = transform().position();
    v.min_distance = min_distance;
    v.max_distance = max_distance;
    // Id 0 means no voice, so there is nothing to track or stop.
    if (const VoiceId id = audio->play(v))
        one_shots_.emplace_back(id, t + static_cast<double>(c.length));
}

void AudioSource::stop() {
    AudioSystem* audio = AudioSystem::of(world());
    if (audio) {
        if (voice_ != 0) audio->stop(voice_);
        // The list may hold one-shots that have already ended; the back-end ignores those.
        for (const auto& s : one_shots_) audio->stop(s.first);
    }
    voice_ = 0;
    one_shots_.clear();
}

bool AudioSource::is_playing() const {
    const double t = now();
    if (voice_ != 0 && (voice_loops_ || t < voice_end_)) return true;
    return std::any_of(one_shots_.begin(), one_shots_.end(),
                       [t](const auto& s) { return t < s.second; });
}

void AudioSource::awake() {
    // On an inactive object play returns at once, and on_active_changed starts the clip later.
    if (play_on_awake) play();
}

void AudioSource::on_active_changed(bool active) {
    if (!active)
        stop();
    else if (play_on_awake)
        play();
}

void AudioSource::on_destroy() { stop(); }

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.property("volume", &AudioSource::volume, &AudioSource::set_volume);
    t.field("loop", &AudioSource::loop);
    t.field("play_on_awake", &AudioSource::play_on_awake);
    t.field("spatial", &AudioSource::spatial);
    t.field("min_distance", &AudioSource::min_distance);
    t.field("max_distance", &AudioSource::max_distance);
    t.op("Play", &AudioSource::play);
    t.op("Stop", &AudioSource::stop);
    t.op("PlayOneShot", &AudioSource::one_shot_op);
    t.op("PlayOneShot", &AudioSource::one_shot_scaled_op);
}

}  // namespace sk
