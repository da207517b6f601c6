/*
 * Builds a fixed table of named models from coloured primitive parts and poses one of them for a
 * moment in time. The first lookup fills the table, and pointers and views handed out stay good
 * until the program ends. Posing leaves the model unchanged: one root matrix moves the whole body,
 * then a part's role picks the motion that turns it about its pivot, and a matrix and colour per
 * part are appended to the output. The role, pivot and phase stored in a part link building to
 * posing.
 */
#include "client/Models.h"

#include <cmath>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace sk::client {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

ModelPart part(Shape s, Vec3 centre, Vec3 size, Vec3 color, Vec3 rot = Vec3(0.0f)) {
    ModelPart p;
    p.shape = s;
    p.centre = centre;
    p.size = size;
    p.color = color;
    p.rotation_deg = rot;
    return p;
}

ModelPart role(ModelPart p, PartRole r, Vec3 pivot, float phase = 0.0f) {
    p.role = r;
    p.pivot = pivot;
    p.phase = phase;
    return p;
}

// Four legs hanging from `top` at (+-x, top, +-z), front pair and hind pair half a stride apart.
void add_legs(std::vector<ModelPart>& parts, float x, float z_front, float z_back, float top,
              float width, Vec3 color) {
    // A leg is as tall as its hip is high and centred at half that height, so it runs from y = 0
    // up to its pivot. A top of 0.85 puts the centre at 0.425.
    const float h = top;
    // Legs on a diagonal share a phase: front +x and back -x swing together, the other two half a
    // cycle later, as in a trot.
    const struct {
        float x, z, phase;
    } legs[] = {{x, z_front, 0.0f}, {-x, z_front, 0.5f}, {x, z_back, 0.5f}, {-x, z_back, 0.0f}};
    for (const auto& l : legs)
        parts.push_back(role(part(Shape::Cylinder, {l.x, h * 0.5f, l.z}, {width, h, width}, color),
                             PartRole::Leg, {l.x, h, l.z}, l.phase));
}

// The feather box repeats the wing's pivot and phase, so both boxes turn as one rigid wing.
void add_wings(std::vector<ModelPart>& parts, float inner_x, float y, float z, float span,
               float chord, Vec3 color) {
    // The side doubles as the phase. pose_model multiplies the flap angle by it, so both tips rise
    // together instead of tilting like a plank.
    for (float side : {1.0f, -1.0f}) {
        // Centring the box half a span out puts its inner edge on the pivot: inner_x 0.3 and span
        // 1.5 give a wing from 0.3 to 1.8.
        parts.push_back(role(
            part(Shape::Box, {side * (inner_x + span * 0.5f), y, z}, {span, 0.06f, chord}, color),
            PartRole::Wing, {side * inner_x, y, z}, side));
        // The wing's tip feathers, a shade lighter.
        parts.push_back(
            role(part(Shape::Box, {side * (inner_x + span * 0.8f), y, z - chord * 0.35f},
                      {span * 0.45f, 0.05f, chord * 0.5f}, glm::min(color * 1.1f, Vec3(1.0f))),
                 PartRole::Wing, {side * inner_x, y, z}, side));
    }
}

// The winged family: the player, the son and the clan share one body plan.
Model winged_animal(std::string_view name, float s, Vec3 body, Vec3 wing, Vec3 mane, bool horn) {
    // The name is only a view, so the caller must pass text that outlives the model, such as a
    // string literal.
    Model m{name, {}, true};
    auto& p = m.parts;
    p.push_back(part(Shape::Sphere, Vec3(0, 1.05f, 0) * s, Vec3(0.85f, 0.8f, 1.7f) * s, body));
    p.push_back(part(Shape::Cylinder, Vec3(0, 1.45f, 0.72f) * s, Vec3(0.34f, 0.75f, 0.34f) * s,
                     body, {35, 0, 0}));
    p.push_back(
        role(part(Shape::Sphere, Vec3(0, 1.8f, 1.05f) * s, Vec3(0.42f, 0.42f, 0.72f) * s, body),
             PartRole::Head, Vec3(0, 1.6f, 0.85f) * s));
    p.push_back(
        part(Shape::Box, Vec3(0, 1.72f, 0.62f) * s, Vec3(0.1f, 0.5f, 0.45f) * s, mane, {35, 0, 0}));
    for (float side : {1.0f, -1.0f})
        p.push_back(
            part(Shape::Sphere, Vec3(side * 0.17f, 1.88f, 1.2f) * s, Vec3(0.07f) * s, Vec3(0.08f)));
    if (horn)
        p.push_back(part(Shape::Cone, Vec3(0, 2.12f, 1.18f) * s, Vec3(0.1f, 0.45f, 0.1f) * s,
                         {0.95f, 0.8f, 0.3f}, {25, 0, 0}));
    add_legs(p, 0.27f * s, 0.5f * s, -0.5f * s, 0.85f * s, 0.17f * s, body * 0.92f);
    add_wings(p, 0.3f * s, 1.35f * s, 0.1f * s, 1.5f * s, 0.75f * s, wing);
    p.push_back(role(part(Shape::Cylinder, Vec3(0, 1.0f, -1.0f) * s, Vec3(0.14f, 0.75f, 0.14f) * s,
                          mane, {-40, 0, 0}),
                     PartRole::Tail, Vec3(0, 1.2f, -0.8f) * s));
    return m;
}

