/*
 * Reads the World once a frame and fills a SceneFrame with the camera, posed models, primitive
 * shapes, collider meshes and damage texts. collect drives it: renderers go first, then tagged
 * characters without one, then colliders, because the later stages skip what the earlier ones
 * marked as drawn. Models pass through track, which keeps speed, timers and animator state per
 * object between frames; animate turns that state into a pose for built-in models, while motion
 * and add_gltf choose and play a clip for glTF ones. The frame counter, raised at the start of
 * collect, lets track advance an object once per frame and shows which state has gone stale.
 */
#include "client/SceneView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/DamageNumbers.h"

namespace sk::client {

namespace {

// Finds `word` anywhere in `text`, inside longer words too, so "Trotting" contains "trot". Only
// the text is lowered, so `word` must be given in lower case. An empty word matches any text.
bool contains_word(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(text[i + k])) == word[k];
        if (same) return true;
    }
    return false;
}

// Read right to left: scale in the object's own axes, then rotate, then move to its position.
// Swapping the order would stretch rotated objects along world axes.
glm::mat4 object_matrix(const GameObject& obj) {
    const Transform& t = obj.transform();
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
           glm::scale(glm::mat4(1.0f), t.lossy_scale());
}

// The rotation that takes +y onto `axis`.
glm::mat4 y_onto(Vec3 axis) {
    // `axis` must have unit length, since the dot product is taken directly as the cosine of the
    // angle.
    const Vec3 up{0.0f, 1.0f, 0.0f};
    const float c = glm::dot(up, axis);
    // When the axis is nearly parallel to up, the cross product below shrinks to zero and cannot
    // be normalised, so both ends are handled apart: no turn here, a half turn about x for the
    // opposite direction.
    if (c > 0.9999f) return glm::mat4(1.0f);
    if (c < -0.9999f) return glm::rotate(glm::mat4(1.0f), 3.14159265f, Vec3(1.0f, 0.0f, 0.0f));
    return glm::rotate(glm::mat4(1.0f), std::acos(std::clamp(c, -1.0f, 1.0f)),
                       glm::normalize(glm::cross(up, axis)));
}

// Rounds to steps of 0.05, so capsules of similar proportions share a mesh: 0.33 * 20 = 6.6 rounds
// to 7 and gives 0.35. The clamp keeps at most 20 different values, from 0.05 to 1.
float quantise_cap(float cap) { return std::clamp(std::round(cap * 20.0f) / 20.0f, 0.05f, 1.0f); }

// Names match exactly, case included. An unknown name gives nullopt and leaves the substitute to
// the caller; collect uses a box.
std::optional<Shape> primitive(std::string_view mesh) {
    if (mesh == "box" || mesh == "cube") return Shape::Box;
    if (mesh == "sphere") return Shape::Sphere;
    if (mesh == "capsule") return Shape::Capsule;
    if (mesh == "cylinder") return Shape::Cylinder;
    if (mesh == "plane" || mesh == "quad") return Shape::Plane;
    if (mesh == "cone") return Shape::Cone;
    return std::nullopt;
}

// Searches the object itself first and then its parents, so the nearest component wins; null when
// the chain has none.
template <class T>
T* find_up(GameObject* o) {
    for (; o; o = o->parent())
        if (auto* c = o->get_component<T>()) return c;
    return nullptr;
}

// The playing clip with the most weight: the one a cross-fade is heading to.
const ClipState* strongest_playing(const ClipPlayer& cp) {
    const ClipState* top = nullptr;
    // The comparison is strict, so of two playing clips with equal weight the earlier one stays.
    for (const ClipState& st : cp.states())
        if (st.playing && (!top || st.weight > top->weight)) top = &st;
    return top;
}

// Mixes the collider's address with the object's generation, the shape version and the position,
// so an address reused by a later object still changes the hash input. Positions count in
// hundredths: x = 1.234 enters as 123, and a shift that rounds to the same hundredth leaves the
// key alone.
std::uint64_t mesh_key(const Collider& c) {
    const GameObject& o = c.game_object();
    const Vec3 p = o.transform().position();
    // Static scenery keeps its key; one that moves gets its triangles rebuilt.
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(&c);
    h = h * 1000003u ^ o.generation();
    h = h * 1000003u ^ c.shape_version();
    for (float f : {p.x, p.y, p.z})
        h = h * 1000003u ^ static_cast<std::uint64_t>(std::lround(f * 100.0f));
    return h;
}

}  // namespace

