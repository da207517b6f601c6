#include "client/ViewCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/present/Facts.h"
#include "platform/present/FoeFacts.h"
#include "platform/present/ShakeFacts.h"

namespace sk::client {

namespace {

constexpr float kPi = 3.14159265f;
// The swing keeps the enemy this many degrees off the view's line through the player: less and
// the player's body hides it, more and the camera ends up beside the pair instead of behind.
constexpr float kMinSwingDeg = 25.0f;
constexpr float kMaxSwingDeg = 65.0f;
// A view farther than this from the player is not following the player (a scripted view).
constexpr float kFollowRange = 40.0f;
// Radius of the thick ray: a camera passing a corner pulls in before its near plane meets it.
constexpr float kRayRadius = 0.3f;
constexpr float kMinDistance = 0.3f;
constexpr float kMaxFightDistance = 26.0f;
constexpr float kMaxExtraFov = 15.0f;
// Highest the view cranes up to see over scenery, degrees above the horizon.
constexpr float kMaxCraneDeg = 55.0f;

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

float smoothstep01(float t) {
    const float c = clamp01(t);
    return c * c * (3.0f - 2.0f * c);
}

// Frame-rate independent easing factor for a rate per second.
float ease(float rate, float dt) { return 1.0f - std::exp(-rate * std::max(0.0f, dt)); }

bool is_static(const RaycastHit& hit) { return hit.rigidbody.get() == nullptr; }

// The nearest static, solid collider along the segment, or a negative distance. Bodies (the
// player, creatures, pick-ups) are looked through: the ray goes on past them.
float static_hit(World& world, Vec3 from, Vec3 to) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (!(len > 1e-4f)) return -1.0f;
    const Vec3 dir = d / len;
    float travelled = 0.0f;
    for (int i = 0; i < 6 && travelled < len; ++i) {
        RaycastHit hit;
        if (!Physics::raycast(world, from + dir * travelled, dir, len - travelled, hit))
            return -1.0f;
        if (is_static(hit)) return travelled + hit.distance;
        travelled += hit.distance + 0.05f;
    }
    return -1.0f;
}

// Height of the terrain under (x, z), or -infinity where there is none.
float terrain_height(World& world, Vec3 at, float top) {
    const Vec3 down{0.0f, -1.0f, 0.0f};
    Vec3 from{at.x, top, at.z};
    for (int i = 0; i < 8; ++i) {
        RaycastHit hit;
        if (!Physics::raycast(world, from, down, 1000.0f, hit)) break;
        const Collider* c = hit.collider.get();
        if (c && c->shape() == ColliderShape::Terrain) return hit.point.y;
        from = hit.point + down * 0.05f;
    }
    return -INFINITY;
}

// The highest water surface over (x, z), or -infinity: the view never dips into a river or the
// sea (their surfaces are triggers, which rays pass through).
float water_height(World& world, Vec3 at) {
    float top = -INFINITY;
    for (const GameObject* o : world.find_all_with_tag("Water")) {
        if (!o->active_in_hierarchy()) continue;
        const auto* box = o->get_component<BoxCollider>();
        if (!box || !box->enabled()) continue;
        const Vec3 c = box->world_centre(), h = box->world_half_extents();
        if (std::abs(at.x - c.x) <= h.x && std::abs(at.z - c.z) <= h.z)
            top = std::max(top, c.y + h.y);
    }
    return top;
}

// The point the view looks at near `focus`: on the view's axis, level with the focus's depth.
Vec3 look_point(const CameraView& cam, Vec3 focus) {
    const Vec3 f = cam.rotation * kForward;
    return cam.position + f * std::max(1.0f, glm::dot(focus - cam.position, f));
}

bool alive(const GameObject& o) {
    if (const auto* e = o.get_component<FoeFacts>()) return e->foe_health() > 0.0f;
    return true;
}

// The middle of an enemy's body, where the view aims.
Vec3 enemy_centre(const GameObject& o) {
    return o.transform().position() + Vec3(0.0f, o.compare_tag("enemy1") ? 0.5f : 1.0f, 0.0f);
}

}  // namespace

GameObject* ViewCamera::pick_target(World& world, Vec3 player_pos) {
    GameObject* best = nullptr;
    float best_d = kFightReach;
    if (GameObject* cur = target_.get())
        if (cur->active_in_hierarchy() && alive(*cur) &&
            distance(cur->transform().position(), player_pos) < kFightReach + 2.0f)
            return cur;
    for (const char* tag : {"enemy", "enemy1"}) {
        for (GameObject* o : world.objects()) {
            if (!o->compare_tag(tag) || !o->active_in_hierarchy() || !alive(*o)) continue;
            const float d = distance(o->transform().position(), player_pos);
            if (d < best_d) best_d = d, best = o;
        }
    }
    return best;
}