// Four-legged hunters: hyena and cheetah differ in colour, length and tail.
Model quadruped(std::string_view name, float s, Vec3 body, Vec3 dark, float length, float leg,
                float tail) {
    // s scales thickness, head and ears, while length, leg and tail are used as given. The cheetah
    // at s 0.95 is therefore slimmer than the hyena yet longer, 1.6 against 1.4.
    Model m{name, {}, false};
    auto& p = m.parts;
    const float y = leg + 0.25f * s;
    p.push_back(part(Shape::Sphere, {0, y, 0}, Vec3(0.55f * s, 0.55f * s, length), body));
    p.push_back(role(part(Shape::Sphere, {0, y + 0.25f * s, length * 0.55f},
                          Vec3(0.38f, 0.36f, 0.55f) * s, body),
                     PartRole::Head, {0, y, length * 0.4f}));
    p.push_back(part(Shape::Box, {0, y + 0.18f * s, length * 0.55f + 0.3f * s},
                     Vec3(0.2f, 0.16f, 0.2f) * s, dark));
    for (float side : {1.0f, -1.0f})
        p.push_back(part(Shape::Cone, {side * 0.13f * s, y + 0.5f * s, length * 0.5f},
                         Vec3(0.12f, 0.2f, 0.08f) * s, dark));
    add_legs(p, 0.18f * s, length * 0.32f, -length * 0.32f, leg + 0.1f * s, 0.12f * s,
             body * 0.85f);
    p.push_back(role(part(Shape::Cylinder, {0, y, -length * 0.5f - tail * 0.4f},
                          Vec3(0.08f * s, tail, 0.08f * s), dark, {-70, 0, 0}),
                     PartRole::Tail, {0, y, -length * 0.45f}));
    // Spots or stripes on the back, so the two read apart from above.
    for (int i = -1; i <= 1; ++i)
        p.push_back(part(Shape::Sphere,
                         {0.0f, y + 0.26f * s, length * 0.22f * static_cast<float>(i)},
                         Vec3(0.3f, 0.06f, 0.18f) * s, dark));
    return m;
}

Model giraffe() {
    Model m{"giraffe", {}, false};
    auto& p = m.parts;
    const Vec3 body{0.9f, 0.7f, 0.35f}, patch{0.55f, 0.33f, 0.15f};
    p.push_back(part(Shape::Sphere, {0, 2.0f, 0}, {0.9f, 0.9f, 1.8f}, body));
    p.push_back(part(Shape::Cylinder, {0, 3.0f, 0.8f}, {0.28f, 2.2f, 0.28f}, body, {20, 0, 0}));
    p.push_back(role(part(Shape::Sphere, {0, 4.1f, 1.25f}, {0.35f, 0.35f, 0.7f}, body),
                     PartRole::Head, {0, 3.8f, 1.1f}));
    for (float side : {1.0f, -1.0f})
        p.push_back(part(Shape::Cylinder, {side * 0.1f, 4.4f, 1.1f}, {0.06f, 0.3f, 0.06f}, patch));
    add_legs(p, 0.3f, 0.6f, -0.6f, 1.7f, 0.16f, body);
    // Odd patches go on +x and even ones on -x, while the height cycles through 2.1, 2.2 and 2.3.
    // Patch 3 lands at (0.38, 2.1, 0.3).
    for (int i = 0; i < 5; ++i)
        p.push_back(part(Shape::Sphere,
                         {(i % 2 ? 0.38f : -0.38f), 2.1f + 0.1f * static_cast<float>(i % 3),
                          -0.6f + 0.3f * static_cast<float>(i)},
                         {0.12f, 0.3f, 0.3f}, patch));
    p.push_back(
        role(part(Shape::Cylinder, {0, 1.8f, -1.05f}, {0.06f, 0.8f, 0.06f}, patch, {-25, 0, 0}),
             PartRole::Tail, {0, 2.1f, -0.9f}));
    return m;
}

