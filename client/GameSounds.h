#pragma once
// Turns what the World shows into sounds, frame by frame, without touching it: the player's
// hoof steps by the surface under it (grass, sand by the water, stone on rocks, water), wing
// beats, take-off and landing from its speed and grounded / flying state; strikes, fire, eating,
// drinking and death from its Animator bools; hurt from its health dropping; the enemies' calls
// when they start a chase, hurt and death cries when their bars drop, by species (read from the
// model they are drawn with); coins, power-ups, hits and dragon fire from the effect objects the
// game spawns; checkpoints from the course counter; the stingers from the in-game panel; the
// music's mood (menu, level, fight, cleared, failed) and the ambient beds (wind, water nearby,
// birds by day). Everything is measured against the previous frame; a scene load starts afresh
// and makes no sound for what it builds.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/Music.h"
#include "client/SoundOut.h"
#include "platform/core/Math.h"
#include "platform/present/StoryFacts.h"

namespace sk {
class World;
class GameObject;
class Collider;
}  // namespace sk

namespace sk::client {

enum class Surface { Grass, Sand, Stone, Water };
std::string_view surface_name(Surface s);

class GameSounds {
public:
    // Walking and running strides, metres per hoof fall.
    static constexpr float kWalkStride = 1.3f;
    static constexpr float kRunStride = 2.2f;
    static constexpr float kRunSpeed = 6.5f;
    // Seconds between wing beats while cruising and while climbing.
    static constexpr float kFlapEvery = 0.55f;
    static constexpr float kClimbFlapEvery = 0.4f;
    // Enemies within these distances of the player are chasing it.
    static constexpr float kChaseGround = 10.0f;
    static constexpr float kChaseFlying = 20.0f;

    // Once a frame after the World's: `dt` is the frame's real time, the camera is the listener.
    void update(World& world, Vec3 camera, Quat camera_rotation, float dt, SoundOut& out);

    // The surface under a point of the world: water inside a water volume, sand within a few
    // metres of one, stone on a rock, grass elsewhere.
    static Surface surface_at(World& world, Vec3 feet);
    // The species an enemy sounds like: "hyena", "cheetah", "man", "eagle", "dragon",
    // "crocodile", "giraffe", or "" for an object that is not one.
    static std::string species_of(const GameObject& obj);

    // Every sound name this class and Music can ask for: each must have its file.
    static std::vector<std::string> sound_names();

    const Music& music() const { return music_; }
    // An enemy was chasing the player in the last frame.
    bool fight() const { return fight_; }

private:
    struct Enemy {
        std::uint32_t generation = 0;
        std::string species;
        float fill = 1.0f;
        bool chasing = false;
        float next_call = 0.0f;
        float hurt_quiet = 0.0f;
        bool seen = false;
    };
    void reset();
    void player(World& world, float dt, SoundOut& out);
    bool enemies(World& world, float dt, SoundOut& out, bool hit_this_frame);
    void spawns(const std::vector<GameObject*>& objects, SoundOut& out, bool& coin, bool& hit);
    float next_random();

    const void* scene_ = nullptr;
    int scene_index_ = -1;
    const GameObject* first_ = nullptr;
    std::uint32_t first_gen_ = 0;
    bool fresh_ = true;
    float clock_ = 0.0f;
    Vec3 last_pos_{0.0f};
    bool have_pos_ = false;
    bool flying_ = false;
    bool fight_ = false;
    float stride_ = 0.0f;
    float still_ = 0.0f;
    int step_variant_ = 0;
    float flap_timer_ = 0.0f;
    int flap_variant_ = 0;
    std::unordered_map<std::string, bool> bools_;
    float eat_timer_ = 0.0f, drink_timer_ = 0.0f;
    float health_ = -1.0f;
    float hurt_quiet_ = 0.0f;
    float fire_quiet_ = 0.0f;
    float call_quiet_ = 0.0f;
    int coins_ = -1;
    int checkpoints_ = -1;
    StoryPanel panel_ = StoryPanel::None;
    std::unordered_map<const GameObject*, std::uint32_t> objects_;
    std::unordered_map<const GameObject*, Enemy> enemies_;
    std::uint32_t random_ = 0x2545F491u;
    Layers ambient_;
    Music music_;
};

}  // namespace sk::client