void ViewCamera::fight_view(const CameraView& base, Vec3 player, Vec3 enemy, float enemy_radius,
                            Vec3& eye, Quat& rot, float& fov) const {
    const Vec3 look = player + (enemy - player) * 0.5f;
    const Vec3 f0 = base.rotation * kForward;
    Vec3 v = flat(f0);
    if (glm::length(v) < 1e-3f) v = flat(player - base.position);
    v = glm::length(v) > 1e-3f ? glm::normalize(v) : kForward;
    Vec3 a = flat(enemy - player);
    a = glm::length(a) > 0.5f ? glm::normalize(a) : v;

    // Swing the view about the pair, keeping the side the camera is on now.
    float theta = std::atan2(glm::dot(kWorldUp, glm::cross(a, v)), glm::dot(a, v));
    const float lo = kMinSwingDeg * kPi / 180.0f, hi = kMaxSwingDeg * kPi / 180.0f;
    const float side = theta >= 0.0f ? 1.0f : -1.0f;
    theta = side * std::clamp(std::abs(theta), lo, hi);

    // Look down a little more the farther apart they are, so the pair spreads up the screen.
    const float sep = glm::length(enemy - player);
    const float base_pitch = std::asin(std::clamp(-f0.y, -1.0f, 1.0f));
    const float pitch = std::clamp(base_pitch + (8.0f * kPi / 180.0f) * clamp01(sep / 8.0f),
                                   5.0f * kPi / 180.0f, 40.0f * kPi / 180.0f);

    const Vec2 screen{1600.0f, 900.0f};
    auto fits = [&](const CameraView& c) {
        for (Vec3 p : {player, enemy}) {
            Vec2 s;
            if (!c.to_screen(p, screen, s)) return false;
            if (std::abs(s.x / screen.x - 0.5f) > 0.5f * kFrameSafe ||
                std::abs(s.y / screen.y - 0.5f) > 0.5f * kFrameSafe)
                return false;
        }
        return true;
    };
    // Whether `body` (of radius r) stands between the camera and `seen`.
    auto blocks = [](Vec3 from, Vec3 seen, Vec3 body, float r) {
        const Vec3 d = seen - from;
        const float len2 = glm::dot(d, d);
        if (len2 < 1e-6f) return false;
        const float t = glm::dot(body - from, d) / len2;
        if (t <= 0.0f || t >= 1.0f) return false;
        return glm::length(from + d * t - body) < r;
    };
    auto clear = [&](Vec3 from) {
        return !blocks(from, player, enemy, enemy_radius + 0.3f) &&
               !blocks(from, enemy, player, 1.0f);
    };
    // Tried in turn until one shows both, neither in front of the other: the plain swing, then
    // wider swings and lower and higher views (a dragon right above the player needs one).
    const float deg = kPi / 180.0f;
    const struct {
        float swing, pitch;
    } tries[] = {{0, 0}, {15, 0}, {0, -15}, {0, 12}, {30, 0}, {15, -15}, {30, -15}, {15, 12}};
    bool first = true;
    for (const auto& t : tries) {
        const Vec3 d = glm::angleAxis(theta + side * t.swing * deg, kWorldUp) * a;
        const float p = std::clamp(pitch + t.pitch * deg, -15.0f * deg, 45.0f * deg);
        const Vec3 dir = glm::normalize(d * std::cos(p) - kWorldUp * std::sin(p));
        CameraView probe = base;
        probe.rotation = look_rotation(dir);
        // At least as far from the player as the scene's camera, and clear of a big enemy.
        float dist = std::max(6.0f, glm::length(base.position - player)) +
                     std::max(0.0f, glm::dot(look - player, dir));
        probe.position = look - dir * dist;
        auto good = [&] {
            return fits(probe) && glm::length(probe.position - enemy) > enemy_radius + 2.0f;
        };
        while (!good() && dist < kMaxFightDistance) {
            dist += 0.5f;
            probe.position = look - dir * dist;
        }
        // Past the farthest back-off the view widens instead.
        while (!fits(probe) && probe.fov_deg < base.fov_deg + kMaxExtraFov) probe.fov_deg += 1.0f;
        const bool ok = fits(probe) && clear(probe.position);
        if (first || ok) {
            eye = probe.position;
            rot = probe.rotation;
            fov = probe.fov_deg;
            first = false;
        }
        if (ok) return;
    }
}