// The model faces +Z with +Y up, which makes -x its right. The sword copies the pivot and phase of
// the arm on that side so the two swing as one; change them together.
Model armoured_man() {
    Model m{"armoured_man", {}, false};
    auto& p = m.parts;
    const Vec3 steel{0.7f, 0.72f, 0.76f}, dark{0.3f, 0.3f, 0.35f}, skin{0.85f, 0.65f, 0.5f};
    for (float side : {1.0f, -1.0f})
        p.push_back(role(part(Shape::Cylinder, {side * 0.16f, 0.45f, 0}, {0.2f, 0.9f, 0.2f}, dark),
                         PartRole::Leg, {side * 0.16f, 0.9f, 0}, side > 0 ? 0.0f : 0.5f));
    p.push_back(part(Shape::Box, {0, 1.25f, 0}, {0.6f, 0.75f, 0.35f}, steel));
    p.push_back(role(part(Shape::Sphere, {0, 1.85f, 0}, {0.36f, 0.4f, 0.36f}, skin), PartRole::Head,
                     {0, 1.65f, 0}));
    p.push_back(role(part(Shape::Cylinder, {0, 1.98f, 0}, {0.42f, 0.22f, 0.42f}, steel),
                     PartRole::Head, {0, 1.65f, 0}));
    // Arms borrow the Leg role with the phases swapped: the +x arm has 0.5 where the +x leg has 0,
    // so an arm swings against the leg on its side.
    for (float side : {1.0f, -1.0f})
        p.push_back(
            role(part(Shape::Cylinder, {side * 0.4f, 1.25f, 0}, {0.16f, 0.7f, 0.16f}, steel),
                 PartRole::Leg, {side * 0.4f, 1.6f, 0}, side > 0 ? 0.5f : 0.0f));
    // Sword in the right hand, shield on the left.
    p.push_back(
        role(part(Shape::Box, {-0.42f, 1.0f, 0.45f}, {0.06f, 0.08f, 0.9f}, {0.85f, 0.85f, 0.9f}),
             PartRole::Leg, {-0.4f, 1.6f, 0}, 0.0f));
    p.push_back(part(Shape::Cylinder, {0.5f, 1.25f, 0.1f}, {0.6f, 0.06f, 0.6f}, {0.6f, 0.2f, 0.15f},
                     {0, 0, 90}));
    return m;
}

Model eagle() {
    Model m{"eagle", {}, true};
    auto& p = m.parts;
    const Vec3 brown{0.4f, 0.27f, 0.15f}, white{0.95f, 0.95f, 0.92f}, beak{0.95f, 0.75f, 0.2f};
    p.push_back(part(Shape::Sphere, {0, 1.0f, 0}, {0.45f, 0.42f, 1.0f}, brown));
    p.push_back(role(part(Shape::Sphere, {0, 1.15f, 0.52f}, {0.32f, 0.32f, 0.36f}, white),
                     PartRole::Head, {0, 1.05f, 0.4f}));
    p.push_back(part(Shape::Cone, {0, 1.12f, 0.76f}, {0.1f, 0.2f, 0.1f}, beak, {90, 0, 0}));
    add_wings(p, 0.18f, 1.05f, 0.0f, 1.3f, 0.5f, brown);
    p.push_back(role(part(Shape::Box, {0, 1.0f, -0.62f}, {0.35f, 0.05f, 0.35f}, white),
                     PartRole::Tail, {0, 1.0f, -0.45f}));
    return m;
}

