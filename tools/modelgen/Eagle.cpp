// The eagle: a brown bird of prey with a white head and tail and a yellow hooked beak. It
// stands upright on the ground and levels out to fly.
#include <algorithm>
#include <cmath>

#include "tools/modelgen/CreatureKit.h"
#include "tools/modelgen/Markings.h"
#include "tools/modelgen/Rig.h"
#include "tools/modelgen/Wing.h"

namespace modelgen {

namespace {

constexpr float kPi = 3.14159265f;
// Labels for the sculpted parts, read back by the paint function. Only kBody gets feather stripes
// there; the other tags keep their base colour.
enum Tag { kBody = 0, kWhite, kBeak, kFoot, kEye, kClaw };

}  // namespace

// The order of the stages matters. Joints come first because shapes and wings are bound to them by
// index, then the body mesh, the wings and the clips. The extras come last because they are
// measured from the finished walk and run clips.
Model make_eagle(float detail) {
    using glm::vec3;
    Model model;
    model.name = "eagle";
    Rig rig(model);
    // A parent has to be added before its children, since each add returns the index the next one
    // needs; -1 marks the root. Positions are in the same model space as the shapes below, with y
    // up, z towards the beak and the left side at positive x.
    const int root = rig.add("root", -1, {0, 0, 0});
    const int body = rig.add("body", root, {0, 0.6f, 0});
    const int neck = rig.add("neck", body, {0, 0.8f, 0.16f});
    const int head = rig.add("head", neck, {0, 0.93f, 0.25f});
    const int tail1 = rig.add("tail1", body, {0, 0.48f, -0.22f});
    const int tail2 = rig.add("tail2", tail1, {0, 0.38f, -0.38f});
    int leg[2][3];
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? 0.08f : -0.08f;
        const std::string n = s == 0 ? "leg_l" : "leg_r";
        leg[s][0] = rig.add(n + "_upper", body, {x, 0.5f, 0.03f});
        leg[s][1] = rig.add(n + "_lower", leg[s][0], {x, 0.32f, 0.05f});
        leg[s][2] = rig.add(n + "_foot", leg[s][1], {x, 0.06f, 0.06f});
    }
    // Left wing as a template. Both loops that use it mirror a copy per side, and they must mirror
    // it the same way, or the wing surface would no longer sit on its joints.
    WingShape wing;
    wing.root = {0.12f, 0.78f, 0.08f};
    wing.span = 0.98f;
    wing.chord = 0.46f;
    wing.color = srgb(0.38f, 0.24f, 0.13f);
    wing.tip_color = srgb(0.14f, 0.09f, 0.06f);
    int wj[2][3];
    for (int s = 0; s < 2; ++s) {
        WingShape w = wing;
        w.side = s == 0 ? 1.0f : -1.0f;
        w.root.x *= w.side;
        const std::string n = s == 0 ? "wing_l" : "wing_r";
        // The first wing joint hangs from the body and each later one from the joint before it, so
        // a turn at the shoulder carries the whole wing.
        for (int i = 0; i < 3; ++i)
            wj[s][i] = rig.add(n + std::to_string(i + 1), i == 0 ? body : wj[s][i - 1],
                               wing_joint_at(w, i));
    }