void ViewCamera::frame(World& world, float dt, CameraView& camera) {
    // Shake off: the view stands where the shaken camera rests (CameraShake jitters its local x
    // and y under the rig, and the game's own camera keeps shaking).
    if (!shake_)
        for (const ShakeFacts* shake : facts_of<ShakeFacts>(world)) {
            const GameObject& o = object_of(*shake);
            if (glm::length(o.transform().position() - camera.position) > 1e-3f) continue;
            const Vec3 rest{0.0f, 0.0f, o.transform().local_position().z};
            camera.position = o.parent() ? o.parent()->transform().transform_point(rest) : rest;
        }
    GameObject* player = world.find_with_tag("Player");
    if (!player || !player->active_in_hierarchy()) {
        have_ = false;
        return;
    }
    const Vec3 feet = player->transform().position();
    const Vec3 focus = feet + Vec3(0.0f, kFocusHeight, 0.0f);
    if (glm::length(camera.position - focus) > kFollowRange) {
        have_ = false;
        return;
    }
    // A new scene or player, or a long stall: nothing to ease from.
    if (!have_ || player != player_ || player->generation() != player_generation_ || dt > 0.5f) {
        have_ = true;
        player_ = player;
        player_generation_ = player->generation();
        target_ = ObjRef();
        fight_ = 0.0f;
        pull_ = 0.0f;
        crane_ = 0.0f;
        dt = 0.0f;
    }

    // The fight framing.
    GameObject* enemy = pick_target(world, feet);
    if (enemy) {
        const bool fresh = fight_ <= 0.0f || enemy != target_.get();
        target_ = ObjRef(enemy);
        Vec3 eye;
        Quat rot;
        float fov = camera.fov_deg;
        fight_view(camera, focus, enemy_centre(*enemy), enemy->compare_tag("enemy1") ? 2.5f : 0.7f,
                   eye, rot, fov);
        if (fresh && fight_ <= 0.0f) {
            fight_eye_ = eye, fight_rot_ = rot, fight_fov_ = fov;
        } else {
            const float k = ease(5.0f, dt);
            fight_eye_ = lerp(fight_eye_, eye, k);
            fight_rot_ = slerp(fight_rot_, rot, k);
            fight_fov_ = lerp(fight_fov_, fov, k);
        }
        fight_ = std::min(1.0f, fight_ + dt / 0.7f);
    } else {
        target_ = ObjRef();
        fight_ = std::max(0.0f, fight_ - dt / 1.0f);
    }
    if (fight_ > 0.0f) {
        const float w = smoothstep01(fight_);
        camera.position = lerp(camera.position, fight_eye_, w);
        camera.rotation = slerp(camera.rotation, fight_rot_, w);
        camera.fov_deg = lerp(camera.fov_deg, fight_fov_, w);
    }

    const Vec3 aim = look_point(camera, focus);
    bool moved = false;
    // Scenery in the way: the view first cranes up over it, the least that clears it (eased
    // both ways), and whatever still blocks the view then pulls the camera in front of it.
    {
        const Vec3 off = camera.position - focus;
        const float len = glm::length(off);
        const Vec3 h = flat(off);
        const float hl = glm::length(h);
        if (len > 1.0f && hl > 1e-3f) {
            const float elev = std::atan2(off.y, hl);
            auto lifted = [&](float by) {
                // Never lower than the view already is.
                const float e = std::max(elev, std::min(elev + by, kMaxCraneDeg * kPi / 180.0f));
                return focus + (h / hl) * (len * std::cos(e)) + kWorldUp * (len * std::sin(e));
            };
            float target = 0.0f, best = -1.0f;
            for (float deg = 0.0f; deg < kMaxCraneDeg; deg += 10.0f) {
                const float by = deg * kPi / 180.0f;
                const float hit = static_hit(world, focus, lifted(by));
                const float room = hit < 0.0f ? len : hit;
                if (room >= 0.85f * len) {
                    target = by;
                    best = room;
                    break;
                }
                if (room > best + 0.5f) best = room, target = by;
            }
            crane_ += (target - crane_) * ease(3.0f, dt);
            if (crane_ > 1e-3f) {
                camera.position = lifted(crane_);
                moved = true;
            }
        }
    }
    const Vec3 to_cam = camera.position - focus;
    const float want = glm::length(to_cam);
    if (want > kMinDistance) {
        const Vec3 back = to_cam / want;
        Vec3 side = glm::cross(kWorldUp, back);
        side = glm::length(side) > 1e-3f ? glm::normalize(side) : kRight;
        const Vec3 up = glm::normalize(glm::cross(back, side));
        float limit = want;
        for (Vec3 o : {Vec3(0.0f), side * kRayRadius, -side * kRayRadius, up * kRayRadius,
                       -up * kRayRadius}) {
            const float h = static_hit(world, focus + o, camera.position + o);
            if (h >= 0.0f) limit = std::min(limit, std::max(kMinDistance, h - kWallMargin));
        }
        // In at once (the view must not see through the wall), out again gently. The pull is
        // what is eased, not the distance, so a view that backs off in the open is never held.
        const float pull = want - limit;
        if (pull > pull_)
            pull_ = pull;
        else
            pull_ += (pull - pull_) * ease(3.0f, dt);
        if (pull_ > 1e-4f) {
            camera.position = focus + back * std::max(kMinDistance, want - pull_);
            moved = true;
        }
    }

    // Never below the ground or under water.
    const float ground = std::max(
        terrain_height(world, camera.position, std::max(camera.position.y, focus.y) + 200.0f),
        water_height(world, camera.position));
    if (camera.position.y < ground + kGroundMargin) {
        camera.position.y = ground + kGroundMargin;
        moved = true;
    }
    if (moved && glm::length(aim - camera.position) > 0.5f)
        camera.rotation = look_rotation(aim - camera.position);
}

}  // namespace sk::client
