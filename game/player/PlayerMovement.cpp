#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace sk::game {

namespace {

// Without a capsule the feet count as a ball of this radius resting on the object's origin.
constexpr float kFootRadius = 0.5f;
// Feet within this of walkable ground stand on it.
constexpr float kGroundSkin = 0.2f;
// Descending feet within this of the ground touch down.
constexpr float kLandDistance = 0.3f;
// Steepest walkable ground: normals with less up than cos(50 degrees) are walls.
constexpr float kMinGroundUp = 0.6427876f;
// Take-off rises this far on its own, clear of the ground contact that shows the fly button.
constexpr float kTakeOffHeight = 2.5f;
constexpr float kTiny = 1e-4f;

float length(const Vec3& v) { return std::sqrt(glm::dot(v, v)); }

}  // namespace

void PlayerMovement::awake() {
    body_ = get_component<Rigidbody>();
    if (!anim) anim = get_component<Animator>();
    if (body_) {
        body_->set_is_kinematic(false);
        body_->set_frozen(Freeze::Rotation, true);
    }
    set_gravity();
}

void PlayerMovement::start() { show(false, false); }

PlayerMovement::Ground PlayerMovement::probe(float reach) const {
    // The ray starts at the centre of the capsule's lower cap, inside the animal's own capsule
    // (which rays starting inside it never report). The gap is measured along the ground's
    // normal from that ball, so a capsule resting on a slope reads 0 there as on the flat,
    // although its origin stands a little above the surface.
    Vec3 from = transform().position() + Vec3(0.0f, kFootRadius, 0.0f);
    float radius = kFootRadius;
    if (const auto* cap = get_component<CapsuleCollider>(); cap && cap->enabled()) {
        Vec3 axis = cap->world_axis();
        if (axis.y < 0.0f) axis = -axis;
        radius = cap->world_radius();
        from = cap->world_centre() - axis * cap->world_half_segment();
    }
    Ground g;
    const Vec3 down(0.0f, -1.0f, 0.0f);
    const float ray = radius + reach;
    float travelled = 0.0f;
    // A collider of the animal's own body that the ray starts outside of is looked through.
    for (int tries = 0; tries < 4 && travelled < ray; ++tries) {
        RaycastHit hit;
        if (!Physics::raycast(world(), from, down, ray - travelled, hit)) return g;
        if (body_ && hit.rigidbody.get() == body_) {
            travelled += hit.distance + 0.01f;
            from = hit.point + down * 0.01f;
            continue;
        }
        g.hit = true;
        g.normal = hit.normal;
        g.gap = (travelled + hit.distance) * std::fabs(hit.normal.y) - radius;
        return g;
    }
    return g;
}

Vec3 PlayerMovement::steer(Vec2 stick) const {
    Vec3 forward = kForward;
    Vec3 right = kRight;
    if (const Camera* cam = Camera::main(world())) {
        Vec3 f = cam->transform().forward();
        f.y = 0.0f;
        // A camera looking straight down: the top of the screen is ahead.
        if (length(f) < kTiny) {
            f = cam->transform().up();
            f.y = 0.0f;
        }
        if (length(f) >= kTiny) {
            forward = f / length(f);
            right = glm::cross(kWorldUp, forward);
        }
    }
    return forward * stick.y + right * stick.x;
}

void PlayerMovement::fixed_update() {
    if (!body_) return;
    const float dt = delta_time();
    if (!(dt > 0.0f)) return;
    const Vec3 dir = steer(joystick ? joystick->value() : Vec2(0.0f));
    const Ground ground =
        probe(flying ? ceiling_height + 1.0f : std::max(ground_ray_length, kGroundSkin));
    const bool moving = length(dir) > kTiny;
    if (flying)
        fly(dir, ground, dt);
    else
        walk(dir, ground, dt);
    if (moving) face(dir, dt);
    show(moving, moving && !flying && holding(run_button));
}