Model dragon() {
    Model m{"dragon", {}, true};
    auto& p = m.parts;
    const Vec3 red{0.72f, 0.14f, 0.1f}, dark{0.35f, 0.08f, 0.07f}, belly{0.9f, 0.6f, 0.3f};
    p.push_back(part(Shape::Sphere, {0, 1.6f, 0}, {1.3f, 1.1f, 2.8f}, red));
    p.push_back(part(Shape::Sphere, {0, 1.35f, 0.1f}, {1.0f, 0.6f, 2.2f}, belly));
    p.push_back(part(Shape::Cylinder, {0, 2.3f, 1.5f}, {0.4f, 1.3f, 0.4f}, red, {45, 0, 0}));
    p.push_back(role(part(Shape::Sphere, {0, 2.85f, 2.15f}, {0.6f, 0.5f, 1.0f}, red),
                     PartRole::Head, {0, 2.6f, 1.8f}));
    for (float side : {1.0f, -1.0f})
        p.push_back(role(
            part(Shape::Cone, {side * 0.2f, 3.2f, 1.95f}, {0.12f, 0.4f, 0.12f}, dark, {-30, 0, 0}),
            PartRole::Head, {0, 2.6f, 1.8f}));
    add_legs(p, 0.45f, 0.8f, -0.8f, 1.1f, 0.3f, dark);
    add_wings(p, 0.55f, 2.2f, 0.2f, 3.2f, 1.6f, dark);
    p.push_back(role(part(Shape::Cone, {0, 1.3f, -2.4f}, {0.45f, 2.4f, 0.45f}, red, {-95, 0, 0}),
                     PartRole::Tail, {0, 1.4f, -1.3f}));
    return m;
}

Model tree() {
    Model m{"tree", {}, false};
    auto& p = m.parts;
    p.push_back(part(Shape::Cylinder, {0, 1.5f, 0}, {0.45f, 3.0f, 0.45f}, {0.45f, 0.3f, 0.17f}));
    p.push_back(part(Shape::Sphere, {0, 3.6f, 0}, {2.6f, 2.2f, 2.6f}, {0.2f, 0.5f, 0.18f}));
    p.push_back(part(Shape::Sphere, {0.6f, 4.4f, 0.3f}, {1.7f, 1.5f, 1.7f}, {0.25f, 0.58f, 0.2f}));
    p.push_back(
        part(Shape::Sphere, {-0.5f, 4.2f, -0.4f}, {1.6f, 1.4f, 1.6f}, {0.18f, 0.45f, 0.15f}));
    return m;
}

Model rock() {
    Model m{"rock", {}, false};
    auto& p = m.parts;
    p.push_back(
        part(Shape::Sphere, {0, 0.35f, 0}, {1.3f, 0.8f, 1.1f}, {0.5f, 0.49f, 0.46f}, {10, 5, 20}));
    p.push_back(part(Shape::Sphere, {0.45f, 0.25f, 0.3f}, {0.7f, 0.5f, 0.6f}, {0.45f, 0.44f, 0.42f},
                     {0, 15, 40}));
    return m;
}

Model coin() {
    Model m{"coin", {}, false};
    // The 90 degree turn stands the disc on edge. The default pivot has the same x and z as the
    // centre, so the coin spins on the spot instead of circling.
    ModelPart c =
        part(Shape::Cylinder, {0, 0.5f, 0}, {0.6f, 0.08f, 0.6f}, {1.0f, 0.82f, 0.2f}, {90, 0, 0});
    c.role = PartRole::Spin;
    m.parts.push_back(c);
    return m;
}

Model cage() {
    Model m{"cage", {}, false};
    auto& p = m.parts;
    const Vec3 metal{0.3f, 0.3f, 0.32f};
    p.push_back(part(Shape::Box, {0, 0.05f, 0}, {2.0f, 0.1f, 2.0f}, metal));
    p.push_back(part(Shape::Box, {0, 2.0f, 0}, {2.0f, 0.1f, 2.0f}, metal));
    for (int i = 0; i < 5; ++i) {
        // t runs over -0.9, -0.45, 0, 0.45 and 0.9, and each value places one bar on all four
        // sides, 20 in total.
        const float t = -0.9f + 0.45f * static_cast<float>(i);
        for (const Vec3 at : {Vec3(t, 1.0f, 0.95f), Vec3(t, 1.0f, -0.95f), Vec3(0.95f, 1.0f, t),
                              Vec3(-0.95f, 1.0f, t)})
            p.push_back(part(Shape::Cylinder, at, {0.06f, 1.9f, 0.06f}, metal));
    }
    return m;
}