// Builds the inverse of the camera's placement directly: the axes become the rows of the rotation,
// and the translation is the position measured along each axis, negated. With no rotation and the
// camera at z = -10, the world origin lands at eye z = -10, ten units ahead.
glm::mat4 CameraView::view() const {
    const Vec3 f = rotation * kForward, u = rotation * kWorldUp, r = rotation * kRight;
    glm::mat4 v(1.0f);
    // Rows: right, up, -forward; the engine's left-handed frame seen as it is meant to be seen.
    for (int i = 0; i < 3; ++i) {
        // glm indexes by column first, so v[i][0] runs along the top row.
        v[i][0] = r[i];
        v[i][1] = u[i];
        v[i][2] = -f[i];
    }
    v[3][0] = -glm::dot(r, position);
    v[3][1] = -glm::dot(u, position);
    v[3][2] = glm::dot(f, position);
    return v;
}

// Unusable settings are replaced, not refused: a near plane at or below zero becomes 0.3, a far
// plane not beyond the near one becomes near + 1000, and a non-positive aspect becomes 1.
glm::mat4 CameraView::projection(float aspect) const {
    const float n = near_clip > 0.0f ? near_clip : 0.3f;
    const float f = far_clip > n ? far_clip : n + 1000.0f;
    const float fov = std::clamp(fov_deg, 1.0f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, n, f);
}

// Leaves `out` untouched when it returns false. A point ahead of the camera but outside the
// picture still returns true, with coordinates beyond the screen's edges, so callers must clip for
// themselves.
bool CameraView::to_screen(Vec3 world, Vec2 screen, Vec2& out) const {
    if (!(screen.x > 0.0f && screen.y > 0.0f)) return false;
    const glm::vec4 clip = projection(screen.x / screen.y) * view() * glm::vec4(world, 1.0f);
    // w is the distance ahead of the camera; at or below zero the division would mirror the point
    // or blow up.
    if (clip.w <= 1e-4f) return false;
    const float x = clip.x / clip.w, y = clip.y / clip.w;
    // Maps -1..1 to pixels and flips y for the top-left origin. On 1280 x 720, (0.5, 0.5) becomes
    // (960, 180).
    out = {(x * 0.5f + 0.5f) * screen.x, (0.5f - y * 0.5f) * screen.y};
    return true;
}

// The alpha matters beyond looks: collect sends colours with alpha below 0.99 to the translucent
// lists, and of these only water's 0.55 falls there.
Vec4 collider_color(std::string_view tag) {
    if (tag == "terrain") return {0.42f, 0.6f, 0.3f, 1.0f};
    if (is_water_tag(tag)) return {0.2f, 0.45f, 0.85f, 0.55f};
    if (tag == "pick") return {0.85f, 0.4f, 0.22f, 1.0f};
    if (tag == "Check_point") return {1.0f, 0.85f, 0.25f, 1.0f};
    if (tag == "enemy" || tag == "enemy1") return {0.55f, 0.3f, 0.25f, 1.0f};
    return {0.62f, 0.6f, 0.56f, 1.0f};
}

bool is_water_tag(std::string_view tag) { return tag == "Water"; }

// collect looks the returned name up in the model library first and among the built-in models
// second, so it has to suit both.
std::string_view fallback_model(std::string_view tag) {
    if (tag == "Player") return "player";
    if (tag == "partner") return "son";
    if (tag == "enemy") return "hyena";
    if (tag == "enemy1") return "dragon";
    if (tag == "coin") return "coin";
    return "";
}

// The order of the tests settles names that fit several motions: "Fly_Fire" is an attack and
// "run_death" is a death. Put a new word in the group whose priority it needs.
std::string_view clip_motion(std::string_view name) {
    if (contains_word(name, "die") || contains_word(name, "death") || contains_word(name, "dead"))
        return "die";
    if (contains_word(name, "attack") || contains_word(name, "strike") ||
        contains_word(name, "bite") || contains_word(name, "fire"))
        return "attack";
    if (contains_word(name, "fly") || contains_word(name, "flap") || contains_word(name, "glide"))
        return "fly";
    if (contains_word(name, "run") || contains_word(name, "gallop") ||
        contains_word(name, "sprint"))
        return "run";
    if (contains_word(name, "walk") || contains_word(name, "trot")) return "walk";
    return "";
}

