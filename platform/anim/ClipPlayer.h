#pragma once
// The clip player: a set of named clips (scene data: name, length in seconds, loop, layer) and
// their live states. The game plays and cross-fades clips by name and reads a clip's length
// (an enemy's strike cooldown lasts as long as its attack clip). Time advances in frame step 7
// by the scaled delta (AnimationSystem), so clips stand still while the time scale is 0. The
// window reads each state's time and weight to pose the model; higher layers take their weight
// first, as the renderer blends them.
//
//     {"type": "ClipPlayer", "clips": [{"name": "run", "length": 0.8, "loop": true, "layer": 15},
//                                      {"name": "attack", "length": 1.2}]}
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimClip.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

// One clip as the scene lists it. `loop` defaults to false, `layer` to 0.
struct ClipDef {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    int layer = 0;
};

template <>
struct FieldTraits<ClipDef> {
    static std::string type_name() { return "clip"; }
    static std::string target() { return ""; }
    static void load(const Json& j, ClipDef& out, const RefResolver&);
    static PathValue read(const ClipDef& d);
};

// The live state of one clip. A playing clip counts `time` from its start (within one loop for
// a looping clip); its weight moves toward `target_weight` at `fade_rate` per second, and a clip
// that fades out to weight 0 stops. One state fills one cache line.
struct alignas(64) ClipState {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    int layer = 0;
    bool playing = false;
    float time = 0.0f;
    float weight = 0.0f;
    float target_weight = 0.0f;
    float fade_rate = 0.0f;

    // time / length, 0 for a clip of no length.
    float normalized_time() const { return length > 0.0f ? time / length : 0.0f; }
    bool fading_in() const { return playing && target_weight > 0.0f && weight < target_weight; }
};

class ClipPlayer final : public Component {
public:
    // Adds a clip in code; false (and nothing changes) when the name is taken.
    bool add_clip(const ClipDef& def);
    bool has_clip(std::string_view name) const { return state(name) != nullptr; }

    // Plays the clip at full weight at once and stops every other clip. A clip that is already
    // playing goes on from where it is.
    void play(std::string_view name);
    // Stop-all cross-fade: the clip fades in over `seconds` while every other playing clip fades
    // out and stops. A clip that is already playing or fading in is not restarted. 0 s (or less)
    // switches at once.
    void cross_fade(std::string_view name, float seconds);
    void stop();
    void stop(std::string_view name);
    // Playing includes fading in and fading out.
    bool is_playing(std::string_view name) const;
    bool is_playing() const { return playing_ > 0; }

    // Per-clip settings; an unknown name changes nothing.
    void set_layer(std::string_view name, int layer);
    void set_looping(std::string_view name, bool loop);
    // Read-outs; an unknown name reads 0.
    float length(std::string_view name) const;
    float time(std::string_view name) const;
    float normalized_time(std::string_view name) const;
    float weight(std::string_view name) const;

    const ClipState* state(std::string_view name) const;
    const std::vector<ClipState>& states() const { return states_; }

    // Moves every playing clip on by `dt` seconds (scaled); nothing moves for dt <= 0.
    void advance(float dt);

    static void describe(TypeBuilder<ClipPlayer>& t);

    void awake() override;

private:
    // The update pass's hint ahead of an update on the player's object (detail/MemoryHint.h):
    // the states, in stage 2.
    static void warm(const Component& c, int stage);
    ClipState* find(std::string_view name);
    void halt(ClipState& s);
    void begin(ClipState& s);
    // The scene's "clips" field: replaces the set; a name listed twice is a load error.
    std::vector<ClipDef> clip_defs() const;
    void load_clips(std::vector<ClipDef> defs);
    void play_op(std::string name) { play(name); }
    void cross_fade_op(std::string name, float seconds) { cross_fade(name, seconds); }
    void stop_op() { stop(); }

    // The playing states, one bit each by index (from kMaskStates on, all one bit), so that a
    // frame reads only the states that play.
    static constexpr std::size_t kMaskStates = 31;
    static std::uint32_t bit(std::size_t i) { return 1u << std::min(i, kMaskStates); }
    template <class F>
    void each_playing(F&& f);

    // A handful per player (an enemy has four), so a linear search by name beats a map; the
    // clip found last is tried first (a creature asks for the clip it plays, frame after frame).
    std::vector<ClipState> states_;
    int playing_ = 0;
    std::uint32_t playing_mask_ = 0;
    mutable std::size_t last_found_ = 0;
};

}  // namespace sk
