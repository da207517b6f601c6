/*
 * Turns the game's mood and level state into layer volumes and a one-off victory cue. Each update
 * settles the mood, runs the fight and victory timers, picks a target for each layer, then moves
 * the stored levels towards those targets, so a change is heard as a fade.
 */
#include "client/Music.h"

#include <algorithm>

namespace sk::client {

namespace {

// The seconds are for a full 0 to 1 sweep: easing from 1 to 0.7 at 1.5 seconds takes 0.45. The
// clamp stops a long frame overshooting.
float approach(float value, float target, float dt, float up_seconds, float down_seconds) {
    if (value < target) return std::min(target, value + dt / up_seconds);
    return std::max(target, value - dt / down_seconds);
}

}  // namespace

Music::Frame Music::update(const MusicInput& in, float dt) {
    dt = std::max(dt, 0.0f);
    if (in.mood != MusicMood::Keep) mood_ = in.mood;
    Frame f;
    const bool level = mood_ == MusicMood::Explore;
    const bool fight = level && in.fight && !in.cleared && !in.failed;
    since_fight_ = fight ? 0.0f : since_fight_ + dt;
    // Only the change to cleared starts the countdown, so a panel that stays up gets one cue.
    if (level && in.cleared && !was_cleared_) victory_in_ = kVictoryDelay;
    was_cleared_ = level && in.cleared;
    if (victory_in_ >= 0.0f) {
        victory_in_ -= dt;
        if (!was_cleared_) {
            victory_in_ = -1.0f;  // the panel went before the cue was due
        } else if (victory_in_ < 0.0f) {
            f.cue = kVictory;
        }
    }

    float menu_to = mood_ == MusicMood::Menu ? 1.0f : 0.0f;
    float explore_to = 0.0f, fight_to = 0.0f;
    if (level && !in.cleared) {
        fight_to = since_fight_ <= kFightHold && !in.failed ? 1.0f : 0.0f;
        explore_to = in.failed ? kExploreFailed : (fight_to > 0.0f ? kExploreUnderFight : 1.0f);
    }
    menu_ = approach(menu_, menu_to, dt, kFadeIn, kFadeOut);
    explore_ = approach(explore_, explore_to, dt, kFadeIn, kFadeOut);
    fight_ = approach(fight_, fight_to, dt, kFightIn, kFightOut);

    if (menu_ > 0.0f || menu_to > 0.0f) f.layers[kMenu] = menu_;
    // The two level layers come and go together, so the fight layer always starts in step.
    if (explore_ > 0.0f || fight_ > 0.0f || explore_to > 0.0f) {
        f.layers[kExplore] = explore_;
        f.layers[kFight] = fight_;
    }
    return f;
}

}  // namespace sk::client
