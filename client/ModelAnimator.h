#pragma once
// Which clip of a glTF model an object plays, chosen in the window from what the World shows
// (the game's own clip player is only read): the Animator's bools, the clip the ClipPlayer
// plays, the ground speed and vertical speed of the body, whether it flies, and a health drop.
// A change of clip cross-fades over kCrossFade seconds; walk and run play at the rate that
// keeps the feet on the ground (ground speed over the model's walk_speed or run_speed).
#include <string>
#include <string_view>
#include <vector>

#include "platform/model/GltfModel.h"
#include "platform/model/ModelPose.h"

namespace sk {
class ModelLibrary;
}

namespace sk::client {

// What one object shows this frame.
struct MotionInput {
    bool die = false, hurt = false, attack = false, fireattack = false, eat = false, drink = false;
    bool walk = false, run = false;  // Animator bools, or the ClipPlayer's clip
    bool airborne = false;           // flying (an Animator's "fly", a flying creature)
    float ground_speed = 0.0f;       // m/s, eased
    float vertical_speed = 0.0f;     // m/s, eased; up is positive
    // The clip shown until now, how long it has played, and its length (0 if unknown).
    std::string_view previous;
    float previous_time = 0.0f;
    float previous_length = 0.0f;
    // From the model's extras; 0 when absent.
    float walk_speed = 0.0f, run_speed = 0.0f;
};

inline constexpr float kCrossFade = 0.2f;

// The clip for `in`: one of idle, walk, run, takeoff, fly, glide, land, attack, fireattack,
// eat, drink, hurt, die.
std::string_view choose_clip(const MotionInput& in);
// Whether the clip repeats (die, hurt, takeoff and land play once).
bool clip_loops(std::string_view clip);
// Playback rate of `clip` at `ground_speed`: walk and run follow the ground so the feet do
// not slide (clamped to 0.5..2 of the authored speed); every other clip plays at 1.
float clip_rate(std::string_view clip, float ground_speed, float walk_speed, float run_speed);
// Weight of the new clip `since` seconds into a cross-fade of `duration` seconds, 0..1.
float crossfade_weight(float since, float duration = kCrossFade);

// One object's clip playback: the current clip, the one fading out, and their times.
class ModelAnimator {
public:
    // Plays `clip` (cross-fading from the last one when it changes) at `rate` for `dt`
    // seconds, held on its last frame when `hold` (else looped as clip_loops says), and fills
    // `palette`. A clip the model lacks is the rest pose, warned once through `library`.
    void play(const GltfModel& model, ModelLibrary& library, std::string_view clip, float rate,
              bool hold, float dt, std::vector<glm::mat4>& palette);
    const std::string& clip() const { return clip_; }
    float time() const { return time_; }
    // Length of the current clip in `model`, 0 if it has none.
    float length(const GltfModel& model) const;
    float fade() const { return fade_; }

private:
    std::string clip_, previous_;
    float time_ = 0.0f, previous_time_ = 0.0f, fade_ = 1.0f;
    bool hold_ = false, previous_hold_ = false;
    ModelPose pose_, previous_pose_;
};

}  // namespace sk::client
