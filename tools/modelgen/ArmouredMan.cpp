// The armoured man: a soldier in plate with a plumed helmet, a sword in the right hand and a
// shield on the left arm. A biped skeleton; his attack is an overhead swing.
#include <algorithm>
#include <cmath>

#include "tools/modelgen/CreatureKit.h"
#include "tools/modelgen/Markings.h"
#include "tools/modelgen/Rig.h"

namespace modelgen {

namespace {

constexpr float kPi = 3.14159265f;
// The tag travels with a shape's surface to the paint callback: kSteel, kVisor and kShield switch
// on extra markings there, and a surface with one of the other tags keeps the colour it was
// sculpted in.
enum Tag { kSteel = 0, kDark, kCloth, kLeather, kSkin, kPlume, kBlade, kShield, kVisor };

}  // namespace

// Joints come first, because each sculpted shape names the joint that carries it and many take
// their ends from rig.at. The skin is finished next, and the clips then turn the same joint
// indices. Moving a limb joint moves the shapes built on it, but the torso and head shapes have
// their positions written out as numbers and must be moved by hand.
Model make_armoured_man(float detail) {
    using glm::vec3;
    Model model;
    model.name = "armoured_man";
    Rig rig(model);
    // Joint positions are in model space, not relative to the parent: the hand at 0.95 hangs under
    // a forearm at 1.2 and an upper arm at 1.5. A parent has to be added before its children,
    // whose calls need its index.
    const int root = rig.add("root", -1, {0, 0, 0});
    const int pelvis = rig.add("pelvis", root, {0, 0.95f, 0});
    const int spine = rig.add("spine", pelvis, {0, 1.15f, 0});
    const int chest = rig.add("chest", spine, {0, 1.38f, 0});
    const int neck = rig.add("neck", chest, {0, 1.58f, 0});
    const int head = rig.add("head", neck, {0, 1.68f, 0});
    // The first index is the side, 0 left and 1 right; the second runs outwards from the body, so
    // arm[1][2] is the hand that holds the sword.
    int arm[2][3], leg[2][3];
    for (int s = 0; s < 2; ++s) {
        const float sd = s == 0 ? 1.0f : -1.0f;  // 0: left (+X), 1: right
        const std::string n = s == 0 ? "_l" : "_r";
        arm[s][0] = rig.add("upper_arm" + n, chest, {sd * 0.24f, 1.5f, 0});
        arm[s][1] = rig.add("forearm" + n, arm[s][0], {sd * 0.27f, 1.2f, 0});
        arm[s][2] = rig.add("hand" + n, arm[s][1], {sd * 0.28f, 0.95f, 0.04f});
        leg[s][0] = rig.add("thigh" + n, pelvis, {sd * 0.11f, 0.92f, 0});
        leg[s][1] = rig.add("shin" + n, leg[s][0], {sd * 0.12f, 0.5f, 0.02f});
        leg[s][2] = rig.add("foot" + n, leg[s][1], {sd * 0.12f, 0.09f, 0});
    }
    const vec3 steel = srgb(0.68f, 0.7f, 0.74f), dark = srgb(0.28f, 0.29f, 0.33f);
    const vec3 red = srgb(0.62f, 0.1f, 0.08f), leather = srgb(0.36f, 0.23f, 0.13f);
    const vec3 gold = srgb(0.9f, 0.72f, 0.25f);
    Sculpt sc;
    const int pb = sc.piece(5200), sword = sc.piece(700), shield = sc.piece(800);
    // Torso: breastplate, a belted waist, a flared skirt of plates.
    sc.ellipsoid(pb, chest, {0, 1.36f, 0.02f}, {0.22f, 0.22f, 0.15f}, steel, 0.06f);
    sc.ellipsoid(pb, spine, {0, 1.15f, 0}, {0.18f, 0.16f, 0.13f}, steel, 0.08f);
    sc.cone(pb, pelvis, {0, 1.02f, 0}, {0, 0.85f, 0}, 0.17f, 0.2f, red, 0.04f, kCloth);
    sc.capsule(pb, pelvis, {-0.16f, 1.02f, 0}, {0.16f, 1.02f, 0}, 0.05f, leather, 0.02f, kLeather);
    // Shoulders: rounded pauldrons.
    for (int s = 0; s < 2; ++s) {
        const float sd = s == 0 ? 1.0f : -1.0f;
        sc.ellipsoid(pb, arm[s][0], {sd * 0.25f, 1.5f, 0}, {0.12f, 0.09f, 0.12f}, steel, 0.04f);
        sc.cone(pb, arm[s][0], {sd * 0.25f, 1.45f, 0}, rig.at(arm[s][1]), 0.07f, 0.06f, dark, 0.03f,
                kDark);
        // This sphere is centred on the joint where the two arm cones meet, so it covers the seam
        // when the elbow bends.
        sc.sphere(pb, arm[s][1], rig.at(arm[s][1]), 0.065f, steel, 0.02f);
        sc.cone(pb, arm[s][1], rig.at(arm[s][1]), rig.at(arm[s][2]), 0.06f, 0.05f, steel, 0.03f);
        sc.ellipsoid(pb, arm[s][2], rig.at(arm[s][2]) + vec3(0, -0.04f, 0.01f),
                     {0.045f, 0.06f, 0.05f}, dark, 0.02f, kDark);
        // Legs: cuisses, knee cops, greaves, sabatons.
        const vec3 hip = rig.at(leg[s][0]), knee = rig.at(leg[s][1]), ankle = rig.at(leg[s][2]);
        sc.cone(pb, leg[s][0], hip, knee, 0.09f, 0.07f, dark, 0.04f, kDark);
        sc.sphere(pb, leg[s][1], knee + vec3(0, 0, 0.03f), 0.07f, steel, 0.02f);
        sc.cone(pb, leg[s][1], knee, ankle, 0.07f, 0.055f, steel, 0.03f);
        sc.box(pb, leg[s][2], {ankle.x, 0.05f, 0.06f}, {0.06f, 0.05f, 0.13f}, 0.04f, dark, 0.03f,
               kDark);
    }
    // Head: a gorget, a round helmet with a visor slit and a red plume.
    sc.cone(pb, neck, {0, 1.56f, 0}, {0, 1.64f, 0}, 0.1f, 0.08f, dark, 0.03f, kDark);
    // Tagged kVisor although it is steel in colour, so the slit is painted here and the tabard,
    // which looks for kSteel, can't reach the helmet.
    sc.ellipsoid(pb, head, {0, 1.75f, 0.01f}, {0.13f, 0.15f, 0.14f}, steel, 0.03f, kVisor);
    // The capsule covers heights 1.67 to 1.73, just under the painted slit at 1.732 to 1.768. Move
    // one and the other has to follow.
    sc.capsule(pb, head, {-0.1f, 1.7f, 0.11f}, {0.1f, 1.7f, 0.11f}, 0.03f, steel, 0.03f, kVisor);
    for (int i = 0; i < 5; ++i) {
        const float f = static_cast<float>(i) / 4.0f;
        // The height falls with the square of f while z falls evenly, which bends the row into a
        // crest: f = 0 gives y 1.92, z 0.06, f = 0.5 gives y 1.9075, z -0.05, and f = 1 gives y
        // 1.87, z -0.16.
        sc.ellipsoid(pb, head, {0, 1.92f - 0.05f * f * f, 0.06f - 0.22f * f},
                     {0.025f, 0.06f, 0.06f}, red, 0.03f, kPlume);
    }
    // The sword in the right hand, pointing forward and up; the shield on the left forearm.
    const vec3 hand_r = rig.at(arm[1][2]);
    // Grip, pommel, guard and blade are all placed along this one direction from the grip point
    // and carried by the right hand joint, so the sword stays rigid and follows the arm.
    const vec3 blade_dir = glm::normalize(vec3(0, 0.35f, 1));
    const vec3 grip = hand_r + vec3(0, -0.03f, 0.02f);
    sc.capsule(sword, arm[1][2], grip - blade_dir * 0.1f, grip + blade_dir * 0.06f, 0.018f, leather,
               0.005f, kLeather);
    sc.sphere(sword, arm[1][2], grip - blade_dir * 0.12f, 0.028f, gold, 0.005f, kDark);
    // Boxes are built along the axes, so they need this turn to lie along blade_dir. The direction
    // rises atan2(0.35, 1), about 19.3 degrees, and the sign is negative because a positive turn
    // about X would tip +Z downwards.
    const glm::quat blade_rot = euler_deg(-glm::degrees(std::atan2(blade_dir.y, blade_dir.z)));
    sc.box(sword, arm[1][2], grip + blade_dir * 0.08f, {0.11f, 0.018f, 0.02f}, 0.008f, gold, 0.005f,
           kDark, blade_rot);
    sc.box(sword, arm[1][2], grip + blade_dir * 0.47f, {0.035f, 0.013f, 0.38f}, 0.01f,
           srgb(0.88f, 0.9f, 0.94f), 0.004f, kBlade, blade_rot);
    // Halfway down the left forearm, at (0.275, 1.075, 0.02). The paint callback measures the
    // shield's pattern from this point plus the same (0.09, 0, 0.03) offset, so the two must
    // change together.
    const vec3 fore_l = glm::mix(rig.at(arm[0][1]), rig.at(arm[0][2]), 0.5f);
    sc.ellipsoid(shield, arm[0][1], fore_l + vec3(0.09f, 0, 0.03f), {0.035f, 0.3f, 0.24f}, red,
                 0.01f, kShield);
    // The offset of 0.125 is the shield's own 0.09 plus its 0.035 half thickness, which puts the
    // boss on the outer face.
    sc.sphere(shield, arm[0][1], fore_l + vec3(0.125f, 0, 0.03f), 0.05f, gold, 0.01f, kDark);

    finish_body(
        model, sc,
        [&](const PaintSpot& s) {
            // Start from the sculpted colour; each test below that matches overwrites it.
            vec3 c = s.base;
            const vec3 p = s.position;
            // The visor slit and breathing holes read as dark on the helmet's face.
            if (s.tag == kVisor && s.normal.z > 0.3f && std::abs(p.y - 1.75f) < 0.018f)
                c = srgb(0.05f, 0.05f, 0.06f);
            // A red tabard down the front of the breastplate with a gold band.
            if (s.tag == kSteel && s.normal.z > 0.35f && std::abs(p.x) < 0.09f && p.y > 1.05f &&
                p.y < 1.5f)
                c = std::abs(p.y - 1.3f) < 0.02f ? gold : red;
            // The shield: a gold rim and a gold cross on red.
            if (s.tag == kShield) {
                const vec3 d = p - (fore_l + vec3(0.09f, 0, 0.03f));
                // Distance from the shield's centre as a share of its radii, 1 at the edge, with
                // thickness left out so that front and back get the same pattern. A point 0.27
                // above the centre gives 0.9 and is rim; one at 0.1 up and 0.1 across gives about
                // 0.53 and stays red.
                const float e = glm::length(vec3(0, d.y / 0.3f, d.z / 0.24f));
                if (e > 0.88f || std::abs(d.y) < 0.025f || std::abs(d.z) < 0.025f) c = gold;
            }
            return c;
        },
        detail);

    // --- clips ---------------------------------------------------------------------------
    const float walk_swing = 22.0f, walk_duty = 0.6f, walk_t = 1.1f;
    const float run_swing = 34.0f, run_duty = 0.38f, run_t = 0.7f;
    // The body sinks by what the swung legs lift the feet on the ground (as four legs do).
    auto legs = [&](Pose& p, float phase, float amp, float duty, float knee) {
        float lift = 0.0f, weight = 0.0f;
        for (int s = 0; s < 2; ++s) {
            // The right leg runs half a cycle behind the left, so the phase passed in can go past
            // 1.
            const auto [swing, flex] = leg_phase(phase + 0.5f * static_cast<float>(s), amp, duty);
            // Each leg counts by how straight it is: with flex 0 on one side and 1 on the other,
            // only the straight leg sets the sink. 0.92 is the height of the thigh joint.
            lift += (1.0f - flex) * swing_lift(0.92f, swing);
            weight += 1.0f - flex;
            // The bend is shared down the leg. At full flex with a knee of 45 degrees the thigh
            // gets -18, the shin +45 and the foot -13.5 on top of the swing.
            turn(p, leg[s][0], euler_deg(swing - 0.4f * knee * flex));
            turn(p, leg[s][1], euler_deg(knee * flex));
            turn(p, leg[s][2], euler_deg(-0.3f * knee * flex));
            // The arm on the same side swings against the leg; the sword arm less.
            turn(p, arm[s][0], euler_deg(-swing * (s == 1 ? 0.4f : 0.8f)));
        }
        // The floor on the weight avoids dividing by zero when both legs are fully flexed.
        p.translation[static_cast<std::size_t>(root)].y -= lift / std::max(weight, 1e-3f);
    };
    // The fighting stance, scaled by a: 1 is the full stance, 0 leaves the arms alone. Clips call
    // it first and then turn the same arms for their own action, passing a smaller a where that
    // action has to take over. A negative X turn swings a hanging limb forward, towards +Z.
    auto guard = [&](Pose& p, float a) {
        // Sword arm bent, the blade held before him; the shield raised a little.
        turn(p, arm[1][0], euler_deg(-25.0f * a));
        turn(p, arm[1][1], euler_deg(-35.0f * a));
        turn(p, arm[0][0], euler_deg(-20.0f * a, 0, -10.0f * a));
        turn(p, arm[0][1], euler_deg(-50.0f * a));
    };
    rig.clip("idle", 3.0f, true, [&](float t, Pose& p) {
        // The period equals the clip's length, so the loop closes without a jump. The head uses
        // the same period, shifted by 1 radian so that it doesn't move in step with the breathing.
        const float b = std::sin(2.0f * kPi * t / 3.0f);
        guard(p, 1.0f);
        turn(p, chest, euler_deg(1.5f * b));
        turn(p, head, euler_deg(0, 10.0f * std::sin(2.0f * kPi * t / 3.0f + 1.0f), 0));
        p.translation[static_cast<std::size_t>(root)].y += 0.005f * b;
    });
    rig.clip("walk", walk_t, true, [&](float t, Pose& p) {
        const float ph = t / walk_t;
        guard(p, 0.7f);
        legs(p, ph, walk_swing, walk_duty, 45.0f);
        turn(p, pelvis, euler_deg(0, 6.0f * std::sin(2.0f * kPi * ph), 0));
        // The chest inherits the pelvis's turn, so -8 against +6 leaves the shoulders about 2
        // degrees the other way.
        turn(p, chest, euler_deg(0, -8.0f * std::sin(2.0f * kPi * ph), 0));
    });
    rig.clip("run", run_t, true, [&](float t, Pose& p) {
        const float ph = t / run_t;
        guard(p, 0.9f);
        legs(p, ph, run_swing, run_duty, 80.0f);
        turn(p, spine, euler_deg(12.0f));
        turn(p, chest, euler_deg(0, -12.0f * std::sin(2.0f * kPi * ph), 0));
        // Two bounces per cycle, one for each step, between +0.01 and -0.07, added to the sink
        // that legs has already applied.
        p.translation[static_cast<std::size_t>(root)].y +=
            0.04f * std::cos(4.0f * kPi * ph) - 0.03f;
    });
    rig.clip("attack", 0.9f, false, [&](float t, Pose& p) {
        // Raise the sword overhead, then cut down and across.
        const float lift = ramp(t, 0.0f, 0.3f) * (1.0f - ramp(t, 0.3f, 0.45f));
        const float cut = ramp(t, 0.3f, 0.45f) * (1.0f - ramp(t, 0.6f, 0.9f));
        guard(p, 1.0f - lift - cut);
        // At full lift the -150 degree turn points the upper arm up and slightly forward; at full
        // cut, -40 leaves it low in front.
        turn(p, arm[1][0], euler_deg(-150.0f * lift - 40.0f * cut, 0, 20.0f * cut));
        turn(p, arm[1][1], euler_deg(-30.0f * lift + 10.0f * cut));
        turn(p, chest, euler_deg(-8.0f * lift + 15.0f * cut, 15.0f * lift - 20.0f * cut, 0));
        // The right leg steps forward and the left trails while the root moves 0.15 forward with
        // the blow.
        turn(p, leg[1][0], euler_deg(-20.0f * cut));
        turn(p, leg[0][0], euler_deg(15.0f * cut));
        p.translation[static_cast<std::size_t>(root)].z += 0.15f * cut;
    });
    // The flag is captured by value, since the loop variable ends with each pass; the rest is
    // captured by reference.
    for (const bool drinking : {false, true})
        rig.clip(drinking ? "drink" : "eat", 2.0f, true, [&, drinking](float t, Pose& p) {
            // The free hand to the visor, the head bowed.
            const float up = ramp(t, 0.0f, 0.4f) * (1.0f - ramp(t, 1.6f, 2.0f));
            // Three sips or six bites fit into the 2 s clip, whole numbers of waves. The motion is
            // also scaled by up, so it is zero where the loop joins.
            const float sip = std::sin(2.0f * kPi * t * (drinking ? 1.5f : 3.0f));
            guard(p, 1.0f - up);
            turn(p, arm[0][0], euler_deg(-70.0f * up, 0, -25.0f * up));
            turn(p, arm[0][1], euler_deg((-85.0f + 5.0f * sip) * up));
            turn(p, head, euler_deg((drinking ? -15.0f : 12.0f) * up));
        });
    rig.clip("hurt", 0.5f, false, [&](float t, Pose& p) {
        // The jolt peaks within 0.08 s, holds until 0.15 s and fades out by 0.5 s, ending in the
        // plain guard stance.
        const float f = ramp(t, 0.0f, 0.08f) * (1.0f - ramp(t, 0.15f, 0.5f));
        guard(p, 1.0f);
        turn(p, spine, euler_deg(-12.0f * f, 0, 6.0f * f));
        turn(p, head, euler_deg(-15.0f * f));
        turn(p, arm[0][0], euler_deg(-30.0f * f));
        p.translation[static_cast<std::size_t>(root)].z -= 0.1f * f;
    });
    // The lift is a parameter so that the same motion can be run once with 0 to measure the fallen
    // pose and then again with the correction.
    auto die = [&](float t, Pose& p, float lift) {
        // Knees give, then he topples onto his right side.
        const float kneel = ramp(t, 0.0f, 0.4f);
        const float fall = ramp(t, 0.35f, 1.1f);
        const glm::quat r = euler_deg(0, 0, 90.0f * fall);
        const vec3 pivot(-0.2f, 0, 0);
        // Turning about a pivot instead of the root's origin needs this shift. Fully fallen, r
        // takes the pivot to (0, -0.2, 0), so the shift is (-0.2, 0.2, 0). The kneeling sink fades
        // out as the fall takes over, and the lift fades in.
        p.translation[static_cast<std::size_t>(root)] =
            pivot - r * pivot + vec3(0, -0.3f * kneel * (1.0f - fall) + lift * fall, 0);
        p.rotation[static_cast<std::size_t>(root)] = r;
        for (int s = 0; s < 2; ++s) {
            // The kneeling angles blend into the lying ones, from -50 to -20 at the thigh and from
            // 80 to 30 at the shin, so the legs don't snap between the two phases.
            turn(p, leg[s][0], euler_deg(-50.0f * kneel * (1.0f - fall) - 20.0f * fall));
            turn(p, leg[s][1], euler_deg(80.0f * kneel * (1.0f - fall) + 30.0f * fall));
        }
        turn(p, spine, euler_deg(20.0f * kneel * (1.0f - fall)));
        turn(p, arm[1][0], euler_deg(-60.0f * fall, 0, 0));
        turn(p, arm[0][0], euler_deg(-30.0f * fall, 0, 20.0f * fall));
        turn(p, head, euler_deg(10.0f * fall));
    };
    Pose end = rig.rest();
    // 1.4 s is past the end of both ramps, so this is the final pose.
    die(1.4f, end, 0.0f);
    // Raises the fallen body by as much as its lowest point lies below the ground, so that it
    // comes to rest at y = 0.
    const float lift = -rig.lowest(end);
    rig.clip("die", 1.4f, false, [&](float t, Pose& p) { die(t, p, lift); });
    set_extras(model, false);
    return model;
}

}  // namespace modelgen
