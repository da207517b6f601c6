/*
 * Builds the skeleton of a four-legged creature from landmarks, skins its wings and keys its clips
 * in code. build_quad_skeleton has to run first: it returns a QuadRig with the joint indices and a
 * copy of the landmarks, which add_quad_wings and add_quad_clips read. An index of -1 in it means
 * that the creature has no such joint, and the presence of a wing joint decides whether flying
 * clips are made. In add_quad_clips small lambdas each pose one part (legs, wings, tail, neck,
 * jaw), and a clip is a function of time that combines them on a Pose. Positive pitch swings a leg
 * back and lowers the head.
 */
#include "tools/modelgen/Quadruped.h"

#include "tools/modelgen/CreatureKit.h"

#include <algorithm>
#include <cmath>

namespace modelgen {

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

// Positions given to rig.add are in model space, also for child joints. The calls run from parent
// to child, because a parent's index is needed to add its children and the model wants parents
// first. The jaw and wing indices stay -1 when the landmarks leave those parts out.
QuadRig build_quad_skeleton(Rig& rig, const QuadLandmarks& m) {
    QuadRig q;
    q.marks = m;
    q.root = rig.add("root", -1, {0, 0, 0});
    q.body = rig.add("body", q.root, {0, m.body_y, 0});
    q.hind = rig.add("hind", q.body, {0, m.body_y, m.hind_z});
    q.chest = rig.add("chest", q.body, {0, m.body_y, m.chest_z});
    q.neck = rig.add("neck", q.chest, m.neck_base);
    q.neck2 = rig.add("neck2", q.neck, m.neck_mid);
    q.head = rig.add("head", q.neck2, m.head);
    if (m.jaw) q.jaw = rig.add("jaw", q.head, m.jaw_at);
    const char* tails[3] = {"tail1", "tail2", "tail3"};
    // Fractions of the way from tail base to tip. The tip gets no joint, so the last 28% of the
    // tail moves rigidly with tail3.
    const float tf[3] = {0.0f, 0.38f, 0.72f};
    int parent = q.hind;
    for (int i = 0; i < 3; ++i)
        parent = q.tail[i] = rig.add(tails[i], parent, glm::mix(m.tail_base, m.tail_tip, tf[i]));
    const char* names[4] = {"front_l", "front_r", "hind_l", "hind_r"};
    // Legs follow the order of the Leg enum: indices below 2 are front legs, even ones are on the
    // left, at +X. The rest of the code relies on both tests.
    for (int l = 0; l < 4; ++l) {
        const bool front = l < 2;
        const float side = (l % 2 == 0) ? 1.0f : -1.0f;
        glm::vec3 top = front ? m.shoulder : m.hip;
        top.x *= side;
        glm::vec3 mid, low;
        if (m.sprawl) {
            // The leg goes out sideways by 0.9 of the socket height, then down. A hip at 0.4 m
            // puts the knee 0.36 m out at a height of 0.34 m, and the foot joint at 0.072 m below
            // it. add_quad_clips uses the same 0.9 as the leg's reach, so change both together.
            const float reach = top.y * 0.9f;
            mid = {top.x + side * reach, top.y * 0.85f, top.z};
            low = {top.x + side * reach, top.y * 0.18f, top.z + (front ? 0.04f : -0.04f)};
        } else if (front) {
            mid = {top.x, top.y * m.knee, top.z};
            low = {top.x, top.y * m.fetlock, top.z};
        } else {
            // With the default landmarks the hip at height 1.05, z -0.5 gives a hock at 0.4725, z
            // -0.62, and a foot joint at 0.126, z -0.584, slightly forward of the hock again.
            mid = {top.x, top.y * m.hock, top.z - m.hock_back};
            low = {top.x, top.y * m.fetlock, top.z - m.hock_back * 0.7f};
        }
        const std::string n = names[l];
        // Front legs hang from the chest and hind legs from the hind joint, so bending the back in
        // the run carries the legs along.
        q.leg[l][0] = rig.add(n + "_upper", front ? q.chest : q.hind, top);
        q.leg[l][1] = rig.add(n + "_lower", q.leg[l][0], mid);
        q.leg[l][2] = rig.add(n + "_foot", q.leg[l][1], low);
    }
    if (m.wings)
        for (int s = 0; s < 2; ++s) {
            const WingShape w = quad_wing(m, s);
            const std::string n = s == 0 ? "wing_l" : "wing_r";
            q.wing[s][0] = rig.add(n + "1", q.chest, wing_joint_at(w, 0));
            q.wing[s][1] = rig.add(n + "2", q.wing[s][0], wing_joint_at(w, 1));
            q.wing[s][2] = rig.add(n + "3", q.wing[s][1], wing_joint_at(w, 2));
        }
    return q;
}

// Works on a copy, so the landmarks keep describing the left wing. The skeleton and the wing mesh
// both get their shape here, which keeps joints and vertices in the same place.
WingShape quad_wing(const QuadLandmarks& m, int side) {
    WingShape w = m.wing;
    w.side = side == 0 ? 1.0f : -1.0f;
    w.root.x *= w.side;
    return w;
}

// Expects a rig built with wings; otherwise the joint indices copied here are still -1.
void add_quad_wings(Model& model, const QuadRig& q) {
    for (int s = 0; s < 2; ++s) {
        WingShape w = quad_wing(q.marks, s);
        for (int i = 0; i < 3; ++i) w.joints[i] = q.wing[s][i];
        add_wing(model, w);
    }
}

// The clip functions capture locals by reference, so rig.clip has to sample them before this
// function returns. In the looping clips each wave fits a whole number of times into the clip's
// length, so the last frame meets the first; keep that when changing a period.
void add_quad_clips(Model& model, Rig& rig, const QuadRig& q, const QuadGait& g) {
    const QuadLandmarks& m = q.marks;
    const bool flies = q.wing[0][0] >= 0;
    // The stance sweeps the foot back through 2 * swing; a front leg of another length sweeps a
    // matching stride.
    const float reach_h = m.sprawl ? m.hip.y * 0.9f : m.hip.y;
    const float reach_f = m.sprawl ? m.shoulder.y * 0.9f : m.shoulder.y;
    // Solves reach_f * sin(front) = reach_h * sin(a). With a hip at 1.05, a shoulder at 1.0 and a
    // = 22 degrees, the front leg swings about 23.2 degrees. The cap of 0.95 keeps asin defined
    // for very short front legs and limits them to about 72 degrees, where their stride no longer
    // matches.
    auto front_amp = [&](float a) {
        return glm::degrees(
            std::asin(std::min(0.95f, reach_h * std::sin(glm::radians(a)) / reach_f)));
    };

    // --- pose pieces -------------------------------------------------------------------
    auto set_leg = [&](Pose& p, int l, float swing, float flex) {
        const bool front = l < 2;
        const float side = (l % 2 == 0) ? 1.0f : -1.0f;
        if (m.sprawl) {
            turn(p, q.leg[l][0], mirrored(side, 0.0f, swing, 25.0f * flex));
            turn(p, q.leg[l][1], mirrored(side, 0.0f, 0.0f, -15.0f * flex));
            return;
        }
        const float k = g.knee_flex * flex;
        if (front) {
            turn(p, q.leg[l][0], euler_deg(swing - 0.25f * k));
            turn(p, q.leg[l][1], euler_deg(k * 1.2f));
            turn(p, q.leg[l][2], euler_deg(k * 0.5f));
        } else {
            // The hock bends the other way from the front knee, hence the negative sign, and the
            // foot folds back to make up for it.
            turn(p, q.leg[l][0], euler_deg(swing - 0.35f * k));
            turn(p, q.leg[l][1], euler_deg(-0.3f * k));
            turn(p, q.leg[l][2], euler_deg(k * 0.9f));
        }
    };
    // A straight leg swung through an angle lifts its foot; the body sinks by what the feet
    // on the ground are lifted on average (a swinging foot counts less the higher it is lifted,
    // so the average runs on smoothly as feet land and leave), so they stay down.
    auto gait = [&](Pose& p, float phase, float amp, float duty, const float offsets[4]) {
        float lift = 0.0f, weight = 0.0f;
        for (int l = 0; l < 4; ++l) {
            const float a = l < 2 ? front_amp(amp) : amp;
            const LegPhase lp = leg_phase(phase + offsets[l], a, duty);
            set_leg(p, l, lp.swing, lp.flex);
            const float w = 1.0f - std::clamp(lp.flex, 0.0f, 1.0f);
            const float reach = l < 2 ? reach_f : reach_h;
            lift += w * swing_lift(reach, lp.swing);
            weight += w;
        }
        // In a run all four legs can be fully lifted at once, which leaves no weight to divide by.
        // A sprawled leg swings level, so its foot is not raised and the body need not sink. Two
        // legs with flex 0 lifted by 0.08 and 0.04, the others with flex 1, lower the root by
        // 0.06.
        if (weight > 0.0f && !m.sprawl)
            p.translation[static_cast<std::size_t>(q.root)].y -= lift / weight;
    };
    // Legs folded under the body in the air.
    auto tuck = [&](Pose& p, float amount) {
        // Leaving early keeps the leg angles that a clip has set before calling this, as takeoff
        // does.
        if (amount <= 0.0f) return;
        for (int l = 0; l < 4; ++l) {
            const bool front = l < 2;
            if (m.sprawl) {
                set_leg(p, l, (front ? -1.0f : 1.0f) * 30.0f * amount, amount * 0.6f);
                continue;
            }
            if (front) {
                turn(p, q.leg[l][0], euler_deg(-35.0f * amount));
                turn(p, q.leg[l][1], euler_deg(110.0f * amount));
                turn(p, q.leg[l][2], euler_deg(30.0f * amount));
            } else {
                turn(p, q.leg[l][0], euler_deg(30.0f * amount));
                turn(p, q.leg[l][1], euler_deg(15.0f * amount));
                turn(p, q.leg[l][2], euler_deg(40.0f * amount));
            }
        }
    };
    // Does nothing on a rig without wings, so the ground clips can call it for any creature. A
    // fold of 1 is folded, 0 is spread.
    auto wings = [&](Pose& p, float fold, float raise, float lag2, float lag3, float sweep = 0.0f) {
        if (flies) pose_wings(p, q.wing, fold, raise, lag2, lag3, sweep, 0.0f, g.wing_droop);
    };
    // The outer sections trail the inner one by 0.7 and 1.3 radians, about 11% and 21% of a beat,
    // so the stroke travels out to the tip.
    auto beat = [&](Pose& p, float phase, float amp, float mid) {
        const float w = 2.0f * kPi * phase;
        wings(p, 0.0f, mid + amp * std::sin(w), 0.45f * amp * std::sin(w - 0.7f),
              0.4f * amp * std::sin(w - 1.3f));
    };
    // Each joint lags the one before by 0.7 radians, which sends a wave down the tail. In a loop,
    // speed times the clip's length must be a multiple of 2 pi.
    auto tail = [&](Pose& p, float t, float speed, float amp, float lift) {
        for (int i = 0; i < 3; ++i)
            turn(p, q.tail[i],
                 euler_deg(-lift / 3.0f, amp * std::sin(speed * t - 0.7f * static_cast<float>(i)),
                           0.0f));
    };
    // The offset is added to the root, so it combines with the sinking done by gait in either
    // order. Pitch and roll turn the body joint instead.
    auto body_move = [&](Pose& p, glm::vec3 offset, float pitch, float roll = 0.0f) {
        p.translation[static_cast<std::size_t>(q.root)] += offset;
        turn(p, q.body, euler_deg(pitch, 0.0f, roll));
    };
    auto neck = [&](Pose& p, float pitch, float yaw = 0.0f, float head_pitch = 0.0f) {
        turn(p, q.neck, euler_deg(pitch * 0.6f, yaw * 0.5f, 0.0f));
        turn(p, q.neck2, euler_deg(pitch * 0.4f, yaw * 0.5f, 0.0f));
        turn(p, q.head, euler_deg(head_pitch));
    };
    auto jaw = [&](Pose& p, float open) {
        if (q.jaw >= 0) turn(p, q.jaw, euler_deg(open));
    };
    // The neck and body bend that brings the mouth to the ground.
    struct Reach {
        float neck = 0.0f, pitch = 0.0f;
    };
    // Tries poses in 1 degree steps until the muzzle is within 6 cm of the ground. The neck bends
    // first, up to 115 degrees; after that the body pitches half a degree per step, so step 130
    // means neck 115 and pitch 7.5. If nothing reaches, the last try stays, with a pitch of 22.5.
    // The head's share of 0.15 must match the one in eat and drink, or the mouth misses the ground
    // there.
    const Reach reach = [&] {
        Reach r;
        for (int i = 0; i <= 160; ++i) {
            Pose p = rig.rest();
            r.neck = std::min(static_cast<float>(i), 115.0f);
            r.pitch = std::max(0.0f, static_cast<float>(i) - 115.0f) * 0.5f;
            body_move(p, {0, 0, 0}, r.pitch);
            neck(p, r.neck, 0.0f, r.neck * 0.15f);
            if (rig.posed(p, q.head, m.muzzle).y <= 0.06f) break;
        }
        return r;
    }();

    // Body offsets are fractions of the hip height, so one set of numbers suits creatures of
    // different sizes. At 1.05 m the idle bob is 6.3 mm.
    const float L = m.hip.y;
    const float walk_off[4] = {0.25f, 0.75f, 0.0f, 0.5f};  // FL, FR, HL, HR: lateral walk
    // The hind pair and the front pair work about half a cycle apart, with a small delay within
    // each pair. In the trot below, diagonal legs share a phase.
    const float gallop_off[4] = {0.55f, 0.65f, 0.0f, 0.12f};
    const float trot_off[4] = {0.5f, 0.0f, 0.0f, 0.5f};

    // --- clips ---------------------------------------------------------------------------
    rig.clip("idle", 3.0f, true, [&](float t, Pose& p) {
        const float b = std::sin(2.0f * kPi * t / 3.0f);
        body_move(p, {0, 0.006f * L * b, 0}, 0.0f);
        neck(p, 3.0f * b, 8.0f * std::sin(2.0f * kPi * t / 3.0f + 1.0f), -2.0f * b);
        tail(p, t, 2.0f * kPi / 3.0f, g.tail_sway * 0.5f, 0.0f);
        wings(p, 1.0f, 0.0f, 0.0f, 0.0f);
        jaw(p, 0.0f);
    });
    const float wt = g.walk_period;
    rig.clip("walk", wt, true, [&](float t, Pose& p) {
        const float ph = t / wt;
        gait(p, ph, g.walk_swing, g.walk_duty, walk_off);
        body_move(p, {0, 0, 0}, 0.0f, 1.5f * std::sin(2.0f * kPi * ph));
        // The head nods twice per cycle while the body rolls once.
        neck(p, 4.0f * std::sin(4.0f * kPi * ph));
        tail(p, t, 2.0f * kPi / wt, g.tail_sway, 0.0f);
        wings(p, 1.0f, 0.0f, 0.0f, 0.0f);
    });
    const float rt = g.run_period;
    rig.clip("run", rt, true, [&](float t, Pose& p) {
        const float ph = t / rt;
        gait(p, ph, g.run_swing, g.run_duty, g.gallop ? gallop_off : trot_off);
        const float c = std::sin(2.0f * kPi * ph);
        body_move(p, {0, 0.035f * L * std::cos(2.0f * kPi * ph), 0}, (g.gallop ? 4.0f : 1.0f) * c);
        // Hind and chest turn in opposite directions, so the back arches and stretches; a
        // spine_flex of 4 puts up to 8 degrees between them.
        turn(p, q.hind, euler_deg(g.spine_flex * c));
        turn(p, q.chest, euler_deg(-g.spine_flex * c));
        neck(p, 12.0f - 6.0f * c, 0.0f, -6.0f);
        tail(p, t, 2.0f * kPi / rt, g.tail_sway * 0.6f, 25.0f);
        wings(p, 1.0f, 0.0f, 0.0f, 0.0f);
    });

    if (flies) {
        const float ft = 0.7f;
        rig.clip("fly", ft, true, [&](float t, Pose& p) {
            const float ph = t / ft;
            beat(p, ph, 48.0f, 12.0f);
            // The body moves against the wings: it is lowest when they are highest, a quarter into
            // the beat, and rises during the downstroke.
            body_move(p, {0, -0.05f * L * std::sin(2.0f * kPi * ph), 0}, -4.0f);
            tuck(p, 1.0f);
            neck(p, 18.0f, 0.0f, -12.0f);
            tail(p, t, 2.0f * kPi / ft, 4.0f, 30.0f);
        });
        rig.clip("glide", 2.0f, true, [&](float t, Pose& p) {
            const float b = std::sin(kPi * t);
            wings(p, 0.0f, 7.0f + 2.0f * b, -3.0f, 2.0f + 2.0f * b, 4.0f);
            body_move(p, {0, 0.015f * L * b, 0}, -2.0f, 2.0f * b);
            tuck(p, 1.0f);
            neck(p, 18.0f, 0.0f, -12.0f);
            tail(p, t, kPi, 3.0f, 30.0f);
        });
        rig.clip("takeoff", 1.0f, false, [&](float t, Pose& p) {
            // The crouch builds until 0.28 s and is gone by 0.42, while the rise into the air
            // starts at 0.3, so the two overlap and the push-off has no pause.
            const float crouch = ramp(t, 0.0f, 0.28f) * (1.0f - ramp(t, 0.28f, 0.42f));
            const float air = ramp(t, 0.3f, 0.6f);
            const float fold = 1.0f - ramp(t, 0.05f, 0.35f);
            // Unfold to a high raise, one big downstroke, then into the fly cycle's start.
            float raise = 60.0f * ramp(t, 0.05f, 0.35f);
            // Both formulas give 60 at 0.35 s, so the raise does not jump. It ends at 60 - 95 + 50
            // = 15 degrees, close to the 12 with which fly begins; body pitch, neck and tucked
            // legs end at fly's values.
            if (t > 0.35f)
                raise = 60.0f - 95.0f * ramp(t, 0.35f, 0.6f) + 50.0f * ramp(t, 0.6f, 1.0f);
            wings(p, fold, raise, -10.0f * air, -8.0f * air);
            body_move(p, {0, -0.12f * L * crouch + 0.25f * L * air, 0},
                      -18.0f * ramp(t, 0.25f, 0.5f) * (1.0f - ramp(t, 0.6f, 1.0f)) - 4.0f * air);
            for (int l = 0; l < 4; ++l) set_leg(p, l, l < 2 ? 0.0f : 10.0f * crouch, crouch * 0.8f);
            tuck(p, ramp(t, 0.45f, 0.8f));
            neck(p, -10.0f * crouch + 18.0f * air, 0.0f, -12.0f * air);
            tail(p, t, 6.0f, 4.0f, 30.0f * air);
        });
        rig.clip("land", 1.0f, false, [&](float t, Pose& p) {
            // The body comes down by 0.55 s, the legs give way around 0.6 and the wings fold until
            // 0.95. By the end these terms have faded out, which leaves the creature standing with
            // folded wings.
            const float air = 1.0f - ramp(t, 0.35f, 0.55f);
            const float impact = ramp(t, 0.5f, 0.6f) * (1.0f - ramp(t, 0.6f, 0.85f));
            const float fold = ramp(t, 0.55f, 0.95f);
            const float brake = 35.0f + 12.0f * std::sin(2.0f * kPi * t * 2.0f);
            // Scaling by 1 - fold fades out the braking beats as the wings close.
            wings(p, fold, brake * (1.0f - fold), -12.0f, 10.0f, -10.0f);
            body_move(p, {0, 0.22f * L * air - 0.1f * L * impact, 0}, -14.0f * air);
            // Legs reach forward for the ground, then take the weight.
            for (int l = 0; l < 4; ++l) set_leg(p, l, -18.0f * air, impact * 0.8f + 0.2f * air);
            neck(p, -6.0f * air + 8.0f * impact);
            tail(p, t, 6.0f, 4.0f, 20.0f * air);
        });
    }

    rig.clip("attack", 0.8f, false, [&](float t, Pose& p) {
        // The wind-up peaks at 0.25 s and hands over to the hit, which is full from 0.4 to 0.55 s
        // and gone at 0.8, so the body returns to its standing place.
        const float wind = ramp(t, 0.0f, 0.25f) * (1.0f - ramp(t, 0.25f, 0.4f));
        const float hit = ramp(t, 0.25f, 0.4f) * (1.0f - ramp(t, 0.55f, 0.8f));
        switch (g.attack) {
            case Attack::Lunge:  // head lowered, horn or brow first
            case Attack::Bite:
                body_move(p, {0, -0.03f * L * hit, -0.08f * L * wind + 0.3f * L * hit},
                          -4.0f * wind + 6.0f * hit);
                neck(p, -15.0f * wind + (g.attack == Attack::Lunge ? 28.0f : 12.0f) * hit, 0.0f,
                     g.attack == Attack::Lunge ? 15.0f * hit : -5.0f * hit);
                // The jaws open during the wind-up and are shut again by 0.45 s, while the hit is
                // still at its full reach.
                jaw(p, 30.0f * wind + 35.0f * ramp(t, 0.2f, 0.3f) * (1.0f - ramp(t, 0.38f, 0.45f)));
                for (int l = 2; l < 4; ++l) set_leg(p, l, 15.0f * hit, 0.0f);
                for (int l = 0; l < 2; ++l) set_leg(p, l, -18.0f * hit, 0.2f * hit);
                break;
            case Attack::Kick:  // a front-hoof strike from a half rear
                body_move(p, {0, 0.05f * L * (wind + hit), 0}, -14.0f * wind - 10.0f * hit);
                // The hoof is folded in the wind-up and nearly straight in the hit: flex goes from
                // 0.9 to 0.1 as the swing goes from -20 to -55 degrees.
                for (int l = 0; l < 2; ++l)
                    set_leg(p, l, -20.0f * wind - 55.0f * hit, 0.9f * wind + 0.1f * hit);
                for (int l = 2; l < 4; ++l) set_leg(p, l, 10.0f * wind, 0.3f * wind);
                neck(p, -10.0f * wind + 10.0f * hit);
                break;
            case Attack::Snap:  // a sideways lunge of the head with the jaws wide
                body_move(p, {0, 0, 0.25f * L * hit}, -3.0f * wind);
                neck(p, -10.0f * wind + 6.0f * hit, 12.0f * hit);
                jaw(p, 40.0f * wind * 1.2f +
                           40.0f * ramp(t, 0.15f, 0.28f) * (1.0f - ramp(t, 0.36f, 0.42f)));
                break;
        }
        tail(p, t, 12.0f, g.tail_sway, 10.0f);
        wings(p, 1.0f - 0.4f * hit, 20.0f * hit, 0.0f, 0.0f);
    });
    if (g.fire)
        rig.clip("fireattack", 1.0f, false, [&](float t, Pose& p) {
            // The head draws back until 0.3 s; the breath is full from 0.42 to 0.8 s with the jaw
            // open at 38 degrees.
            const float draw = ramp(t, 0.0f, 0.3f) * (1.0f - ramp(t, 0.3f, 0.42f));
            const float breathe = ramp(t, 0.3f, 0.42f) * (1.0f - ramp(t, 0.8f, 1.0f));
            body_move(p, {0, 0.02f * L * draw, -0.06f * L * breathe},
                      -8.0f * draw + 4.0f * breathe);
            neck(p, -28.0f * draw + 12.0f * breathe, 0.0f, -15.0f * breathe);
            jaw(p, 10.0f * draw + 38.0f * breathe);
            tail(p, t, 8.0f, g.tail_sway, 15.0f);
            wings(p, 1.0f - 0.5f * (draw + breathe), 30.0f * draw + 10.0f * breathe, 0.0f, 0.0f);
        });
    for (const bool drinking : {false, true})
        rig.clip(drinking ? "drink" : "eat", 2.0f, true, [&, drinking](float t, Pose& p) {
            // The head is down from 0.45 to 1.6 s and back up at 2.0. The chewing is multiplied by
            // the same factor, so the loop closes at the standing pose.
            const float down = ramp(t, 0.0f, 0.45f) * (1.0f - ramp(t, 1.6f, 2.0f));
            const float chew = drinking ? 2.0f * std::sin(2.0f * kPi * t * 3.0f)
                                        : 6.0f * std::sin(2.0f * kPi * t * 2.0f);
            if (reach.pitch > 0.0f)  // a long neck: the front legs splay to get down
                for (int l = 0; l < 2; ++l)
                    turn(p, q.leg[l][0], mirrored(l == 0 ? 1.0f : -1.0f, 0.0f, 0.0f, 14.0f * down));
            body_move(p, {0, -0.04f * L * down * (reach.pitch > 0.0f ? 1.0f : 0.0f), 0},
                      reach.pitch * down);
            neck(p, reach.neck * down, 0.0f, (reach.neck * 0.15f + chew) * down);
            // When eating, the jaw angle stays between 0.4 and 7.6 degrees with the head down, so
            // it does not close past its rest position.
            jaw(p, drinking ? 4.0f * down : (4.0f + 0.6f * chew) * down);
            tail(p, t, kPi * 2.0f, g.tail_sway * 0.5f, 0.0f);
            wings(p, 1.0f, 0.0f, 0.0f, 0.0f);
        });
    rig.clip("hurt", 0.5f, false, [&](float t, Pose& p) {
        // The flinch is full after 0.08 s, holds until 0.15 and fades out by the end of the clip.
        const float f = ramp(t, 0.0f, 0.08f) * (1.0f - ramp(t, 0.15f, 0.5f));
        body_move(p, {0, 0.02f * L * f, -0.12f * L * f}, -6.0f * f, 7.0f * f);
        neck(p, -18.0f * f, 10.0f * f, -8.0f * f);
        jaw(p, 20.0f * f);
        for (int l = 0; l < 4; ++l) set_leg(p, l, (l < 2 ? -6.0f : 6.0f) * f, 0.2f * f);
        tail(p, t, 10.0f, 6.0f, 10.0f * f);
        wings(p, 1.0f - 0.5f * f, 25.0f * f, 0.0f, 0.0f);
    });
    // Takes lift as a parameter because the right value is known only after the final pose has
    // been measured with a lift of 0.
    auto die = [&](float t, Pose& p, float lift) {
        const float buckle = ramp(t, 0.0f, 0.4f);
        const float roll = ramp(t, 0.3f, 1.0f);
        const float hw = m.half_width;
        // Roll onto the right side about the right flank's ground line.
        const glm::quat r = euler_deg(0.0f, 0.0f, 90.0f * roll);
        const glm::vec3 pivot(-hw, 0.0f, 0.0f);
        // Turning about a pivot needs the shift pivot - r * pivot. At 90 degrees with a half width
        // of 0.35 that is (-0.35, 0.35, 0), so the trunk's centre line ends 0.35 above the ground.
        // This overwrites the root's translation, so an earlier body_move would be lost.
        p.translation[static_cast<std::size_t>(q.root)] =
            pivot - r * pivot +
            glm::vec3(0.0f, -0.25f * L * buckle * (1.0f - roll) + lift * roll, 0.0f);
        p.rotation[static_cast<std::size_t>(q.root)] = r;
        for (int l = 0; l < 4; ++l)
            set_leg(p, l, (l < 2 ? -10.0f : 12.0f) * roll,
                    0.9f * buckle * (1.0f - roll) + 0.35f * roll);
        neck(p, 25.0f * buckle * (1.0f - roll) - 15.0f * roll, 0.0f, -10.0f * roll);
        jaw(p, 12.0f * roll);
        tail(p, 0.0f, 0.0f, 0.0f, -5.0f * roll);
        wings(p, 1.0f, 0.0f, 0.0f, 0.0f);
    };
    // Whatever lies under the body (a folded wing, a sprawled leg) rests on the ground.
    Pose end = rig.rest();
    // The ramps in die end at 1.0 s, so this pose is also the one held for the last 0.4 s. If its
    // lowest point is at -0.1, lift becomes 0.1; it is blended in with the roll, so the standing
    // start is not raised.
    die(1.4f, end, 0.0f);
    const float lift = -rig.lowest(end);
    rig.clip("die", 1.4f, false, [&](float t, Pose& p) { die(t, p, lift); });
    set_extras(model, flies);
}

}  // namespace modelgen