// A terrain's lowest and highest points are passed on with its triangles; an empty one keeps 0 for
// both. Other meshes get white vertices, so the draw colour shows through unchanged.
MeshData collider_mesh(const Collider& c) {
    std::vector<Vec3> v;
    std::vector<int> idx;
    c.triangles(v, idx);
    if (c.shape() == ColliderShape::Terrain) {
        float low = 0.0f, high = 0.0f;
        if (!v.empty()) {
            low = high = v[0].y;
            for (const Vec3& p : v) low = std::min(low, p.y), high = std::max(high, p.y);
        }
        return terrain_mesh(v, idx, low, high);
    }
    return mesh_from_triangles(v, idx, Vec3(1.0f));
}

// Stays 1 until 2.2 seconds, then falls evenly: at age 2.6, 0.4 of the 0.8 seconds are left and
// the alpha is 0.5. Past 3 seconds it is held at 0.
float corpse_alpha(double age) {
    const double left = kCorpseSeconds - age;
    return left >= kCorpseFadeSeconds
               ? 1.0f
               : static_cast<float>(std::clamp(left / kCorpseFadeSeconds, 0.0, 1.0));
}

// Returns the object's state, created on demand and advanced at most once per frame. Speeds come
// from the change of position between frames, so they work for bodies moved by any means.
SceneView::Track& SceneView::track(GameObject& obj, double now, float dt) {
    Track& t = tracks_[&obj];
    const Vec3 pos = obj.transform().position();
    // The map is keyed by address, so a different generation means another object now lives there.
    // A gap of a frame or more also starts afresh; otherwise the distance covered while unseen
    // would count as one huge step.
    if (t.generation != obj.generation() || t.seen + 1 < frame_) {
        t = Track{};
        t.generation = obj.generation();
        t.last = pos;
        t.first_seen = t.last_time = now;
    }
    if (t.seen == frame_) return t;  // a second renderer on the same object
    t.seen = frame_;
    // A zero dt would divide by zero, so the speeds keep their last values then.
    if (dt > 0.0f) {
        const Vec3 d = pos - t.last;
        const float h = std::sqrt(d.x * d.x + d.z * d.z) / dt;
        // Eased, so a body moved only on physics steps does not flicker between walk and stand.
        t.speed += (h - t.speed) * std::min(1.0f, dt * 8.0f);
        // At dt = 0.05 a step closes 40% of the gap to the measured speed; from 0.125 seconds on
        // it closes all of it.
        t.vertical += (d.y / dt - t.vertical) * std::min(1.0f, dt * 8.0f);
    }
    t.last = pos;
    // Clips follow game time: a paused game holds its poses.
    t.game_dt = static_cast<float>(std::clamp(now - t.last_time, 0.0, 0.1));
    t.last_time = now;
    return t;
}