void PlayerMovement::walk(const Vec3& dir, const Ground& ground, float dt) {
    const float speed = holding(run_button) ? run_speed : walk_speed;
    const Vec3 wanted = dir * speed;
    grounded_ = ground.hit && ground.gap <= kGroundSkin && ground.normal.y >= kMinGroundUp;
    if (!grounded_) {
        // Falling or on a face too steep to stand on: steer, and let gravity have the height.
        body_->set_velocity({wanted.x, body_->velocity().y, wanted.z});
        return;
    }
    const Vec3 n = ground.normal;
    Vec3 along = wanted - n * glm::dot(wanted, n);
    const float l = length(along);
    if (l > kTiny) along *= length(wanted) / l;
    // Onto ground just below the feet (off a step, over a crest) within this step, straight at
    // the surface: a vertical push on a slope would leave a share along it that slides.
    if (ground.gap > 0.0f) along -= n * (ground.gap / dt);
    body_->set_velocity(along);
    // The ground carries the weight: gravity pressing the feet down would only add friction
    // that drags at the speed, and its share along a slope would slide a standing animal.
    if (const auto* physics = world().system<PhysicsWorld>())
        body_->add_force(-physics->gravity() * body_->mass());
}

void PlayerMovement::fly(const Vec3& dir, const Ground& ground, float dt) {
    grounded_ = false;
    const float feet_y = transform().position().y;
    float vy = 0.0f;
    if (landing_) {
        vy = -climb_rate;
    } else {
        const float climb =
            (holding(up_button) ? 1.0f : 0.0f) - (holding(down_button) ? 1.0f : 0.0f);
        if (lifting_ && (climb < 0.0f || feet_y >= lift_to_)) lifting_ = false;
        vy = lifting_ ? std::min(climb_rate, (lift_to_ - feet_y) / dt) : climb * climb_rate;
    }
    Vec3 v = dir * fly_speed;
    if (vy < 0.0f && ground.hit && ground.gap <= kLandDistance) {
        land();
        body_->set_velocity({v.x, 0.0f, v.z});
        return;
    }
    if (vy > 0.0f) {
        // Stop at the ceiling within the step instead of overshooting it.
        const float room = ground.hit ? ceiling_height - ground.gap : 0.0f;
        vy = std::clamp(room / dt, 0.0f, vy);
        if (!(vy > 0.0f)) lifting_ = false;
    }
    v.y = vy;
    body_->set_velocity(v);
}

void PlayerMovement::face(const Vec3& dir, float dt) {
    const Vec3 flat(dir.x, 0.0f, dir.z);
    if (length(flat) < kTiny) return;
    const Quat now = transform().rotation();
    const Quat want = look_rotation(flat / length(flat), kWorldUp, now);
    const float d = std::min(1.0f, std::fabs(glm::dot(now, want)));
    const float angle = 2.0f * std::acos(d) * 57.29578f;
    const float step = turn_rate * dt;
    const float t = angle <= step ? 1.0f : step / angle;
    transform().set_rotation(glm::normalize(slerp(now, want, t)));
}

void PlayerMovement::Fly() {
    if (!flying) {
        flying = true;
        landing_ = false;
        lifting_ = true;
        lift_to_ = transform().position().y + kTakeOffHeight;
        grounded_ = false;
    } else {
        landing_ = !landing_;
        lifting_ = false;
    }
    set_gravity();
    if (anim) anim->set_bool("fly", true);
}

void PlayerMovement::land() {
    flying = false;
    landing_ = false;
    lifting_ = false;
    set_gravity();
    if (anim) anim->set_bool("fly", false);
}

void PlayerMovement::set_gravity() {
    if (body_) body_->set_use_gravity(!flying);
}

void PlayerMovement::show(bool moving, bool running) {
    if (!anim) return;
    anim->set_bool("walk", moving && !flying && !running);
    anim->set_bool("run", running);
    anim->set_bool("fly", flying);
}

void PlayerMovement::describe(TypeBuilder<PlayerMovement>& t) {
    t.field("joystick", &PlayerMovement::joystick, Field::Required);
    t.field("run_button", &PlayerMovement::run_button);
    t.field("up_button", &PlayerMovement::up_button);
    t.field("down_button", &PlayerMovement::down_button);
    t.field("anim", &PlayerMovement::anim);
    t.field("walk_speed", &PlayerMovement::walk_speed);
    t.field("run_speed", &PlayerMovement::run_speed);
    t.field("fly_speed", &PlayerMovement::fly_speed);
    t.field("climb_rate", &PlayerMovement::climb_rate);
    t.field("turn_rate", &PlayerMovement::turn_rate);
    t.field("ceiling_height", &PlayerMovement::ceiling_height);
    t.field("ground_ray_length", &PlayerMovement::ground_ray_length);
    t.field("flying", &PlayerMovement::flying);
    t.op("Fly", &PlayerMovement::Fly);
    t.needs<Rigidbody>("Rigidbody");
}

}  // namespace sk::game