Model house() {
    Model m{"house", {}, false};
    auto& p = m.parts;
    p.push_back(part(Shape::Box, {0, 1.25f, 0}, {4.0f, 2.5f, 5.0f}, {0.88f, 0.8f, 0.65f}));
    // A square bar turned 45 degrees serves as the roof. Half its diagonal is 2.12, so the ridge
    // is at 4.62 and the eaves stand 0.12 outside the walls.
    p.push_back(
        part(Shape::Box, {0, 2.5f, 0}, {3.0f, 3.0f, 5.3f}, {0.65f, 0.22f, 0.15f}, {0, 0, 45}));
    // The door reaches just past the wall at z = 2.5, because coplanar faces would flicker. The
    // windows do the same at the sides.
    p.push_back(part(Shape::Box, {0, 0.9f, 2.51f}, {0.9f, 1.8f, 0.05f}, {0.4f, 0.25f, 0.12f}));
    for (float side : {1.0f, -1.0f})
        p.push_back(
            part(Shape::Box, {side * 2.01f, 1.5f, 0}, {0.05f, 0.8f, 0.9f}, {0.55f, 0.75f, 0.9f}));
    return m;
}

std::map<std::string, Model, std::less<>> build_all() {
    std::map<std::string, Model, std::less<>> all;
    // The key is built before emplace moves the model into the map, so the name is still readable.
    // If a name came twice, the first model would stay.
    auto put = [&](Model m) { all.emplace(std::string(m.name), std::move(m)); };
    put(winged_animal("player", 1.0f, {0.96f, 0.94f, 0.9f}, {0.8f, 0.88f, 1.0f},
                      {0.75f, 0.55f, 0.9f}, true));
    put(winged_animal("son", 0.6f, {0.98f, 0.86f, 0.7f}, {0.95f, 0.9f, 0.8f}, {0.9f, 0.6f, 0.4f},
                      true));
    put(winged_animal("clan", 0.95f, {0.55f, 0.45f, 0.38f}, {0.7f, 0.62f, 0.55f},
                      {0.3f, 0.22f, 0.18f}, false));
    put(quadruped("hyena", 1.0f, {0.66f, 0.56f, 0.38f}, {0.3f, 0.24f, 0.16f}, 1.4f, 0.55f, 0.45f));
    put(quadruped("cheetah", 0.95f, {0.9f, 0.72f, 0.3f}, {0.15f, 0.12f, 0.08f}, 1.6f, 0.6f, 0.9f));
    put(giraffe());
    put(armoured_man());
    put(eagle());
    put(dragon());
    put(tree());
    put(rock());
    put(coin());
    put(cage());
    put(house());
    return all;
}

const std::map<std::string, Model, std::less<>>& all_models() {
    // Built once, on the first call, and not altered afterwards, which is what keeps pointers to
    // its models valid.
    static const auto models = build_all();
    return models;
}

glm::mat4 rotation_of(Vec3 deg) { return glm::mat4_cast(quat_from_euler_deg(deg)); }

}  // namespace

const Model* builtin_model(std::string_view name) {
    const auto& all = all_models();
    const auto it = all.find(name);
    return it == all.end() ? nullptr : &it->second;
}

const std::vector<std::string_view>& builtin_model_names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const auto& [k, m] : all_models()) n.push_back(m.name);
        return n;
    }();
    return names;
}

