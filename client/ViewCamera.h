#pragma once
// The view the window draws from, derived from the scene's camera every frame without changing
// it: the game-side camera rigs stay exactly as the game moves them, and only what the player
// sees is adjusted here.
//
// Two adjustments, both eased so the view never jumps: in a fight (a living enemy within reach
// of the player) the view swings to look past the player's shoulder at the pair, backing off and
// rising until both fit on screen; and the view never ends inside scenery: rays from the
// player's head to the camera, cast against the static colliders through the physics, first
// crane the view up over a wall, house or rock in the way, then pull the camera in front of
// whatever still blocks it; and the camera stays above the terrain.
// Everything here only reads the World.
#include "client/SceneView.h"
#include "platform/core/Ref.h"

namespace sk {
class World;
}

namespace sk::client {

class ViewCamera {
public:
    // Metres above the player's feet that the view keeps in sight (the head, roughly).
    static constexpr float kFocusHeight = 1.5f;
    // An enemy this close (metres, from the player) that is still alive starts a fight.
    static constexpr float kFightReach = 12.0f;
    // The camera keeps this far in front of scenery and above the terrain, metres.
    static constexpr float kWallMargin = 0.35f;
    static constexpr float kGroundMargin = 0.8f;
    // What fraction of the screen's half-size a fighter may sit from the centre.
    static constexpr float kFrameSafe = 0.72f;

    // Adjusts `camera` (already filled from the scene's camera or the fallback) in place.
    // `dt` is the frame's real time, for easing; the first frame after a scene change snaps.
    void frame(World& world, float dt, CameraView& camera);

    // Camera shake on (the default) or off: off, the view stays where the shaken camera rests.
    void set_shake(bool on) { shake_ = on; }

    // The enemy the view is framing with the player, or none.
    GameObject* fight_target() const { return target_.get(); }
    // How far the view has eased into its fight framing, 0..1.
    float fight_weight() const { return fight_; }

private:
    // The view of a fight seen from around `base`: the look point and the camera's place.
    void fight_view(const CameraView& base, Vec3 player, Vec3 enemy, float enemy_radius, Vec3& eye,
                    Quat& rot, float& fov) const;
    // Picks the enemy to frame: the nearest living one in reach, the current one while it
    // stays alive a little beyond reach.
    GameObject* pick_target(World& world, Vec3 player_pos);

    bool shake_ = true;
    bool have_ = false;
    std::uint32_t player_generation_ = 0;
    const GameObject* player_ = nullptr;
    ObjRef target_;
    float fight_ = 0.0f;
    Vec3 fight_eye_{0.0f};
    Quat fight_rot_{1.0f, 0.0f, 0.0f, 0.0f};
    float fight_fov_ = 60.0f;
    // Eased distance the camera is pulled toward the focus in front of scenery.
    float pull_ = 0.0f;
    // Eased angle the view is raised by to see over scenery, radians.
    float crane_ = 0.0f;
};

}  // namespace sk::client
