/*
 * Chooses a clip name from an object's motion and turns it into joint matrices, fading between
 * clips. choose_clip, clip_loops and clip_rate keep no state; what went before reaches choose_clip
 * through the previous fields of its input. ModelAnimator holds the current and the outgoing clip
 * with a clock for each, and play advances them, samples both during a fade and writes the
 * palette.
 */
#include "client/ModelAnimator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/core/Math.h"
#include "platform/model/ModelLibrary.h"

namespace sk::client {

namespace {

bool one_of(std::string_view clip, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), clip) != set.end();
}

}  // namespace

// The first match wins, so the order is the priority: die beats hurt, and both beat attacks and
// movement.
std::string_view choose_clip(const MotionInput& in) {
    if (in.die) return "die";
    if (in.hurt) return "hurt";
    if (in.fireattack) return "fireattack";
    if (in.attack) return "attack";
    if (in.eat) return "eat";
    if (in.drink) return "drink";
    // A clip that plays once keeps going until its end.
    const bool unfinished = in.previous_length > 0.0f && in.previous_time < in.previous_length;
    // Leaving the ground passes through takeoff until its length has run. A length of 0 counts as
    // finished, so such a takeoff gives way on the next call.
    if (in.airborne) {
        if (one_of(in.previous, {"idle", "walk", "run", "land", "eat", "drink"})) return "takeoff";
        if (in.previous == "takeoff" && unfinished) return "takeoff";
        // Climbing or slow: flapping; level and fast: wings held out.
        if (in.vertical_speed > 0.8f || in.ground_speed < 5.0f) return "fly";
        return "glide";
    }
    if (one_of(in.previous, {"fly", "glide"})) return "land";
    if (in.previous == "land" && unfinished) return "land";
    // Halfway between the model's two speeds: walk 1.5 and run 4.5 switch at 3 m/s.
    const float run_above = in.walk_speed > 0.0f && in.run_speed > in.walk_speed
                                ? (in.walk_speed + in.run_speed) * 0.5f
                                : 4.5f;
    if (in.run || in.ground_speed > run_above) return "run";
    if (in.walk || in.ground_speed > 0.3f) return "walk";
    return "idle";
}

bool clip_loops(std::string_view clip) { return !one_of(clip, {"die", "hurt", "takeoff", "land"}); }

float clip_rate(std::string_view clip, float ground_speed, float walk_speed, float run_speed) {
    float authored = 0.0f;
    if (clip == "walk")
        authored = walk_speed;
    else if (clip == "run")
        authored = run_speed;
    else
        return 1.0f;
    // Without a stated speed, or pushed by the animator alone, the clip plays as authored.
    if (!(authored > 0.0f) || ground_speed < 0.05f) return 1.0f;
    // At 3 m/s a walk authored for 2 plays at 1.5; at 6 m/s it stops at 2.
    return std::clamp(ground_speed / authored, 0.5f, 2.0f);
}

float crossfade_weight(float since, float duration) {
    if (!(duration > 0.0f)) return 1.0f;
    return clamp01(since / duration);
}

float ModelAnimator::length(const GltfModel& model) const {
    const int i = model.find_clip(clip_);
    return i < 0 ? 0.0f : model.clips[static_cast<std::size_t>(i)].length;
}

void ModelAnimator::play(const GltfModel& model, ModelLibrary& library, std::string_view clip,
                         float rate, bool hold, float dt, std::vector<glm::mat4>& palette) {
    if (clip != clip_) {
        // The first clip an object shows starts at full weight; later ones fade in.
        fade_ = clip_.empty() ? 1.0f : 0.0f;
        // The outgoing clip's state must be saved before it is overwritten. A change in the middle
        // of a fade drops the older clip.
        previous_ = clip_;
        previous_time_ = time_;
        previous_hold_ = hold_;
        clip_ = std::string(clip);
        time_ = 0.0f;
    }
    hold_ = hold;
    const float step = std::max(dt, 0.0f);
    const int index = library.clip(model, clip_);
    const bool loop = !hold_ && clip_loops(clip_);
    // A clip that plays once may run past its length, which is how choose_clip's test sees it as
    // finished.
    time_ += step * std::max(rate, 0.0f);
    if (index >= 0) {
        const float len = model.clips[static_cast<std::size_t>(index)].length;
        if (loop && len > 0.0f)
            time_ = std::fmod(time_, len);
        else
            time_ = std::min(time_, len + 1.0f);  // past the end is the end; keeps the float small
    }
    // The outgoing clip runs on at rate 1, whatever rate it had.
    previous_time_ += step;
    fade_ = std::min(1.0f, fade_ + step / kCrossFade);
    sample_clip(model, index, time_, loop, pose_);
    if (fade_ < 1.0f && !previous_.empty()) {
        const int p = model.find_clip(previous_);
        sample_clip(model, p, previous_time_, !previous_hold_ && clip_loops(previous_),
                    previous_pose_);
        // fade_ is already a fraction of the fade, hence the duration of 1.
        blend_poses(previous_pose_, pose_, crossfade_weight(fade_, 1.0f), pose_);
    }
    joint_palette(model, pose_, palette);
}

}  // namespace sk::client
