/*
 * Plays sounds over one SDL_mixer device by two routes. Effects, engine voices, cues and looping
 * beds go through start(), which notes in channels_ what each mixer channel was given; music
 * layers bypass the channels and are summed by music_hook on the audio thread. Both threads touch
 * layers_, so it is used under layers_lock_, and a new volume reaches the hook as a layer's
 * target. Sounds are placed once, when they start, from the position last given to listener().
 */
#include "client/SdlAudio.h"

#ifndef __EMSCRIPTEN__  // the page has no ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>

#include "client/Synth.h"

namespace sk::client {

namespace {

constexpr int kRate = 44100;
// Own effects: full volume within this many metres, then falling as 1/distance.
constexpr float kEffectNear = 4.0f;
constexpr float kEffectFar = 80.0f;
// Music fades ramp over this long inside the hook, so a 60 Hz volume step is no click.
constexpr float kRampSeconds = 0.05f;
// Headroom: many sounds at once must not reach full scale, where the mixer clips.
constexpr float kMusicGain = 0.5f;
constexpr float kSoundGain = 0.65f;

#ifndef __EMSCRIPTEN__
// ALSA reports a missing card on stderr itself; SDL's own failure is all the window needs.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// The clamp matters: Mix_Volume takes a negative value as a query and would leave the old volume
// in place.
int mix_volume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// The world offset is turned into the listener's own frame, and the gain becomes a loss of 0..255.
// Fading linearly from 2 to 10 m, a sound at 4 m has gain 0.75 and distance 64; an effect at 16 m
// that is full within 4 m has gain 0.25 and distance 191.
std::optional<Placement> place_sound(Vec3 listener, Quat rotation, Vec3 at, float full_within,
                                     float silent_beyond, bool linear) {
    const Vec3 d = glm::inverse(rotation) * (at - listener);
    const float dist = glm::length(d);
    // Far is kept just past near, so that with both limits at 0 a sound exactly on the listener is
    // still heard.
    const float near = std::max(full_within, 0.0f), far = std::max(silent_beyond, near + 0.001f);
    if (dist >= far) return std::nullopt;
    float gain = 1.0f;
    if (dist > near) gain = linear ? 1.0f - (dist - near) / (far - near) : near / dist;
    Placement p;
    p.distance = static_cast<Uint8>(std::clamp(std::lround((1.0f - gain) * 255.0f), 0L, 255L));
    // Straight ahead or on the listener: no pan.
    if (d.x * d.x + d.z * d.z > 1e-6f) {
        // Local +z gives 0 and +x gives 90; a source at (-1, 0, 0) gives -90, stored as 270.
        long deg = std::lround(std::atan2(d.x, d.z) * 57.2957795f);
        if (deg < 0) deg += 360;
        p.angle = static_cast<Sint16>(deg % 360);
    }
    return p;
}

std::unique_ptr<SdlAudio> SdlAudio::open(const std::filesystem::path& sounds) {
#ifndef __EMSCRIPTEN__
    snd_lib_error_set_handler(&quiet_alsa);
#endif
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    // SDL converts to whatever the device wants, so the hook always sees 16-bit stereo.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    std::unique_ptr<SdlAudio> a(new SdlAudio(sounds));
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kFirstEffect);
    // Channels 4 to 39 form group 1, the one start() searches, so a burst of effects cannot take
    // the cue or bed channels.
    Mix_GroupChannels(kFirstEffect, kChannels - 1, 1);
    Mix_HookMusic(&SdlAudio::music_hook, a.get());
#ifndef __EMSCRIPTEN__  // the page has no threads: its sounds load when first played
    a->preload_ = std::thread([bank = a->bank_.get()] {
        for (const char* n : {"music_menu", "amb_birds", "amb_wind", "music_explore", "music_fight",
                              "amb_water", "music_victory", "level_clear", "level_failed"})
            bank->get(n, false);
    });
#endif
    return a;
}

// The order matters: the preload thread uses the bank, and the hook and the channels play chunks
// obtained from it. The thread is joined and both players are stopped before bank_ goes, and bank_
// goes before the mixer closes.
SdlAudio::~SdlAudio() {
    if (preload_.joinable()) preload_.join();
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    {
        std::lock_guard<std::mutex> lock(layers_lock_);
        layers_.clear();
    }
    bank_.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A Channel record outlives its sound, as nothing clears it when playback ends. The mixer is
// therefore asked whether the channel still runs and holds the recorded chunk.
bool SdlAudio::playing(int ch) const {
    const Channel& c = channels_[static_cast<std::size_t>(ch)];
    return c.chunk && Mix_Playing(ch) && Mix_GetChunk(ch) == c.chunk;
}

void SdlAudio::apply_volume(int ch) {
    const Channel& c = channels_[static_cast<std::size_t>(ch)];
    // At volume 1 and full preferences, an effect gets 0.65 * 128, rounded to 83, and a cue gets
    // 64.
    Mix_Volume(ch, mix_volume(c.volume * (c.music ? music_ * kMusicGain : sound_ * kSoundGain)));
}

// A null chunk returns -1 before any channel is touched, so callers can pass a failed lookup
// straight in. Position and volume are set before playing so that the first samples already have
// them. Resetting the record also drops its bed name, which is why layers() sets that afterwards.
int SdlAudio::start(int ch, Mix_Chunk* chunk, float volume, bool music, bool loop,
                    std::optional<Placement> where) {
    if (!chunk) return -1;
    if (ch < 0) {
        ch = Mix_GroupAvailable(1);
        // All busy: the oldest effect gives way.
        if (ch < 0) ch = Mix_GroupOldest(1);
        if (ch < 0) return -1;
        Mix_HaltChannel(ch);
    }
    // The position effect stays on a channel until replaced; a flat sound clears it.
    if (where)
        Mix_SetPosition(ch, where->angle, where->distance);
    else
        Mix_SetPosition(ch, 0, 0);
    Channel& c = channels_[static_cast<std::size_t>(ch)];
    c = Channel{};
    c.chunk = chunk;
    c.volume = volume;
    c.music = music;
    apply_volume(ch);
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        c = Channel{};
        return -1;
    }
    // A reused channel gets a new id, so an old VoiceId cannot stop or change the sound that
    // replaced it.
    c.id = ++next_;
    return ch;
}

// Returns 0 for an empty clip. A voice that fails to start still gets a fresh id, one that no
// channel holds, so a later stop or set_volume finds nothing to act on.
VoiceId SdlAudio::play(const AudioVoice& v) {
    if (v.clip.empty()) return 0;
    std::optional<Placement> where;
    if (v.spatial) {
        where = place_sound(ear_, ear_rotation_, v.position, v.min_distance, v.max_distance, true);
        if (!where) return ++next_;  // out of earshot: a voice that is over at once
    }
    Mix_Chunk* chunk = bank_->get(v.clip.name, true);
    const int ch = start(-1, chunk, v.volume, is_music(v.clip.name, v.loop), v.loop, where);
    return ch < 0 ? ++next_ : channels_[static_cast<std::size_t>(ch)].id;
}

void SdlAudio::stop(VoiceId voice) {
    if (voice == 0) return;
    for (int ch = kFirstEffect; ch < kChannels; ++ch)
        if (channels_[static_cast<std::size_t>(ch)].id == voice && playing(ch)) Mix_HaltChannel(ch);
}

void SdlAudio::set_volume(VoiceId voice, float volume) {
    if (voice == 0) return;
    for (int ch = kFirstEffect; ch < kChannels; ++ch)
        if (channels_[static_cast<std::size_t>(ch)].id == voice && playing(ch)) {
            channels_[static_cast<std::size_t>(ch)].volume = volume;
            apply_volume(ch);
        }
}

void SdlAudio::effect(std::string_view name, float volume, std::optional<Vec3> at) {
    std::optional<Placement> where;
    if (at) {
        where = place_sound(ear_, ear_rotation_, *at, kEffectNear, kEffectFar, false);
        if (!where) return;
    }
    start(-1, bank_->get(name, false), volume, false, false, where);
}

void SdlAudio::cue(std::string_view name) {
    start(kCueChannel, bank_->get(name, false), 1.0f, true, false, std::nullopt);
}

void SdlAudio::layers(const Layers& music, const Layers& ambient) {
    // Beds: a channel each, looping; gone from the map, stopped.
    for (int ch = kFirstBed; ch < kFirstBed + kBeds; ++ch) {
        Channel& c = channels_[static_cast<std::size_t>(ch)];
        if (c.bed.empty()) continue;
        const auto it = ambient.find(c.bed);
        // A bed that has stopped by itself is cleared too, which lets the pass below start it
        // again in the same call.
        if (it == ambient.end() || !playing(ch)) {
            if (playing(ch)) Mix_HaltChannel(ch);
            c = Channel{};
            continue;
        }
        c.volume = it->second;
        apply_volume(ch);
    }
    for (const auto& [name, volume] : ambient) {
        bool on = false;
        int free = -1;
        for (int ch = kFirstBed; ch < kFirstBed + kBeds; ++ch) {
            const Channel& c = channels_[static_cast<std::size_t>(ch)];
            on |= c.bed == name;
            if (c.bed.empty() && free < 0) free = ch;
        }
        // With all three bed channels taken, a further bed is skipped and tried again on the next
        // call, as is one whose start fails.
        if (on || free < 0) continue;
        if (start(free, bank_->get(name, false), volume, false, true, std::nullopt) >= 0)
            channels_[static_cast<std::size_t>(free)].bed = name;
    }

    // Music: chunks are found (and loaded) before the lock, so the audio thread never waits on
    // a file.
    std::vector<Layer> fresh;
    {
        std::lock_guard<std::mutex> lock(layers_lock_);
        for (const auto& entry : music) {
            const std::string& name = entry.first;
            const bool known = std::any_of(layers_.begin(), layers_.end(),
                                           [&](const Layer& l) { return l.name == name; });
            if (!known) fresh.push_back({name, nullptr, 0, 0.0f, 0.0f, entry.second});
        }
    }
    for (Layer& l : fresh) l.chunk = bank_->get(l.name, false);
    std::lock_guard<std::mutex> lock(layers_lock_);
    // A name missing from `music` is cut at its current gain; to fade out, it has to stay listed
    // with volume 0. Layers added in one call enter under one lock, so they begin on the same
    // frame.
    std::erase_if(layers_, [&](const Layer& l) { return !music.count(l.name); });
    for (Layer& l : fresh)
        if (l.chunk) layers_.push_back(l);
    for (Layer& l : layers_) {
        if (auto it = music.find(l.name); it != music.end()) l.volume = it->second;
        l.target = std::clamp(l.volume * music_ * kMusicGain, 0.0f, 1.0f);
    }
}

void SdlAudio::listener(Vec3 position, Quat rotation) {
    ear_ = position;
    ear_rotation_ = rotation;
}

void SdlAudio::set_volumes(float music, float sound) {
    // Clamp would let a NaN through, so a non-finite preference becomes silence.
    music_ = std::isfinite(music) ? std::clamp(music, 0.0f, 1.0f) : 0.0f;
    sound_ = std::isfinite(sound) ? std::clamp(sound, 0.0f, 1.0f) : 0.0f;
    for (int ch = 0; ch < kChannels; ++ch)
        if (playing(ch)) apply_volume(ch);
    std::lock_guard<std::mutex> lock(layers_lock_);
    for (Layer& l : layers_) l.target = std::clamp(l.volume * music_ * kMusicGain, 0.0f, 1.0f);
}

// Runs on the audio thread and holds the lock for the whole buffer, so other holders must be brief
// or the sound stalls.
void SdlAudio::music_hook(void* self, Uint8* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<Sint16*>(stream);
    const std::size_t samples = static_cast<std::size_t>(len) / sizeof(Sint16);
    std::lock_guard<std::mutex> lock(a->layers_lock_);
    std::vector<float>& mix = a->scratch_;
    mix.assign(samples, 0.0f);
    {
        // Gain moves 1/2205 per stereo frame: from 0 to 1 takes 50 ms, from 0 to 0.5 takes 25 ms.
        const float step = 1.0f / (kRampSeconds * static_cast<float>(kRate));
        for (Layer& l : a->layers_) {
            const auto* src = reinterpret_cast<const Sint16*>(l.chunk->abuf);
            const std::size_t n = l.chunk->alen / sizeof(Sint16);
            if (n < 2) continue;
            for (std::size_t i = 0; i + 1 < samples; i += 2) {
                l.gain = l.gain < l.target ? std::min(l.target, l.gain + step)
                                           : std::max(l.target, l.gain - step);
                mix[i] += static_cast<float>(src[l.at]) * l.gain;
                mix[i + 1] += static_cast<float>(src[l.at + 1]) * l.gain;
                // The position advances even at gain 0, which keeps a silent layer in step with
                // the audible ones. It wraps once no full left and right pair remains.
                l.at += 2;
                if (l.at + 1 >= n) l.at = 0;
            }
        }
    }
    // Summing in float and clamping once makes a loud sum saturate instead of wrapping round to
    // the opposite sign.
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<Sint16>(std::clamp(mix[i], -32768.0f, 32767.0f));
}

}  // namespace sk::client