void pose_model(const Model& model, const AnimState& a, std::vector<PosedPart>& out) {
    // Walk and run add up but the sum is capped, so walk 1 with run 1 gives the same move as walk
    // 1 alone.
    const float move = clamp01(a.walk + a.run);
    const float stride = std::sin(2.0f * kPi * a.stride);
    // The whole model: a bob while moving, a lunge while striking, a roll onto the side when dying.
    glm::mat4 root(1.0f);
    // The absolute value makes the body rise twice per stride cycle, at 0.25 and again at 0.75.
    float bob = std::abs(stride) * 0.06f * move;
    if (a.fly) bob = std::sin(a.time * 3.0f) * 0.12f;
    float lunge = 0.0f, pitch = 0.0f;
    if (a.attack >= 0.0f) {
        // Half a sine wave is 0 at both ends, so a strike peaks at 0.5 with 0.35 forward and 12
        // degrees of pitch, then returns without a jump.
        const float s = std::sin(kPi * clamp01(a.attack));
        lunge = 0.35f * s;
        pitch = 12.0f * s;
    }
    // Each new matrix multiplies on the right, so the last one acts on the points first: pitch,
    // then the fall, then bob and lunge.
    root = glm::translate(root, Vec3(0.0f, bob, lunge));
    if (a.die >= 0.0f) {
        const float d = clamp01(a.die);
        root = glm::translate(root, Vec3(0.0f, 0.45f - 0.25f * d, 0.0f));
        root = glm::rotate(root, 88.0f * kDeg * d, Vec3(0.0f, 0.0f, 1.0f));
        root = glm::translate(root, Vec3(0.0f, -0.45f, 0.0f));
    }
    if (pitch != 0.0f) root = glm::rotate(root, pitch * kDeg, Vec3(1.0f, 0.0f, 0.0f));

    // The Leg and Wing cases test this after fly, so flying wins when both are set.
    const bool dead = a.die >= 0.0f;
    for (const ModelPart& p : model.parts) {
        glm::mat4 anim(1.0f);
        switch (p.role) {
            case PartRole::Fixed:
                break;
            case PartRole::Head: {
                // A strike replaces the idle nod and dips the head by up to 25 degrees, in step
                // with the lunge.
                const float nod = a.attack >= 0.0f
                                      ? 25.0f * std::sin(kPi * clamp01(a.attack))
                                      : 3.0f * std::sin(a.time * 1.3f) + 6.0f * move * stride;
                anim = glm::rotate(anim, nod * kDeg, Vec3(1.0f, 0.0f, 0.0f));
                break;
            }
            case PartRole::Leg: {
                // The swing is 25 degrees at a walk and 40 at a full run. With walk 1, run 0 and
                // stride 0.25, phase 0 gives +25 and phase 0.5 gives -25.
                float swing = 0.0f;
                if (a.fly)
                    swing = -35.0f;  // tucked under the body
                else if (!dead)
                    swing = (25.0f + 15.0f * clamp01(a.run)) * move *
                            std::sin(2.0f * kPi * (a.stride + p.phase));
                anim = glm::rotate(anim, swing * kDeg, Vec3(1.0f, 0.0f, 0.0f));
                break;
            }
            case PartRole::Wing: {
                // Has no initial value, so a new branch below must set it as the present three do.
                float flap;
                if (a.fly)
                    flap = 45.0f * std::sin(a.time * 9.0f);
                else if (dead)
                    flap = -10.0f;
                else
                    flap = 30.0f + 4.0f * std::sin(a.time * 1.5f) +
                           (model.flies ? 10.0f * move * stride : 0.0f);
                // Folded wings lie raised along the back; the side mirrors the angle.
                anim = glm::rotate(anim, p.phase * flap * kDeg, Vec3(0.0f, 0.0f, 1.0f));
                break;
            }
            case PartRole::Tail: {
                const float wag = (8.0f + 12.0f * move) * std::sin(a.time * (2.0f + 6.0f * move));
                anim = glm::rotate(anim, wag * kDeg, Vec3(0.0f, 1.0f, 0.0f));
                break;
            }
            case PartRole::Spin:
                // Pi radians per second is half a turn, so one full spin takes two seconds.
                anim = glm::rotate(anim, a.time * kPi, Vec3(0.0f, 1.0f, 0.0f));
                break;
        }
        // Shifting the pivot to the origin, turning and shifting back rotates the part about its
        // pivot; without the shifts a leg would swing about the model's origin.
        glm::mat4 m = root;
        if (p.role != PartRole::Fixed)
            m = m * glm::translate(glm::mat4(1.0f), p.pivot) * anim *
                glm::translate(glm::mat4(1.0f), -p.pivot);
        // Size acts first, along the part's own axes, then the rest rotation, then the position.
        // Scaling after the rotation would skew a tilted part.
        m = m * glm::translate(glm::mat4(1.0f), p.centre) * rotation_of(p.rotation_deg) *
            glm::scale(glm::mat4(1.0f), p.size);
        // out is not cleared here, so several models can share a list; a caller that reuses it
        // must empty it.
        out.push_back({p.shape, m, p.color});
    }
}

}  // namespace sk::client
