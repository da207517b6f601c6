#pragma once
// A bot that plays the story through the player's controls only: the menu's buttons and name
// field, the on-screen stick, the hold buttons and the HUD's buttons. It reads whatever it likes
// (positions, bars, panel numbers, the saved level) to decide, but never writes game state: every
// effect it has goes through a control a player could touch, worked by its hand (Hand.h: the
// on-screen controls, or keys in the window). `act()` runs between two frames, like a player's
// hand between two screen refreshes.
//
// In the game scene it keeps one goal at a time: the panels first (objective: play; level clear:
// next; failure: reload), then its own needs (drink when the water bar runs low, eat when hurt),
// then the saved level's goal (the son and home, enemies, checkpoints, clan members), walking or
// flying there and striking what it must beat.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace sk::game {
class Levels_script;
class Player;
class PlayerMovement;
}  // namespace sk::game

namespace sk {

class HoldButton;
class VirtualJoystick;

namespace autopilot {
class Hand;
}

class Autopilot {
public:
    struct Options {
        std::string name = "Ada";
        // Where to say what the bot sets out to do, each time that changes (none: quiet).
        std::ostream* trace = nullptr;
        // How the decisions reach the controls; none: the on-screen controls, touched directly.
        // It must outlive the bot.
        autopilot::Hand* hand = nullptr;
    };
    // One won level, as the demo prints it.
    struct LevelResult {
        int level = 0;  // 1..10
        std::string objective;
        double game_seconds = 0.0;
        int coins = 0;
        float health = 0.0f;
    };

    Autopilot(World& world, Options options);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Looks at the scene and works the controls for the next frame.
    void act();

    // The story is complete: the level-clear panel says so (or the saved level is 10).
    bool story_complete() const { return complete_; }
    const std::vector<LevelResult>& results() const { return results_; }
    int deaths() const { return deaths_; }
    // The saved level being played (0..9) in the game scene, or -1 elsewhere.
    int playing_level() const { return playing_; }
    // Game time since the level being played started.
    double level_time() const;
    // What the bot is doing now, for a message when it gets stuck.
    const std::string& doing() const { return doing_; }

private:
    // The game scene's pieces the bot reads, looked up again whenever the scene changes.
    struct Scene {
        Ref<game::Levels_script> script;
        Ref<game::Player> player;
        Ref<game::PlayerMovement> movement;
        Ref<VirtualJoystick> stick;
        Ref<HoldButton> run, up, down;
    };

    void decide();
    void menu();
    void game();
    void new_game_scene();
    void play(int level);

    // Goals: each returns once it has worked the controls for this frame.
    void level_1();
    void fight(const std::vector<GameObject*>& enemies, double below);
    void checkpoints();
    void find_clan();
    bool needs();

    // How a trip may use the wings: never; for long trips, landing near the goal; or staying
    // up at the goal's height (a flying enemy).
    enum class Flight { Walk, Auto, Stay };
    // Moves toward `to` until within `reach` metres (horizontally); true once there.
    bool go_to(const Vec3& to, float reach, Flight flight = Flight::Auto);
    // Turns toward `to` without walking off (a light push on the stick).
    void face(const Vec3& to);
    void stop();
    void strike(const Vec3& at);
    void stick_toward(const Vec3& dir, float amount);
    void altitude(std::optional<float> height);
    bool flying() const;

    Vec3 player_position() const;
    // The nearest active object with the tag (and, when given, that `wanted` accepts).
    GameObject* nearest_tagged(std::string_view tag, const Vec3& from,
                               const std::function<bool(const GameObject&)>& wanted = {}) const;

    World& world_;
    Options options_;
    std::unique_ptr<autopilot::Hand> own_hand_;
    autopilot::Hand* hand_ = nullptr;
    Scene scene_;
    int playing_ = -1;
    double level_start_ = 0.0;
    bool level_reported_ = false;
    bool death_counted_ = false;
    bool complete_ = false;
    std::vector<LevelResult> results_;
    std::string objective_;
    int deaths_ = 0;
    std::string doing_;
    std::string traced_;
    // Numbers behind what the bot is doing (distance to its goal ...), for the trace only.
    std::string detail_;
    double traced_at_ = 0.0;

    // Unsticking: where the bot stood a moment ago, and a sidestep in progress.
    Vec3 last_check_{0.0f};
    double last_check_time_ = 0.0;
    double detour_until_ = 0.0;
    float detour_angle_ = 0.0f;
    int detours_ = 0;
    double next_strike_ = 0.0;
    double dropped_at_ = -1e9;
    std::uint64_t clear_seen_frame_ = 0;
    std::uint64_t menu_frames_ = 0;
};

}  // namespace sk