// Collects motion flags for a built-in model in order: Animator parameters, then the strongest
// playing clip, then a fixed clip that replaces them all. Measured movement comes last and can
// only switch flags on.
AnimState SceneView::animate(GameObject& obj, const Model& model, std::string_view fixed_clip,
                             double now, float dt) {
    Track& t = track(obj, now, dt);

    AnimState a;
    // Wrapped each hour so that the float keeps fine steps in a long game.
    a.time = static_cast<float>(std::fmod(now, 3600.0));
    bool walk = false, run = false, fly = false, attack = false, die = false;
    // Negative means no clip supplies the timing, and the timers further down take over.
    float attack_progress = -1.0f, die_progress = -1.0f;
    if (const auto* an = find_up<Animator>(&obj)) {
        walk = an->get_bool("walk");
        run = an->get_bool("run");
        fly = an->get_bool("fly");
        attack = an->get_bool("attack") || an->get_bool("fireattack");
        die = an->get_bool("die");
    }
    if (const auto* cp = find_up<ClipPlayer>(&obj)) {
        if (const ClipState* top = strongest_playing(*cp)) {
            const std::string_view m = clip_motion(top->name);
            if (m == "walk") walk = true;
            if (m == "run") run = true;
            if (m == "fly") fly = true;
            if (m == "attack") attack = true, attack_progress = top->normalized_time();
            // The fall runs half as fast again as the clip: halfway through it stands at 0.75, and
            // from two thirds on the body lies still.
            if (m == "die")
                die = true, die_progress = std::min(1.0f, top->normalized_time() * 1.5f);
        }
    }
    // A renderer's own clip (a corpse's held "die") decides alone.
    if (!fixed_clip.empty()) {
        const std::string_view m = clip_motion(fixed_clip);
        walk = m == "walk", run = m == "run", fly = m == "fly", attack = m == "attack",
        die = m == "die";
    }
    if (t.speed > 0.4f) walk = true;
    if (t.speed > 5.0f) run = true;
    // The flying enemies and a climbing or descending winged animal keep their wings going.
    if (model.flies &&
        (std::abs(t.vertical) > 0.6f || obj.compare_tag("enemy1") || model.name == "eagle"))
        fly = true;

    // Without a clip to follow, the attack repeats every 0.6 seconds from the moment the flag
    // rose: 0.9 seconds in gives 0.5. The -1 marks it as idle, so the next attack starts from
    // zero.
    if (attack) {
        if (t.attack_since < 0.0) t.attack_since = now;
        a.attack = attack_progress >= 0.0f
                       ? attack_progress
                       : static_cast<float>(std::fmod((now - t.attack_since) / 0.6, 1.0));
    } else {
        t.attack_since = -1.0;
    }
    // Unlike the attack, the fall does not repeat: it reaches 1 after 0.8 seconds and stays there
    // while the flag holds.
    if (die) {
        if (t.die_since < 0.0) t.die_since = now;
        a.die = die_progress >= 0.0f ? die_progress
                                     : static_cast<float>(std::min(1.0, (now - t.die_since) / 0.8));
    } else {
        t.die_since = -1.0;
    }
    a.fly = fly && !die;
    a.run = run ? 1.0f : 0.0f;
    // The fraction is reached only when no flag is set, at speeds up to 0.4, so it gives at most
    // 0.2: a slight shuffle, not a sudden step.
    a.walk = (walk || run) ? 1.0f : std::min(1.0f, t.speed / 2.0f);
    // Strides per second. A moving body takes one for each 1.8 units, so 3.6 units a second gives
    // 2 and the feet keep pace with the ground. The fixed rates serve a body that is told to walk
    // or run but stays in place.
    const float cadence = t.speed > 0.4f ? t.speed / 1.8f : (run ? 2.4f : (walk ? 1.4f : 0.0f));
    t.stride = std::fmod(t.stride + cadence * dt, 1.0f);
    a.stride = t.stride;
    return a;
}

// Appends the model's parts to the opaque list and nowhere else; collect relies on this when it
// tints them afterwards. posed_ is a shared scratch buffer, cleared here to reuse its storage.
void SceneView::add_model(GameObject& obj, const Model& model, const glm::mat4& base,
                          std::string_view fixed_clip, double now, float dt, SceneFrame& out) {
    const AnimState a = animate(obj, model, fixed_clip, now, dt);
    posed_.clear();
    pose_model(model, a, posed_);
    for (const PosedPart& p : posed_)
        out.opaque.push_back({p.shape, 0.5f, base * p.local, Vec4(p.color, 1.0f)});
}

