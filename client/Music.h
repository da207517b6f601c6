#pragma once
// The music director: which themes sound and how loud, from the game's mood. The menu has its
// waltz; a level has the exploration theme with the fight layer (drums, bass and strings on the
// same chords and of the same length) faded in while enemies chase the player and out again a
// few seconds after the chase ends; a cleared level fades both and, after the level-clear
// stinger, plays the victory cue; a
// failed level lets the theme sink. Pure logic on real time, so its fades are tested headless.
#include <string>

#include "client/SoundOut.h"

namespace sk::client {

enum class MusicMood {
    Keep,  // a scene between others (the reload scene): nothing changes
    Silent,
    Menu,
    Explore,
};

struct MusicInput {
    MusicMood mood = MusicMood::Keep;
    bool fight = false;    // an enemy is chasing the player
    bool cleared = false;  // the level-clear panel is up
    bool failed = false;   // the level-failed panel is up
};

class Music {
public:
    static constexpr const char* kMenu = "music_menu";
    static constexpr const char* kExplore = "music_explore";
    static constexpr const char* kFight = "music_fight";
    static constexpr const char* kVictory = "music_victory";

    // Seconds for a full fade in or out, and how long the fight layer outlasts the chase.
    static constexpr float kFadeIn = 2.0f;
    static constexpr float kFadeOut = 1.5f;
    static constexpr float kFightIn = 1.5f;
    static constexpr float kFightOut = 3.0f;
    static constexpr float kFightHold = 4.0f;
    // The exploration theme steps back a little under the fight layer.
    static constexpr float kExploreUnderFight = 0.7f;
    static constexpr float kExploreFailed = 0.35f;
    // The victory cue waits for the level-clear stinger to ring out.
    static constexpr float kVictoryDelay = 2.5f;

    struct Frame {
        Layers layers;
        std::string cue;  // a cue to start this frame, or empty
    };
    // Advances the fades by `dt` seconds of real time.
    Frame update(const MusicInput& in, float dt);

    float menu() const { return menu_; }
    float explore() const { return explore_; }
    float fight() const { return fight_; }

private:
    MusicMood mood_ = MusicMood::Silent;
    float menu_ = 0.0f, explore_ = 0.0f, fight_ = 0.0f;
    float since_fight_ = 1e9f;
    bool was_cleared_ = false;
    float victory_in_ = -1.0f;  // seconds until the cue, or negative for none due
};

}  // namespace sk::client