    const vec3 brown = srgb(0.36f, 0.22f, 0.12f), white = srgb(0.97f, 0.96f, 0.92f);
    const vec3 yellow = srgb(0.98f, 0.78f, 0.18f), dark = srgb(0.08f, 0.07f, 0.06f);
    Sculpt sc;
    // Two pieces with separate triangle targets: the beak, shanks, toes and claws go into the
    // second, so these thin parts, down to a radius of 0.003, have a budget of their own.
    const int pb = sc.piece(4200), fine = sc.piece(900);
    // The long axis lies along z and the -35 degree pitch lifts its front end, which gives the
    // upright stance. The level-flight pose later turns the body by +40 to undo this.
    sc.ellipsoid(pb, body, {0, 0.6f, -0.02f}, {0.15f, 0.18f, 0.29f}, brown, 0.08f, kBody,
                 euler_deg(-35.0f));
    sc.ellipsoid(pb, body, {0, 0.68f, 0.1f}, {0.14f, 0.17f, 0.14f}, brown, 0.08f);
    sc.ellipsoid(pb, neck, {0, 0.84f, 0.19f}, {0.085f, 0.11f, 0.085f}, white, 0.07f, kWhite);
    sc.ellipsoid(pb, head, {0, 0.95f, 0.27f}, {0.08f, 0.08f, 0.1f}, white, 0.05f, kWhite);
    // The brow juts over the eyes: the fierce look.
    sc.ellipsoid(pb, head, {0, 0.985f, 0.31f}, {0.07f, 0.03f, 0.06f}, white, 0.03f, kWhite);
    // The two beak cones share an end point and a radius of 0.016 there, so they join without a
    // step. The first runs forward; the second drops 0.035 while moving only 0.005 forward, which
    // makes the hook.
    sc.cone(fine, head, {0, 0.95f, 0.33f}, {0, 0.925f, 0.41f}, 0.035f, 0.016f, yellow, 0.01f,
            kBeak);
    sc.cone(fine, head, {0, 0.925f, 0.41f}, {0, 0.89f, 0.415f}, 0.016f, 0.005f, yellow, 0.01f,
            kBeak);
    for (float sd : {1.0f, -1.0f})
        sc.sphere(pb, head, {sd * 0.055f, 0.965f, 0.32f}, 0.016f, srgb(0.75f, 0.55f, 0.1f), 0.006f,
                  kEye);
    sc.ellipsoid(pb, tail1, {0, 0.46f, -0.27f}, {0.08f, 0.04f, 0.12f}, white, 0.05f, kWhite,
                 euler_deg(-40.0f));
    sc.ellipsoid(pb, tail2, {0, 0.36f, -0.42f}, {0.13f, 0.022f, 0.15f}, white, 0.04f, kWhite,
                 euler_deg(-45.0f));
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? 0.08f : -0.08f;
        // Feathered "trousers", bare yellow shanks, talons.
        sc.ellipsoid(pb, leg[s][0], {x, 0.44f, 0.04f}, {0.055f, 0.09f, 0.06f}, brown, 0.05f);
        sc.cone(fine, leg[s][1], {x, 0.36f, 0.05f}, {x, 0.07f, 0.06f}, 0.024f, 0.02f, yellow, 0.01f,
                kFoot);
        for (int t = 0; t < 4; ++t) {
            // Toes 0 to 2 point forward at -25, 0 and 25 degrees; toe 3 points straight back.
            const float ang = t == 3 ? kPi : glm::radians(-25.0f + 25.0f * static_cast<float>(t));
            const vec3 dir(std::sin(ang), 0, std::cos(ang));
            // Each toe drops from 0.035 to 0.02, and its claw starts at that end point and drops
            // to 0.005. With a tip radius of 0.003 the claw stops just above the ground.
            const vec3 a(x, 0.035f, 0.06f), b = a + dir * 0.07f + vec3(0, -0.015f, 0);
            sc.cone(fine, leg[s][2], a, b, 0.016f, 0.01f, yellow, 0.008f, kFoot);
            sc.cone(fine, leg[s][2], b, b + dir * 0.025f + vec3(0, -0.015f, 0), 0.009f, 0.003f,
                    dark, 0.004f, kClaw);
        }
    }
    finish_body(
        model, sc,
        [&](const PaintSpot& s) {
            vec3 c = s.base;
            // As the stripe value goes from 0 to 1, the brown is scaled from 0.85 to 1.15, so the
            // pattern varies around the base colour.
            if (s.tag == kBody)
                c *= 0.85f + 0.3f * stripes(s.position, {0, 1, 0.3f}, 0.04f, 0.5f, 77);
            return c;
        },
        detail);
    for (int s = 0; s < 2; ++s) {
        WingShape w = wing;
        w.side = s == 0 ? 1.0f : -1.0f;
        w.root.x *= w.side;
        // Binds the wing to the joints made earlier for the same side.
        for (int i = 0; i < 3; ++i) w.joints[i] = wj[s][i];
        add_wing(model, w);
    }

    // --- clips ---------------------------------------------------------------------------
    const float walk_swing = 20.0f, walk_duty = 0.6f, walk_t = 0.7f;
    const float run_swing = 30.0f, run_duty = 0.4f, run_t = 0.45f;
    auto legs = [&](Pose& p, float phase, float amp, float duty) {
        float lift = 0.0f, weight = 0.0f;
        for (int s = 0; s < 2; ++s) {
            // The second leg runs half a cycle behind the first.
            const auto [swing, flex] = leg_phase(phase + 0.5f * static_cast<float>(s), amp, duty);
            // Each leg's lift counts by how straight it is, so the bent leg in the air hardly
            // affects the root height. The 0.5 is the height of the hip joint.
            lift += (1.0f - flex) * swing_lift(0.5f, swing);
            weight += 1.0f - flex;
            turn(p, leg[s][0], euler_deg(swing - 20.0f * flex));
            turn(p, leg[s][1], euler_deg(40.0f * flex));
            turn(p, leg[s][2], euler_deg(-30.0f * flex));
        }
        // Lowers the root by the weighted average, to keep the supporting foot near the ground.
        // The floor of 1e-3 avoids a division by zero if both legs are fully bent.
        p.translation[static_cast<std::size_t>(root)].y -= lift / std::max(weight, 1e-3f);
    };
    // All three turns swing the leg backwards. Together with the 40 degrees of body pitch in level
    // flight, the thigh's 60 brings it to 100 degrees from hanging straight down, so it trails
    // behind.
    auto tuck = [&](Pose& p, float a) {
        for (int s = 0; s < 2; ++s) {
            turn(p, leg[s][0], euler_deg(60.0f * a));
            turn(p, leg[s][1], euler_deg(30.0f * a));
            turn(p, leg[s][2], euler_deg(40.0f * a));
        }
    };
    // Level flight: the upright standing body tips forward.
    auto level = [&](Pose& p, float a, float lift) {
        p.translation[static_cast<std::size_t>(root)].y += lift;
        // Neck and head turn back against the body so the eagle still looks ahead: 40 - 25 - 10
        // leaves the head only 5 degrees down.
        turn(p, body, euler_deg(40.0f * a));
        turn(p, neck, euler_deg(-25.0f * a));
        turn(p, head, euler_deg(-10.0f * a));
        turn(p, tail1, euler_deg(-10.0f * a));
    };
    // Folded wings lie over the back and follow the upright body's slope down to the tail.
    auto wings = [&](Pose& p, float fold, float raise, float lag2, float lag3, float sweep = 0.0f) {
        pose_wings(p, wj, fold, raise, lag2, lag3, sweep, -12.0f, 70.0f);
    };
    auto beat = [&](Pose& p, float phase, float amp, float mid) {
        const float w = 2.0f * kPi * phase;
        // The outer joints swing less than the shoulder and follow it by 0.7 and 1.3 radians, so
        // the stroke travels out along the wing. In the fly clip, amplitude 45 around 10 moves the
        // shoulder between -35 and 55 degrees.
        wings(p, 0.0f, mid + amp * std::sin(w), 0.45f * amp * std::sin(w - 0.7f),
              0.4f * amp * std::sin(w - 1.3f));
    };
    rig.clip("idle", 3.0f, true, [&](float t, Pose& p) {
        // One full sine over the 3 seconds, so the loop closes. The length is repeated in the
        // formulas and must change with it.
        const float b = std::sin(2.0f * kPi * t / 3.0f);
        turn(p, head, euler_deg(4.0f * b, 30.0f * std::sin(2.0f * kPi * t / 3.0f + 0.5f), 0.0f));
        turn(p, body, euler_deg(1.5f * b));
        turn(p, tail2, euler_deg(0, 4.0f * b, 0));
        wings(p, 1.0f, 0, 0, 0);
    });
    rig.clip("walk", walk_t, true, [&](float t, Pose& p) {
        const float ph = t / walk_t;
        legs(p, ph, walk_swing, walk_duty);
        turn(p, body, euler_deg(0, 0, 5.0f * std::sin(2.0f * kPi * ph)));
        // Twice per cycle, once for each step, while the body rolls once per cycle.
        turn(p, neck, euler_deg(6.0f * std::sin(4.0f * kPi * ph)));
        wings(p, 1.0f, 0, 0, 0);
    });
    rig.clip("run", run_t, true, [&](float t, Pose& p) {
        const float ph = t / run_t;
        legs(p, ph, run_swing, run_duty);
        turn(p, body, euler_deg(18.0f, 0, 6.0f * std::sin(2.0f * kPi * ph)));
        // Added to the root height after legs() has lowered it; the absolute sine gives two hops
        // per stride.
        p.translation[static_cast<std::size_t>(root)].y +=
            0.03f * std::abs(std::sin(2.0f * kPi * ph));
        // Half-open wings for balance.
        wings(p, 0.55f, 10.0f + 8.0f * std::sin(2.0f * kPi * ph), 0, 0);
    });
    const float ft = 0.55f;
    rig.clip("fly", ft, true, [&](float t, Pose& p) {
        const float ph = t / ft;
        // The body moves against the wings: it is lowest when they are highest, a quarter of the
        // way through the beat.
        level(p, 1.0f, -0.04f * std::sin(2.0f * kPi * ph));
        tuck(p, 1.0f);
        beat(p, ph, 45.0f, 10.0f);
    });
    rig.clip("glide", 2.0f, true, [&](float t, Pose& p) {
        const float b = std::sin(kPi * t);
        level(p, 1.0f, 0.01f * b);
        tuck(p, 1.0f);
        turn(p, body, euler_deg(0, 0, 4.0f * b));
        wings(p, 0.0f, 6.0f + 2.0f * b, -4.0f, 6.0f + 2.0f * b, 6.0f);
    });
    rig.clip("takeoff", 0.9f, false, [&](float t, Pose& p) {
        const float crouch = ramp(t, 0.0f, 0.25f) * (1.0f - ramp(t, 0.25f, 0.4f));
        const float air = ramp(t, 0.3f, 0.7f);
        p.translation[static_cast<std::size_t>(root)].y += -0.08f * crouch + 0.2f * air;
        for (int s = 0; s < 2; ++s) {
            turn(p, leg[s][0], euler_deg(-25.0f * crouch));
            turn(p, leg[s][1], euler_deg(50.0f * crouch));
        }
        tuck(p, ramp(t, 0.5f, 0.9f));
        level(p, air, 0.0f);
        // The wings rise to 70 degrees by 0.3 s, sweep down to -40 by 0.55 s and recover to 10 by
        // 0.9 s, which is the shoulder angle at which the fly clip starts.
        float raise = 70.0f * ramp(t, 0.0f, 0.3f);
        if (t > 0.3f) raise = 70.0f - 110.0f * ramp(t, 0.3f, 0.55f) + 50.0f * ramp(t, 0.55f, 0.9f);
        wings(p, 1.0f - ramp(t, 0.0f, 0.25f), raise, -10.0f * air, -8.0f * air);
    });
    rig.clip("land", 0.9f, false, [&](float t, Pose& p) {
        const float air = 1.0f - ramp(t, 0.3f, 0.55f);
        const float impact = ramp(t, 0.5f, 0.58f) * (1.0f - ramp(t, 0.58f, 0.8f));
        // Starts 0.2 above the ground, the height at which takeoff ends. The impact dip begins
        // just before the descent is over and has faded by 0.8 s.
        p.translation[static_cast<std::size_t>(root)].y += 0.2f * air - 0.06f * impact;
        // Talons thrown forward, wings cupped up to brake.
        for (int s = 0; s < 2; ++s) {
            turn(p, leg[s][0], euler_deg(-35.0f * air - 20.0f * impact));
            turn(p, leg[s][1], euler_deg(40.0f * impact));
        }
        turn(p, body, euler_deg(-15.0f * air));
        const float fold = ramp(t, 0.55f, 0.9f);
        // Scaling the raise by 1 - fold fades out the braking flutter as the wings close.
        wings(p, fold, (40.0f + 15.0f * std::sin(4.0f * kPi * t)) * (1.0f - fold), -15.0f, 12.0f,
              -12.0f);
    });
    rig.clip("attack", 0.7f, false, [&](float t, Pose& p) {
        // A leap with the talons forward and the wings thrown wide.
        const float wind = ramp(t, 0.0f, 0.2f) * (1.0f - ramp(t, 0.2f, 0.35f));
        // Reaches full strike at 0.35 s, holds until 0.5 s and is back to zero at the end, so the
        // leap returns to the standing place.
        const float hit = ramp(t, 0.2f, 0.35f) * (1.0f - ramp(t, 0.5f, 0.7f));
        p.translation[static_cast<std::size_t>(root)] += vec3(0, 0.15f * hit, 0.25f * hit);
        turn(p, body, euler_deg(-25.0f * hit + 10.0f * wind));
        for (int s = 0; s < 2; ++s) {
            turn(p, leg[s][0], euler_deg(-60.0f * hit));
            turn(p, leg[s][2], euler_deg(-30.0f * hit));
        }
        turn(p, neck, euler_deg(20.0f * hit));
        wings(p, 1.0f - ramp(t, 0.0f, 0.2f) * (1.0f - ramp(t, 0.5f, 0.7f)),
              50.0f * wind - 10.0f * hit, 0, 0);
    });
    rig.clip("fireattack", 0.8f, false, [&](float t, Pose& p) {
        // A screech: the head drawn back, then thrust forward with the beak open.
        const float draw = ramp(t, 0.0f, 0.25f) * (1.0f - ramp(t, 0.25f, 0.35f));
        const float cry = ramp(t, 0.25f, 0.35f) * (1.0f - ramp(t, 0.65f, 0.8f));
        turn(p, neck, euler_deg(-25.0f * draw + 30.0f * cry));
        turn(p, head, euler_deg(-20.0f * cry));
        turn(p, body, euler_deg(-6.0f * draw + 8.0f * cry));
        // The cry rises over the same interval in which the draw falls, so their sum stays at 1
        // between 0.25 and 0.65 s. The wings therefore stay at fold 0.4 and raise 40 through the
        // change.
        wings(p, 1.0f - 0.6f * (draw + cry), 40.0f * (draw + cry), 0, 0);
    });
    for (const bool drinking : {false, true})
        rig.clip(drinking ? "drink" : "eat", 1.6f, true, [&, drinking](float t, Pose& p) {
            const float down = ramp(t, 0.0f, 0.35f) * (1.0f - ramp(t, 1.25f, 1.6f));
            // Cutting off the negative half of the sine leaves a pause between pecks. Drinking
            // dips twice a second, eating three times.
            const float peck = std::max(0.0f, std::sin(2.0f * kPi * t * (drinking ? 2.0f : 3.0f)));
            turn(p, body, euler_deg(38.0f * down));
            turn(p, neck, euler_deg((35.0f + 12.0f * peck) * down));
            turn(p, head, euler_deg(20.0f * down));
            // Takes back part of the body's 38 degree pitch at the hips, so the thighs lean only
            // 18 degrees.
            for (int s = 0; s < 2; ++s) turn(p, leg[s][0], euler_deg(-20.0f * down));
            wings(p, 1.0f, 0, 0, 0);
        });
    rig.clip("hurt", 0.45f, false, [&](float t, Pose& p) {
        const float f = ramp(t, 0.0f, 0.07f) * (1.0f - ramp(t, 0.15f, 0.45f));
        p.translation[static_cast<std::size_t>(root)].z -= 0.08f * f;
        turn(p, body, euler_deg(-15.0f * f, 0, 10.0f * f));
        turn(p, neck, euler_deg(-20.0f * f));
        wings(p, 1.0f - 0.6f * f, 35.0f * f, 0, 0);
    });
    // Takes the final lift as a parameter so that the same motion can first be posed with zero to
    // measure it, then recorded with the corrected height.
    auto die = [&](float t, Pose& p, float lift) {
        const float buckle = ramp(t, 0.0f, 0.35f);
        const float roll = ramp(t, 0.25f, 0.9f);
        const glm::quat r = euler_deg(0, 0, 90.0f * roll);
        const vec3 pivot(-0.15f, 0, 0);
        // Rotates about the pivot on the right side instead of the origin. At a full 90 degree
        // roll this puts the root at (-0.15, 0.15) before the lift. The buckling sink fades out as
        // the roll takes over, and the lift fades in.
        p.translation[static_cast<std::size_t>(root)] =
            pivot - r * pivot + vec3(0, -0.3f * buckle * (1.0f - roll) + lift * roll, 0);
        p.rotation[static_cast<std::size_t>(root)] = r;
        turn(p, body, euler_deg(50.0f * buckle));
        for (int s = 0; s < 2; ++s) turn(p, leg[s][0], euler_deg(-40.0f * buckle));
        turn(p, neck, euler_deg(30.0f * roll));
        wings(p, 1.0f, 0, 0, 0);
    };
    // Poses the end of the fall, when all ramps are complete, and measures its lowest point. If
    // that were -0.05, the lift would be 0.05, which brings the body to rest at height zero.
    Pose end = rig.rest();
    die(1.2f, end, 0.0f);
    const float lift = -rig.lowest(end);
    rig.clip("die", 1.2f, false, [&](float t, Pose& p) { die(t, p, lift); });
    set_extras(model, true);
    return model;
}

}  // namespace modelgen