namespace {

// A number field named `name` on a component of `obj` or above it (health of any creature).
std::optional<float> number_field(const GameObject* obj, std::string_view name) {
    // The nearest object wins. Fields that cannot be read or do not hold a number are passed over,
    // and the search goes on upwards.
    for (; obj; obj = obj->parent())
        for (const auto& c : obj->components()) {
            const TypeInfo* info = c->type_info();
            const FieldInfo* f = info ? info->field(name) : nullptr;
            if (!f || !f->read) continue;
            const Json v = f->read(*c).to_json();
            if (v.is_number()) return v.get<float>();
        }
    return std::nullopt;
}

const GameObject* root_of(const GameObject* o) {
    while (o->parent()) o = o->parent();
    return o;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

// Gathers what choose_clip needs for a glTF model. It must run after track, whose speeds it reads,
// and before the animator plays on, because the `previous` fields describe the clip still showing
// from the last frame.
MotionInput SceneView::motion(GameObject& obj, const GltfModel& model, Track& t, double now) {
    MotionInput in;
    bool says_fly = false;  // the Animator has a fly parameter: it alone tells flight
    if (const auto* an = find_up<Animator>(&obj)) {
        auto on = [&](const char* a, const char* b) { return an->get_bool(a) || an->get_bool(b); };
        in.attack = on("attack", "Attack");
        in.fireattack = an->get_bool("fireattack");
        in.eat = an->get_bool("eat");
        in.drink = an->get_bool("drink");
        in.die = an->get_bool("die");
        in.walk = an->get_bool("walk");
        in.run = an->get_bool("run");
        in.airborne = on("fly", "Fly");
        // Tests that the parameter exists, not its value: an Animator holding fly = false also
        // stops vertical speed from lifting the model into flight.
        says_fly = an->bools().count("fly") > 0 || an->bools().count("Fly") > 0;
    }
    if (const auto* cp = find_up<ClipPlayer>(&obj)) {
        if (const ClipState* top = strongest_playing(*cp)) {
            const std::string_view m = clip_motion(top->name);
            if (m == "walk") in.walk = true;
            if (m == "run") in.run = true;
            if (m == "fly") in.airborne = true;
            // clip_motion files "fire" under attack, so the name is looked at again to tell the
            // two apart.
            if (m == "attack")
                (contains_word(top->name, "fire") ? in.fireattack : in.attack) = true;
            if (m == "die") in.die = true;
        }
    }
    // Flying creatures never land. A winged model whose Animator has no fly parameter flies
    // while its body climbs or sinks faster than a walk down a hill does.
    const GameObject* root = root_of(&obj);
    if (model.extra("flies") > 0.0 &&
        (root->compare_tag("enemy1") || model.name == "eagle" || model.name == "dragon" ||
         (!says_fly && std::abs(t.vertical) > 1.5f)))
        in.airborne = true;
    // A drop in health is a hit: the hurt clip plays once. Half a point at least in one frame:
    // the player's thirst drains a tenth of a point a second, which is no blow.
    if (const auto h = number_field(&obj, "health")) {
        // A negative stored health means no reading yet, so the first one never counts as a hit. A
        // drop to zero or below is left to the die motion.
        if (t.health >= 0.0f && *h < t.health - 0.5f && *h > 0.0f) {
            const int hurt = model.find_clip("hurt");
            // The hurt state lasts as long as its clip but at least 0.2 seconds, or 0.4 when the
            // model has no such clip.
            t.hurt_until =
                now + (hurt >= 0
                           ? std::max(0.2f, model.clips[static_cast<std::size_t>(hurt)].length)
                           : 0.4f);
        }
        // Stored on every reading, so each drop is measured against the previous frame and slow
        // losses never add up to a hit.
        t.health = *h;
    }
    in.hurt = now < t.hurt_until && !in.die;
    in.ground_speed = t.speed;
    in.vertical_speed = t.vertical;
    in.previous = t.animator.clip();
    in.previous_time = t.animator.time();
    in.previous_length = t.animator.length(model);
    in.walk_speed = static_cast<float>(model.extra("walk_speed"));
    in.run_speed = static_cast<float>(model.extra("run_speed"));
    return in;
}

// Advances the object's state, picks a clip, lets its animator fill the palette and appends the
// finished draw. A model without animation keeps an empty palette, which stands for the rest pose.
void SceneView::add_gltf(GameObject& obj, const GltfModel& model, const glm::mat4& base, Vec4 tint,
                         const Renderer* r, double now, float dt, SceneFrame& out) {
    Track& t = track(obj, now, dt);
    ModelDraw d;
    d.model = &model;
    // glTF is right-handed and the engine left-handed, both +Y up with the model facing +Z: the
    // mirror in X keeps an animal's left side on its left.
    d.world = base * glm::scale(glm::mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
    d.tint = tint;
    if (model.animated()) {
        // A clip named by the renderer bypasses the choice by motion and plays at normal speed.
        // Both branches advance by game time, not by the frame's dt.
        if (r && !r->clip.empty()) {
            t.animator.play(model, models_, r->clip, 1.0f, r->hold, t.game_dt, d.palette);
        } else {
            const MotionInput in = motion(obj, model, t, now);
            const std::string_view clip = choose_clip(in);
            t.animator.play(model, models_, clip,
                            clip_rate(clip, in.ground_speed, in.walk_speed, in.run_speed), false,
                            t.game_dt, d.palette);
        }
    }
    // A corpse fades out just before the game removes it.
    if (ends_with(root_of(&obj)->name(), "_corpse")) d.tint.w *= corpse_alpha(now - t.first_seen);
    out.models.push_back(std::move(d));
}

// An object without a track, or whose track was dropped after it was no longer drawn, gives an
// empty name.
std::string_view SceneView::clip_of(const GameObject& obj) const {
    const auto it = tracks_.find(&obj);
    return it == tracks_.end() ? std::string_view() : std::string_view(it->second.animator.clip());
}

// Follows the player from 9 units behind and 3.5 above a point 1.5 over its position. With no
// player it looks at a fixed spot near the origin.
CameraView SceneView::fallback_camera(World& world, float dt) {
    CameraView cam;
    Vec3 target{0.0f, 1.0f, 0.0f}, eye{0.0f, 8.0f, -14.0f};
    if (GameObject* p = world.find_with_tag("Player")) {
        const Transform& t = p->transform();
        Vec3 fwd = t.forward();
        // Only the heading counts, so a tilted player does not swing the camera up or down. A
        // player facing straight up or down has no heading left, and kForward stands in.
        fwd.y = 0.0f;
        fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : kForward;
        target = t.position() + Vec3(0.0f, 1.5f, 0.0f);
        eye = target - fwd * 9.0f + Vec3(0.0f, 3.5f, 0.0f);
    }
    // The first use jumps straight into place. collect clears the flag whenever the scene has a
    // camera, so a later return does not glide in from an old position.
    if (!have_fallback_) {
        fallback_pos_ = eye;
        fallback_look_ = target;
        have_fallback_ = true;
    } else {
        // The look point eases faster than the eye: at dt = 0.05 it covers half its gap and the
        // eye a fifth. The cap at 1 stops a long frame from overshooting.
        const float k = std::min(1.0f, dt * 4.0f);
        fallback_pos_ = lerp(fallback_pos_, eye, k);
        fallback_look_ = lerp(fallback_look_, target, std::min(1.0f, dt * 10.0f));
    }
    cam.position = fallback_pos_;
    cam.rotation = look_rotation(fallback_look_ - fallback_pos_);
    return cam;
}

void SceneView::collect(World& world, float dt, SceneFrame& out) {
    // Must come before any call to track, which compares its stored frame number with this one.
    ++frame_;
    out = SceneFrame{};
    const double now = world.clock().time();
    out.time = static_cast<float>(std::fmod(now, 3600.0));
    // Loading happens on the first call only, and that is the one frame in which `upcoming` is
    // filled.
    if (!models_loaded_) {
        out.upcoming = models_.load_all();
        models_loaded_ = true;
    }

    if (Camera* c = Camera::main(world)) {
        const Transform& t = c->game_object().transform();
        out.camera.position = t.position();
        out.camera.rotation = t.rotation();
        out.camera.fov_deg = c->field_of_view;
        out.camera.near_clip = c->near_clip;
        out.camera.far_clip = c->far_clip;
        out.camera.from_scene = true;
        have_fallback_ = false;
    } else {
        out.camera = fallback_camera(world, dt);
    }
    out.focus = out.camera.position + out.camera.rotation * kForward * 12.0f;
    if (GameObject* p = world.find_with_tag("Player")) out.focus = p->transform().position();

    // Objects that a renderer draws (itself or a part below it) show no collider shapes.
    std::unordered_set<const GameObject*> drawn;   // a renderer on it or below it
    std::unordered_set<const GameObject*> owners;  // a renderer on it
    for (Renderer* r : world.components_of_type<Renderer>()) {
        GameObject& o = r->game_object();
        if (!o.active_in_hierarchy()) continue;
        // Marked before the enabled and visible tests on purpose: an object hidden through its
        // renderer must not reappear as its collider's shape.
        owners.insert(&o);
        for (const GameObject* g = &o; g; g = g->parent()) drawn.insert(g);
        if (!r->enabled() || !r->visible) continue;
        if (r->mesh.rfind("fx:", 0) == 0) continue;  // the effects draw these
        Vec4 colour = r->tint;
        if (const Material* m = r->material()) colour *= m->color;
        const bool water = is_water_tag(o.tag());
        // Tints towards blue and caps the alpha: plain white becomes (0.35, 0.6, 1.0, 0.6), which
        // puts water among the translucent items.
        if (water) colour = Vec4(Vec3(colour) * Vec3(0.35f, 0.6f, 1.0f), std::min(colour.w, 0.6f));
        glm::mat4 placed = object_matrix(o);
        // A character on the shop's turntable turns slowly from a three-quarter view, from
        // when it was put on show; only the picture turns, never the object.
        if (o.tag() == kTurntableTag) {
            // This may be the object's first track call in the frame. The one made later while
            // posing returns the same state without advancing it again.
            const double shown_for = now - track(o, now, dt).first_seen;
            placed =
                glm::rotate(placed,
                            glm::radians(kTurntableStartDeg +
                                         kTurntableDegPerSecond * static_cast<float>(shown_for)),
                            Vec3(0.0f, 1.0f, 0.0f));
        }
        // The renderer's size applies innermost, before the object's scale and rotation, so it
        // stretches the shape along its own axes.
        const glm::mat4 base = placed * glm::scale(glm::mat4(1.0f), r->size);
        // Effects draw themselves (the window's effects layer), not as a shape here.
        if (r->mesh.rfind("fx:", 0) == 0) continue;
        if (r->mesh.rfind("model:", 0) == 0) {
            const std::string_view name = std::string_view(r->mesh).substr(6);
            // A material may pick the model variant (a shop character); its colour is then the
            // variant's own, and only the renderer's tint applies.
            const Material* mat = r->material();
            const bool variant = mat && !mat->model.empty();
            const GltfModel* g = variant ? models_.get(mat->model) : nullptr;
            // A variant the library does not have falls back to the model named by the mesh.
            if (!g) g = models_.get(name);
            if (g) {
                Vec4 tint = variant ? r->tint : colour;
                add_gltf(o, *g, base, tint, r, now, dt, out);
                continue;
            }
            if (const Model* m = builtin_model(name)) {
                // Remembers where this model's parts begin, so the tint touches them and not items
                // added earlier. An index stays valid when the vector grows; a pointer would not.
                const std::size_t first = out.opaque.size();
                add_model(o, *m, base, r->clip, now, dt, out);
                // A tint other than white recolours the model (a chosen character, a hurt flash).
                if (colour != Vec4(1.0f))
                    for (std::size_t i = first; i < out.opaque.size(); ++i)
                        out.opaque[i].color *= colour;
                continue;
            }
        }
        // Any name still unresolved here, a "model:" one included, is drawn as a box so that the
        // object stays visible.
        DrawItem item{primitive(r->mesh).value_or(Shape::Box), 0.5f, base, colour, water};
        // The cap share is width over height: a size of (1, 2, 1) gives 0.5. The height test
        // prevents a division by zero.
        if (item.shape == Shape::Capsule && r->size.y > 0.0f)
            item.capsule_cap = quantise_cap(std::max(r->size.x, r->size.z) / r->size.y);
        (colour.w < 0.99f ? out.translucent : out.opaque).push_back(item);
    }

    // Tagged characters without a renderer get their built-in model instead of a bare capsule.
    for (GameObject* o : world.objects()) {
        // Only root objects qualify. One with a renderer anywhere below it is already in `drawn`
        // and keeps its own look.
        if (!o->active_in_hierarchy() || o->parent() || drawn.count(o)) continue;
        const std::string_view name = fallback_model(o->tag());
        if (name.empty()) continue;
        if (const GltfModel* g = models_.get(name)) {
            add_gltf(*o, *g, object_matrix(*o), Vec4(1.0f), nullptr, now, dt, out);
        } else if (const Model* m = builtin_model(name)) {
            add_model(*o, *m, object_matrix(*o), {}, now, dt, out);
        } else {
            continue;
        }
        // Entered in both sets, so that colliders on the character and on its children are hidden
        // too.
        drawn.insert(o);
        owners.insert(o);
    }

    // The two sets answer different questions. A renderer hides the colliders of its own object,
    // of all objects above it and of all below it, but not those of a sibling branch: a drawn lamp
    // on a house leaves the house's separate wall colliders visible.
    auto covered = [&](const GameObject& o) {
        if (drawn.count(&o)) return true;
        for (const GameObject* g = o.parent(); g; g = g->parent())
            if (owners.count(g)) return true;
        return false;
    };
    auto push = [&](DrawItem item) {
        (item.color.w < 0.99f ? out.translucent : out.opaque).push_back(item);
    };
    // Look-ups by type are by the exact class, so each shape is asked for in turn.
    std::vector<Collider*> colliders;
    for (auto* c : world.components_of_type<BoxCollider>()) colliders.push_back(c);
    for (auto* c : world.components_of_type<SphereCollider>()) colliders.push_back(c);
    for (auto* c : world.components_of_type<CapsuleCollider>()) colliders.push_back(c);
    for (auto* c : world.components_of_type<MeshCollider>()) colliders.push_back(c);
    for (auto* c : world.components_of_type<TerrainCollider>()) colliders.push_back(c);
    for (Collider* c : colliders) {
        GameObject& o = c->game_object();
        if (!o.active_in_hierarchy() || !c->enabled() || covered(o)) continue;
        const bool water = is_water_tag(o.tag());
        // Triggers are zones nobody sees, except water surfaces.
        if (c->is_trigger() && !water) continue;
        const Vec4 colour = collider_color(o.tag());
        switch (c->shape()) {
            case ColliderShape::Box: {
                const auto* b = static_cast<const BoxCollider*>(c);
                // Box centre and size are in the object's space, so the object's full matrix
                // applies, scale included.
                push({Shape::Box, 0.5f,
                      object_matrix(o) * glm::translate(glm::mat4(1.0f), b->centre()) *
                          glm::scale(glm::mat4(1.0f), b->size()),
                      colour, water});
                break;
            }
            case ColliderShape::Sphere: {
                const auto* s = static_cast<const SphereCollider*>(c);
                // The world centre and radius are used in place of the object's matrix; adding its
                // scale here would count it twice. The shape is one unit across, hence twice the
                // radius.
                push({Shape::Sphere, 0.5f,
                      glm::translate(glm::mat4(1.0f), s->world_centre()) *
                          glm::mat4_cast(o.transform().rotation()) *
                          glm::scale(glm::mat4(1.0f), Vec3(2.0f * s->world_radius())),
                      colour});
                break;
            }
            case ColliderShape::Capsule: {
                const auto* k = static_cast<const CapsuleCollider*>(c);
                // The full height includes both caps: radius 0.5 and half segment 0.5 give h = 2
                // and a cap share of 0.5.
                const float r = k->world_radius(), h = 2.0f * (k->world_half_segment() + r);
                push({Shape::Capsule, quantise_cap(2.0f * r / h),
                      glm::translate(glm::mat4(1.0f), k->world_centre()) * y_onto(k->world_axis()) *
                          glm::scale(glm::mat4(1.0f), Vec3(2.0f * r, h, 2.0f * r)),
                      colour});
                break;
            }
            case ColliderShape::Mesh:
            case ColliderShape::Terrain: {
                // Carries only the collider and its key; no triangles are built here, so an
                // unchanged mesh costs little per frame.
                StaticMeshDraw m{c, mesh_key(*c), colour, c->shape() == ColliderShape::Terrain};
                // The colour multiplies the vertex colours, so white leaves a terrain's own
                // shading as it is, while water keeps its blue.
                if (m.terrain) m.color = water ? colour : Vec4(1.0f);
                (colour.w < 0.99f ? out.translucent_meshes : out.meshes).push_back(m);
                break;
            }
        }
    }

    for (DamageNumbers* d : world.components_of_type<DamageNumbers>()) {
        if (!d->game_object().active_in_hierarchy()) continue;
        for (const DamageNumber& n : d->live()) {
            // Its frame, time and place tell a number from the others of a burst; the fade is
            // the HUD's (LabelStack).
            std::uint32_t seed = static_cast<std::uint32_t>(n.frame * 2654435761u);
            // Uses the number's stored position, not the current one from position_now that is
            // drawn, so the seed does not follow the drift.
            seed ^= static_cast<std::uint32_t>(std::hash<std::string>()(n.anchor + n.text));
            seed ^= static_cast<std::uint32_t>(
                std::lround(n.position.x * 97.0f + n.position.z * 31.0f));
            // Spreads the bits: the multiplication carries differences upwards and the shift
            // brings them back into the low bits.
            seed *= 0x9E3779B1u;
            seed ^= seed >> 15;
            // Age is taken from the fade: an alpha of 0.25 gives 0.75, so a number that is still
            // fully opaque has age 0.
            out.texts.push_back(
                {d->position_now(n), n.text, n.color, n.size, 1.0f - d->alpha_now(n), seed});
        }
    }

    // Forget the animation state of objects no longer drawn.
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = it->second.seen + 1 < frame_ ? tracks_.erase(it) : std::next(it);
}

}  // namespace sk::client
