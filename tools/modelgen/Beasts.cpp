// The four-legged animals and enemies: hyena, cheetah, giraffe, antelope, crocodile, dragon.
#include <algorithm>
#include <cmath>

#include "tools/modelgen/CreatureKit.h"
#include "tools/modelgen/Markings.h"
#include "tools/modelgen/Quadruped.h"
#include "tools/modelgen/Rig.h"

namespace modelgen {

namespace {

// Tags steer the painting more than they name body parts: a shape gets coat markings only if its
// maker's paint callback tests for its tag. That is why some plain coloured ears and scutes carry
// kDark.
enum Tag { kCoat = 0, kBelly, kDark, kMuzzle, kEye, kHorn, kLeg, kTail, kMane, kTeeth, kClaw };

using glm::vec3;

// Legs as tapered segments from the rig's leg joints: thigh/forearm, shank, foot.
void legs(Sculpt& sc, int piece, const Rig& rig, const QuadRig& q, float r_top, float r_mid,
          float r_low, vec3 color, vec3 foot_color, float foot_len, bool paws) {
    // The first two legs are the front pair. Each leg hangs on its own three joints, and its
    // segments share a radius where they meet, so there is no step at the knee.
    for (int l = 0; l < 4; ++l) {
        const bool front = l < 2;
        const int* j = q.leg[l];
        const vec3 top = rig.at(j[0]), mid = rig.at(j[1]), low = rig.at(j[2]);
        // Hind thighs are 15 percent thicker at the top: with r_top 0.09 the hind radius is
        // 0.1035.
        const float k = front ? 1.0f : 1.15f;
        // The top end is raised above the joint by 0.4 of r_top so that it sinks into the body and
        // no gap opens when the leg swings.
        sc.cone(piece, j[0], top + vec3(0, r_top * 0.4f, 0), mid, r_top * k, r_mid, color, 0.06f,
                kLeg);
        sc.cone(piece, j[1], mid, low, r_mid, r_low, color, 0.03f, kLeg);
        // The foot's height comes from r_low and not from the joint, which keeps the sole near the
        // ground wherever the foot joint sits.
        const vec3 toe(low.x, r_low * 0.8f, low.z + foot_len);
        // Paws reach forward from the ankle: with foot_len 0.06 and r_low 0.035 the centre is
        // 0.036 ahead and the half length 0.08, so a little heel remains behind. Hooves are short
        // cones that widen slightly downwards and barely reach forward.
        if (paws)
            sc.ellipsoid(piece, j[2], glm::mix(vec3(low.x, r_low * 0.9f, low.z), toe, 0.6f),
                         vec3(r_low * 1.3f, r_low * 0.9f, foot_len * 0.75f + r_low), foot_color,
                         0.03f, kClaw);
        else
            sc.cone(piece, j[2], low, vec3(low.x, r_low * 0.6f, low.z + foot_len * 0.3f), r_low,
                    r_low * 1.1f, foot_color, 0.02f, kClaw);
    }
}

// Builds three cones through the three tail joints to a tip given by the caller, each carried by
// the joint at its start. The caller may stop the tip short to leave room for a tuft.
void tail(Sculpt& sc, int piece, const Rig& rig, const QuadRig& q, vec3 tip, float r0, float r1,
          vec3 color, int tag = kTail) {
    const vec3 p[4] = {rig.at(q.tail[0]), rig.at(q.tail[1]), rig.at(q.tail[2]), tip};
    for (int i = 0; i < 3; ++i) {
        // The radius changes evenly from r0 to r1 and neighbouring cones share the value at their
        // joint. The hyena's 0.045 to 0.07 gives 0.045, 0.053, 0.062 and 0.07, a tail that
        // thickens towards the end.
        const float a = r0 + (r1 - r0) * static_cast<float>(i) / 3.0f;
        const float b = r0 + (r1 - r0) * static_cast<float>(i + 1) / 3.0f;
        sc.cone(piece, q.tail[i], p[i], p[i + 1], a, b, color, 0.04f, tag);
    }
}

// A capsule of radius 0 is a bare line segment, so its signed distance is the plain distance to
// that segment.
float segment_distance(vec3 p, vec3 a, vec3 b) { return sdf::capsule(p, a, b, 0.0f); }

Model base(const char* name) {
    Model m;
    m.name = name;
    return m;
}

}  // namespace

// The makers below keep the same order: landmarks, skeleton, sculpted shapes, painted skin, clips.
// The landmarks must be complete before build_quad_skeleton reads them, and the shapes need the
// joint indices it returns. Shapes are placed in the same model space as the landmarks, so a
// change to a landmark usually means moving the shapes around it too.
Model make_hyena(float detail) {
    Model model = base("hyena");
    Rig rig(model);
    QuadLandmarks m;
    m.body_y = 0.66f;
    m.hind_z = -0.38f, m.chest_z = 0.35f;
    // The hip is 0.21 lower than the shoulder, which gives the sloping back; the hind, body and
    // chest ellipsoids below follow it at 0.58, 0.67 and 0.8.
    m.hip = {0.13f, 0.55f, -0.42f};
    m.shoulder = {0.14f, 0.76f, 0.38f};
    m.knee = 0.48f, m.hock = 0.42f, m.hock_back = 0.08f, m.fetlock = 0.1f;
    m.neck_base = {0, 0.8f, 0.5f};
    m.neck_mid = {0, 0.88f, 0.64f};
    m.head = {0, 0.93f, 0.74f};
    m.muzzle = {0, 0.84f, 1.07f};
    // The lower jaw is sculpted on q.jaw further down, so this must be set. The giraffe and the
    // antelope leave it unset and put nothing on that joint.
    m.jaw = true;
    m.jaw_at = {0, 0.88f, 0.8f};
    m.tail_base = {0, 0.66f, -0.6f};
    m.tail_tip = {0, 0.36f, -0.8f};
    m.half_width = 0.2f;
    const QuadRig q = build_quad_skeleton(rig, m);
    const vec3 coat = srgb(0.74f, 0.62f, 0.44f), dark = srgb(0.2f, 0.15f, 0.1f);
    Sculpt sc;
    const int body = sc.piece(6200), fine = sc.piece(700);
    sc.ellipsoid(body, q.hind, {0, 0.58f, -0.36f}, {0.18f, 0.2f, 0.25f}, coat, 0.1f);
    sc.ellipsoid(body, q.body, {0, 0.67f, 0}, {0.21f, 0.25f, 0.36f}, coat, 0.12f);
    sc.ellipsoid(body, q.chest, {0, 0.8f, 0.34f}, {0.22f, 0.29f, 0.24f}, coat, 0.1f);
    sc.ellipsoid(body, q.neck, {0, 0.86f, 0.56f}, {0.14f, 0.17f, 0.19f}, coat, 0.08f, kCoat,
                 euler_deg(-35.0f));
    sc.ellipsoid(body, q.head, {0, 0.95f, 0.79f}, {0.13f, 0.12f, 0.14f}, coat, 0.06f);
    sc.cone(body, q.head, {0, 0.92f, 0.86f}, {0, 0.87f, 1.03f}, 0.085f, 0.055f, dark, 0.05f,
            kMuzzle);
    sc.ellipsoid(body, q.jaw, {0, 0.82f, 0.93f}, {0.07f, 0.04f, 0.12f}, dark, 0.03f, kMuzzle);
    sc.sphere(body, q.head, {0, 0.885f, 1.07f}, 0.03f, srgb(0.08f, 0.06f, 0.05f), 0.01f, kDark);
    // The sign mirrors x, and with it any sideways tilt, so one set of numbers makes both sides.
    for (float sd : {1.0f, -1.0f}) {
        sc.sphere(body, q.head, {sd * 0.085f, 0.98f, 0.88f}, 0.022f, srgb(0.1f, 0.08f, 0.05f),
                  0.01f, kEye);
        // Coat coloured but tagged kDark, which keeps the spots and the pale underside off the
        // ears.
        sc.ellipsoid(fine, q.head, {sd * 0.085f, 1.08f, 0.75f}, {0.06f, 0.075f, 0.025f}, coat,
                     0.02f, kDark, euler_deg(0, 0, sd * -20.0f));
    }
    // A ragged dark mane along the neck and shoulders.
    for (int i = 0; i < 6; ++i) {
        const float f = static_cast<float>(i) / 5.0f;
        // The first two tufts, f = 0 and 0.2, move with the neck and the other four with the
        // chest, so the mane bends where the animal does.
        const int joint = f < 0.4f ? q.neck : q.chest;
        sc.ellipsoid(body, joint, glm::mix(vec3(0, 1.02f, 0.66f), vec3(0, 0.98f, 0.15f), f),
                     {0.03f, 0.06f, 0.07f}, dark, 0.04f, kMane);
    }
    legs(sc, body, rig, q, 0.09f, 0.05f, 0.035f, coat, coat * 0.8f, 0.06f, true);
    tail(sc, body, rig, q, m.tail_tip, 0.045f, 0.07f, dark);
    finish_body(
        model, sc,
        [&](const PaintSpot& s) {
            vec3 c = s.base;
            if (s.tag == kCoat || s.tag == kLeg) {
                // Spots are mixed in at up to 85 percent, so some coat colour always shows
                // through.
                c = glm::mix(c, srgb(0.32f, 0.22f, 0.14f),
                             0.85f * spots(s.position, 0.085f, 0.028f, 21));
                // Coming after the spots, the pale underside covers 60 percent of them and they
                // fade out on the belly.
                if (s.normal.y < -0.4f) c = glm::mix(c, srgb(0.85f, 0.78f, 0.62f), 0.6f);
            }
            return c;
        },
        detail);
    QuadGait g;
    // Fields not named here keep QuadGait's defaults.
    g.walk_period = 0.9f, g.run_period = 0.45f, g.attack = Attack::Bite, g.tail_sway = 14.0f;
    add_quad_clips(model, rig, q, g);
    return model;
}

Model make_cheetah(float detail) {
    Model model = base("cheetah");
    Rig rig(model);
    QuadLandmarks m;
    m.body_y = 0.68f;
    m.hind_z = -0.36f, m.chest_z = 0.3f;
    m.hip = {0.11f, 0.68f, -0.4f};
    m.shoulder = {0.12f, 0.7f, 0.36f};
    m.knee = 0.48f, m.hock = 0.38f, m.hock_back = 0.1f, m.fetlock = 0.09f;
    m.neck_base = {0, 0.78f, 0.45f};
    m.neck_mid = {0, 0.84f, 0.56f};
    m.head = {0, 0.88f, 0.63f};
    m.muzzle = {0, 0.84f, 0.8f};
    m.jaw = true;
    m.jaw_at = {0, 0.85f, 0.66f};
    m.tail_base = {0, 0.74f, -0.56f};
    // The tip lies 0.56 behind the tail's base, and the z limits in the paint callback are set
    // against this range: -0.6 for the white underside and -0.9 for the rings.
    m.tail_tip = {0, 0.32f, -1.12f};
    m.half_width = 0.16f;
    const QuadRig q = build_quad_skeleton(rig, m);
    const vec3 coat = srgb(0.9f, 0.7f, 0.36f), white = srgb(0.95f, 0.92f, 0.85f);
    Sculpt sc;
    const int body = sc.piece(6200), fine = sc.piece(600);
    sc.ellipsoid(body, q.hind, {0, 0.72f, -0.35f}, {0.14f, 0.16f, 0.24f}, coat, 0.1f);
    sc.ellipsoid(body, q.body, {0, 0.72f, -0.02f}, {0.14f, 0.17f, 0.34f}, coat, 0.12f);
    sc.ellipsoid(body, q.chest, {0, 0.72f, 0.3f}, {0.16f, 0.23f, 0.22f}, coat, 0.1f);
    sc.ellipsoid(body, q.neck, {0, 0.8f, 0.5f}, {0.09f, 0.1f, 0.15f}, coat, 0.08f, kCoat,
                 euler_deg(-25.0f));
    sc.ellipsoid(body, q.head, {0, 0.89f, 0.65f}, {0.095f, 0.085f, 0.1f}, coat, 0.05f);
    sc.cone(body, q.head, {0, 0.87f, 0.7f}, {0, 0.855f, 0.775f}, 0.06f, 0.042f, coat, 0.04f,
            kMuzzle);
    // White and tagged kBelly, so the coat rules leave the chin alone.
    sc.ellipsoid(body, q.jaw, {0, 0.815f, 0.73f}, {0.045f, 0.03f, 0.06f}, white, 0.03f, kBelly);
    sc.sphere(body, q.head, {0, 0.87f, 0.815f}, 0.02f, srgb(0.1f, 0.07f, 0.06f), 0.01f, kDark);
    for (float sd : {1.0f, -1.0f}) {
        sc.sphere(body, q.head, {sd * 0.05f, 0.915f, 0.725f}, 0.018f, srgb(0.55f, 0.4f, 0.1f),
                  0.008f, kEye);
        sc.ellipsoid(fine, q.head, {sd * 0.065f, 0.97f, 0.62f}, {0.03f, 0.035f, 0.014f}, coat,
                     0.015f, kCoat);
    }
    legs(sc, body, rig, q, 0.075f, 0.04f, 0.028f, coat, coat, 0.05f, true);
    tail(sc, body, rig, q, m.tail_tip, 0.04f, 0.03f, coat);
    // The ends of the tear line on the +X side only. The paint callback folds x with abs, so the
    // same segment serves both cheeks.
    const vec3 tear_a(0.05f, 0.9f, 0.73f), tear_b(0.045f, 0.83f, 0.77f);
    finish_body(
        model, sc,
        [&](const PaintSpot& s) {
            vec3 c = s.base;
            const vec3 p = s.position;
            const vec3 black = srgb(0.08f, 0.06f, 0.05f);
            if (s.tag == kCoat || s.tag == kLeg || s.tag == kTail) {
                // The z limit stops the white just behind the tail's base at -0.56, so the tail
                // isn't white underneath.
                if (s.normal.y < -0.35f && p.z > -0.6f) c = white;
                // Laid over the white as well, so unlike the hyena's these spots stay at full
                // strength on the belly.
                c = glm::mix(c, black, spots(p, 0.055f, 0.016f, 33));
                if (s.tag == kTail && p.z < -0.9f)
                    c = glm::mix(c, black, stripes(p, {0, 0, 1}, 0.07f, 0.4f, 5));
            }
            // The tear lines from the eyes to the mouth.
            const vec3 ap(std::abs(p.x), p.y, p.z);
            // No tag is tested, so the line runs unbroken across the head and the muzzle. It is
            // 0.011 to each side of the segment.
            if (segment_distance(ap, tear_a, tear_b) < 0.011f) c = black;
            // Last, so the underside of the muzzle stays white even where the tear line reaches
            // it.
            if (s.tag == kMuzzle && s.normal.y < 0.0f) c = white;
            return c;
        },
        detail);
    QuadGait g;
    // The long run swing and the strong spine flex go together in this gallop; the stiff-backed
    // giraffe has a flex of 3 and the crocodile 0.
    g.walk_period = 0.9f, g.run_period = 0.4f, g.run_swing = 40.0f, g.spine_flex = 12.0f;
    g.attack = Attack::Bite, g.tail_sway = 12.0f;
    add_quad_clips(model, rig, q, g);
    return model;
}

Model make_giraffe(float detail) {
    Model model = base("giraffe");
    Rig rig(model);
    QuadLandmarks m;
    m.body_y = 1.62f;
    m.hind_z = -0.42f, m.chest_z = 0.42f;
    m.hip = {0.18f, 1.42f, -0.48f};
    m.shoulder = {0.2f, 1.52f, 0.5f};
    m.knee = 0.48f, m.hock = 0.45f, m.hock_back = 0.12f, m.fetlock = 0.1f;
    m.neck_base = {0, 1.95f, 0.62f};
    m.neck_mid = {0, 2.5f, 0.92f};
    m.head = {0, 3.05f, 1.18f};
    m.muzzle = {0, 2.95f, 1.52f};
    m.tail_base = {0, 1.72f, -0.75f};
    m.tail_tip = {0, 0.95f, -0.9f};
    m.half_width = 0.3f;
    const QuadRig q = build_quad_skeleton(rig, m);
    const vec3 cream = srgb(0.96f, 0.88f, 0.68f), dark = srgb(0.3f, 0.2f, 0.12f);
    Sculpt sc;
    const int body = sc.piece(6800), fine = sc.piece(700);
    sc.ellipsoid(body, q.hind, {0, 1.6f, -0.42f}, {0.28f, 0.3f, 0.34f}, cream, 0.12f);
    sc.ellipsoid(body, q.body, {0, 1.68f, 0}, {0.31f, 0.36f, 0.52f}, cream, 0.15f);
    sc.ellipsoid(body, q.chest, {0, 1.78f, 0.42f}, {0.31f, 0.4f, 0.32f}, cream, 0.12f);
    // The neck is two cones on two joints that meet at neck_mid with the same radius, 0.14, so it
    // can bend there without a step. The upper ends come from the landmarks and follow them.
    sc.cone(body, q.neck, {0, 1.88f, 0.55f}, m.neck_mid, 0.21f, 0.14f, cream, 0.12f);
    sc.cone(body, q.neck2, m.neck_mid, m.head + vec3(0, 0.02f, 0.02f), 0.14f, 0.095f, cream, 0.06f);
    sc.ellipsoid(body, q.head, {0, 3.1f, 1.27f}, {0.09f, 0.1f, 0.17f}, cream, 0.06f, kCoat,
                 euler_deg(20.0f));
    sc.cone(body, q.head, {0, 3.06f, 1.32f}, {0, 2.97f, 1.5f}, 0.085f, 0.065f, cream, 0.05f,
            kMuzzle);
    for (float sd : {1.0f, -1.0f}) {
        sc.sphere(body, q.head, {sd * 0.085f, 3.14f, 1.3f}, 0.025f, srgb(0.08f, 0.06f, 0.05f),
                  0.01f, kEye);
        // Ossicones with dark knobs, ears out to the side.
        sc.cone(fine, q.head, {sd * 0.045f, 3.18f, 1.18f}, {sd * 0.055f, 3.34f, 1.14f}, 0.025f,
                0.02f, cream, 0.015f, kHorn);
        // Centred just above the horn's end at 3.34 and wider than it, so the knob caps the tip.
        sc.sphere(fine, q.head, {sd * 0.055f, 3.35f, 1.14f}, 0.032f, dark, 0.015f, kDark);
        sc.ellipsoid(fine, q.head, {sd * 0.12f, 3.2f, 1.15f}, {0.07f, 0.025f, 0.035f}, cream, 0.02f,
                     kCoat, euler_deg(0, 0, sd * 15.0f));
    }
    // A short dark mane down the back of the neck.
    for (int i = 0; i < 8; ++i) {
        const float f = static_cast<float>(i) / 7.0f;
        const vec3 a = glm::mix(vec3(0, 3.12f, 1.1f), vec3(0, 2.05f, 0.42f), f);
        // Tufts 0 to 3 ride on the upper neck joint and 4 to 7 on the lower. The change falls
        // close to neck_mid at 2.5: tuft 3 is at about 2.66 and tuft 4 at 2.51.
        sc.ellipsoid(body, f < 0.5f ? q.neck2 : q.neck, a, {0.025f, 0.07f, 0.06f}, dark, 0.04f,
                     kMane, euler_deg(-45.0f));
    }
    legs(sc, body, rig, q, 0.12f, 0.065f, 0.05f, cream, dark, 0.04f, false);
    // The tail stops 0.12 above the landmark, at 1.07, and the tuft centred on the landmark
    // reaches up to 1.08, so the two just overlap.
    tail(sc, body, rig, q, m.tail_tip + vec3(0, 0.12f, 0), 0.035f, 0.025f, cream);
    sc.ellipsoid(body, q.tail[2], m.tail_tip, {0.05f, 0.13f, 0.05f}, dark, 0.03f, kDark);
    finish_body(
        model, sc,
        [&](const PaintSpot& s) {
            vec3 c = s.base;
            if (s.tag == kCoat || s.tag == kLeg) {
                // Fades the patches out down the legs: full at y = 0.7 and above, half at 0.5,
                // gone at 0.3. Body surfaces get 0 and keep their patches at any height.
                const float lower =
                    s.tag == kLeg ? std::clamp((0.7f - s.position.y) * 2.5f, 0.0f, 1.0f) : 0.0f;
                const float patch = patches(s.position, 0.15f, 0.022f, 41) * (1.0f - lower);
                c = glm::mix(c, srgb(0.72f, 0.4f, 0.16f), patch);
            }
            return c;
        },
        detail);
    // Longer periods and smaller swings than the smaller animals have, so the long legs move
    // slowly.
    QuadGait g;
    g.walk_period = 1.5f, g.walk_swing = 20.0f, g.run_period = 0.8f, g.run_swing = 28.0f;
    g.attack = Attack::Kick, g.tail_sway = 16.0f, g.spine_flex = 3.0f;
    add_quad_clips(model, rig, q, g);
    return model;
}

Model make_antelope(float detail) {
    Model model = base("antelope");
    Rig rig(model);
    QuadLandmarks m;
    m.body_y = 1.08f;
    m.hind_z = -0.36f, m.chest_z = 0.32f;
    m.hip = {0.12f, 1.02f, -0.42f};
    m.shoulder = {0.12f, 1.0f, 0.4f};
    m.knee = 0.5f, m.hock = 0.45f, m.hock_back = 0.1f, m.fetlock = 0.1f;
    m.neck_base = {0, 1.22f, 0.45f};
    m.neck_mid = {0, 1.4f, 0.58f};
    m.head = {0, 1.56f, 0.66f};
    m.muzzle = {0, 1.46f, 0.9f};
    m.tail_base = {0, 1.16f, -0.62f};
    m.tail_tip = {0, 0.9f, -0.72f};
    m.half_width = 0.19f;
    const QuadRig q = build_quad_skeleton(rig, m);
    const vec3 tan = srgb(0.8f, 0.56f, 0.32f), white = srgb(0.96f, 0.94f, 0.9f);
    const vec3 black = srgb(0.1f, 0.08f, 0.07f);
    Sculpt sc;
    const int body = sc.piece(6000), fine = sc.piece(900);
    sc.ellipsoid(body, q.hind, {0, 1.1f, -0.36f}, {0.17f, 0.2f, 0.26f}, tan, 0.1f);
    sc.ellipsoid(body, q.body, {0, 1.08f, 0}, {0.18f, 0.21f, 0.38f}, tan, 0.12f);
    sc.ellipsoid(body, q.chest, {0, 1.12f, 0.32f}, {0.18f, 0.23f, 0.23f}, tan, 0.1f);
    sc.cone(body, q.neck, {0, 1.16f, 0.4f}, m.neck_mid, 0.11f, 0.08f, tan, 0.08f);
    sc.cone(body, q.neck2, m.neck_mid, m.head, 0.08f, 0.065f, tan, 0.05f);
    sc.ellipsoid(body, q.head, {0, 1.57f, 0.72f}, {0.065f, 0.075f, 0.11f}, tan, 0.05f);
    sc.cone(body, q.head, {0, 1.54f, 0.76f}, {0, 1.47f, 0.88f}, 0.05f, 0.034f, tan, 0.04f, kMuzzle);
    for (float sd : {1.0f, -1.0f}) {
        sc.sphere(body, q.head, {sd * 0.055f, 1.6f, 0.75f}, 0.018f, black, 0.008f, kEye);
        // Long ringed horns sweeping up and back; leaf ears to the side.
        sc.cone(fine, q.head, {sd * 0.035f, 1.63f, 0.7f}, {sd * 0.06f, 1.85f, 0.64f}, 0.022f,
                0.016f, black, 0.01f, kHorn);
        // The second half of the horn starts where the first ends, with the same radius of 0.016,
        // and turns backwards as it thins to 0.005.
        sc.cone(fine, q.head, {sd * 0.06f, 1.85f, 0.64f}, {sd * 0.07f, 1.98f, 0.5f}, 0.016f, 0.005f,
                black, 0.01f, kHorn);
        sc.ellipsoid(fine, q.head, {sd * 0.1f, 1.63f, 0.66f}, {0.06f, 0.022f, 0.03f}, tan, 0.015f,
                     kCoat, euler_deg(0, sd * 20.0f, sd * 25.0f));
    }
    legs(sc, body, rig, q, 0.075f, 0.035f, 0.025f, tan, black, 0.03f, false);
    // The kDark tag keeps the tail out of the coat rules, so it stays black.
    tail(sc, body, rig, q, m.tail_tip, 0.03f, 0.03f, black, kDark);
    finish_body(
        model, sc,
        [&](const PaintSpot& s) {
            vec3 c = s.base;
            const vec3 p = s.position;
            if (s.tag == kCoat || s.tag == kLeg) {
                // White goes on everything that faces down and on the backs of the legs. The flank
                // band comes later and wins where both apply.
                if (s.normal.y < -0.3f || (s.tag == kLeg && s.normal.z < -0.6f)) c = white;
                // The dark flank band and the white rump.
                if (std::abs(s.normal.x) > 0.55f && std::abs(p.y - 1.0f) < 0.035f && p.z > -0.36f &&
                    p.z < 0.34f)
                    c = black;
                // The rump starts at z = -0.52, well behind the flank band's end at -0.36, so the
                // two never meet.
                if (p.z < -0.52f && p.y > 0.95f) c = white;
                if (s.tag == kHorn) c = black;
            }
            if (s.tag == kHorn)
                c = glm::mix(black, srgb(0.3f, 0.25f, 0.2f), stripes(p, {0, 1, 0}, 0.03f, 0.4f, 3));
            // Face: white eye rings and a dark stripe to the nose.
            if (p.z > 0.7f && p.y > 1.4f && s.tag != kHorn && s.tag != kEye) {
                // Folding x treats both cheeks alike. Surfaces 0.035 to 0.06 from the middle turn
                // dark, upward ones within 0.02 turn white, and the strip between keeps its
                // colour.
                const float ax = std::abs(p.x);
                if (ax > 0.035f && ax < 0.06f && s.normal.z > -0.2f) c = black * 1.5f;
                if (ax < 0.02f && s.normal.y > 0.3f) c = white;
            }
            return c;
        },
        detail);
    QuadGait g;
    g.walk_period = 1.0f, g.run_period = 0.45f, g.run_swing = 36.0f, g.attack = Attack::Lunge;
    g.tail_sway = 18.0f;
    add_quad_clips(model, rig, q, g);
    return model;
}

Model make_crocodile(float detail) {
    Model model = base("crocodile");
    Rig rig(model);
    QuadLandmarks m;
    m.body_y = 0.28f;
    m.hind_z = -0.45f, m.chest_z = 0.35f;
    m.hip = {0.22f, 0.25f, -0.48f};
    m.shoulder = {0.2f, 0.24f, 0.45f};
    // The legs sprawl, and knee, hock and fetlock are left at the landmarks' defaults.
    m.sprawl = true;
    m.neck_base = {0, 0.28f, 0.7f};
    m.neck_mid = {0, 0.28f, 0.85f};
    m.head = {0, 0.3f, 0.98f};
    m.muzzle = {0, 0.26f, 1.6f};
    m.jaw = true;
    m.jaw_at = {0, 0.25f, 1.0f};
    m.tail_base = {0, 0.28f, -0.8f};
    m.tail_tip = {0, 0.14f, -2.05f};
    m.half_width = 0.3f;
    const QuadRig q = build_quad_skeleton(rig, m);
    const vec3 green = srgb(0.3f, 0.38f, 0.18f), belly = srgb(0.82f, 0.78f, 0.52f);
    Sculpt sc;
    const int body = sc.piece(6500), fine = sc.piece(600);
    sc.ellipsoid(body, q.chest, {0, 0.28f, 0.35f}, {0.3f, 0.15f, 0.4f}, green, 0.1f);
    sc.ellipsoid(body, q.body, {0, 0.29f, -0.08f}, {0.34f, 0.17f, 0.5f}, green, 0.12f);
    sc.ellipsoid(body, q.hind, {0, 0.27f, -0.5f}, {0.29f, 0.15f, 0.36f}, green, 0.1f);
    sc.ellipsoid(body, q.neck, {0, 0.28f, 0.76f}, {0.22f, 0.12f, 0.2f}, green, 0.08f);
    // A long flat snout and a heavy lower jaw; eyes and nostrils raised on top.
    sc.box(body, q.head, {0, 0.31f, 1.02f}, {0.14f, 0.075f, 0.13f}, 0.06f, green, 0.06f);
    sc.ellipsoid(body, q.head, {0, 0.3f, 1.3f}, {0.13f, 0.06f, 0.32f}, green, 0.06f, kMuzzle);
    sc.ellipsoid(body, q.jaw, {0, 0.215f, 1.28f}, {0.125f, 0.045f, 0.32f}, green, 0.03f, kMuzzle);
    for (float sd : {1.0f, -1.0f}) {
        // A skin-coloured bump on the head, with the eye itself set slightly higher and further
        // forward so that it shows above the bump.
        sc.sphere(body, q.head, {sd * 0.075f, 0.39f, 1.0f}, 0.04f, green, 0.03f);
        sc.sphere(fine, q.head, {sd * 0.082f, 0.41f, 1.02f}, 0.022f, srgb(0.75f, 0.6f, 0.1f),
                  0.005f, kEye);
        sc.sphere(body, q.head, {sd * 0.03f, 0.36f, 1.58f}, 0.025f, green, 0.02f);
    }
    // Rows of raised scutes down the back and tail.
    for (int i = 0; i < 10; ++i) {
        const float z = 0.6f - 0.17f * static_cast<float>(i);
        // Each pair of scutes moves with the body part beneath it: z runs from 0.6 to -0.93, which
        // gives three pairs on the chest, three on the body and four on the hind part.
        const int joint = z > 0.2f ? q.chest : (z > -0.35f ? q.body : q.hind);
        for (float sd : {1.0f, -1.0f})
            sc.ellipsoid(fine, joint, {sd * 0.08f, 0.43f - 0.0f * z, z}, {0.03f, 0.025f, 0.05f},
                         green * 0.7f, 0.03f, kDark);
    }
    legs(sc, body, rig, q, 0.07f, 0.055f, 0.045f, green, green, 0.08f, true);
    tail(sc, body, rig, q, m.tail_tip, 0.18f, 0.04f, green);
    for (int i = 0; i < 8; ++i) {
        const float f = static_cast<float>(i) / 7.0f;
        // The 0.9 stops the row short of the thin tail tip.
        const vec3 at = glm::mix(m.tail_base, m.tail_tip, f * 0.9f);
        // Splits the row over the three tail joints. At i = 7, f * 3 is exactly 3, one past the
        // last index, so min brings it back to 2; the tufts divide 3, 2 and 3.
        const int joint = q.tail[std::min(2, static_cast<int>(f * 3.0f))];
        // The height above the centre line shrinks from 0.16 to 0.03, following the tail's taper
        // from 0.18 to 0.04.
        sc.ellipsoid(fine, joint, at + vec3(0, 0.13f * (1.0f - f) + 0.03f, 0),
                     {0.02f, 0.035f, 0.05f}, green * 0.7f, 0.03f, kDark);
    }
    finish_body(
        model, sc,
        [&](const PaintSpot& s) {
            vec3 c = s.base;
            const vec3 p = s.position;
            // The eyes keep their sculpted colour; every other surface, scutes included, gets the
            // skin pattern.
            if (s.tag != kEye) {
                // 0 for surfaces that face sideways or up, rising to 1 once normal.y is below
                // about -0.43, so back and belly blend softly.
                const float under = std::clamp((-s.normal.y - 0.1f) * 3.0f, 0.0f, 1.0f);
                c = glm::mix(c, belly, under);
                // Scales: a net of darker lines, coarse plates on the back.
                c *= 0.75f + 0.25f * patches(p, under > 0.5f ? 0.05f : 0.07f, 0.008f, 51);
                // Dark bands for the tail alone, which starts at z = -0.8, and kept off its pale
                // underside.
                if (p.z < -0.8f && under < 0.5f)
                    c = glm::mix(c, c * 0.55f, stripes(p, {0, 0, 1}, 0.22f, 0.35f, 9));
                // Teeth along the lips.
                if (s.tag == kMuzzle && std::abs(p.y - 0.255f) < 0.014f && p.z > 1.05f &&
                    std::abs(s.normal.x) > 0.4f && std::fmod(p.z * 40.0f, 1.0f) < 0.5f)
                    c = srgb(0.95f, 0.93f, 0.85f);
            }
            return c;
        },
        detail);
    QuadGait g;
    g.walk_period = 1.2f, g.walk_swing = 35.0f, g.walk_duty = 0.7f;
    // The run is not a gallop, and with no spine flex the back stays rigid.
    g.run_period = 0.6f, g.run_swing = 42.0f, g.run_duty = 0.5f, g.gallop = false;
    g.attack = Attack::Snap, g.tail_sway = 18.0f, g.spine_flex = 0.0f;
    add_quad_clips(model, rig, q, g);
    return model;
}

Model make_dragon(float detail) {
    Model model = base("dragon");
    Rig rig(model);
    QuadLandmarks m;
    m.body_y = 1.22f;
    m.hind_z = -0.45f, m.chest_z = 0.45f;
    m.hip = {0.3f, 1.0f, -0.5f};
    m.shoulder = {0.3f, 1.05f, 0.55f};
    m.knee = 0.5f, m.hock = 0.42f, m.hock_back = 0.15f, m.fetlock = 0.14f;
    m.neck_base = {0, 1.55f, 0.8f};
    m.neck_mid = {0, 1.95f, 1.12f};
    m.head = {0, 2.28f, 1.38f};
    m.muzzle = {0, 2.15f, 1.98f};
    m.jaw = true;
    m.jaw_at = {0, 2.2f, 1.45f};
    m.tail_base = {0, 1.3f, -0.85f};
    m.tail_tip = {0, 0.45f, -2.55f};
    m.half_width = 0.42f;
    // The wing values have to be filled in before build_quad_skeleton is called. The membrane
    // itself is added by add_quad_wings once the body is finished.
    m.wings = true;
    m.wing.root = {0.36f, 1.66f, 0.35f};
    m.wing.span = 2.3f;
    m.wing.chord = 1.15f;
    m.wing.feathered = false;
    m.wing.color = srgb(0.55f, 0.12f, 0.1f);
    m.wing.tip_color = srgb(0.25f, 0.06f, 0.05f);
    const QuadRig q = build_quad_skeleton(rig, m);
    const vec3 red = srgb(0.72f, 0.14f, 0.1f), belly = srgb(0.95f, 0.68f, 0.32f);
    const vec3 bone = srgb(0.92f, 0.86f, 0.7f), dark = srgb(0.3f, 0.06f, 0.05f);
    Sculpt sc;
    const int body = sc.piece(5600), fine = sc.piece(1000);
    sc.ellipsoid(body, q.hind, {0, 1.2f, -0.45f}, {0.36f, 0.37f, 0.45f}, red, 0.15f);
    sc.ellipsoid(body, q.body, {0, 1.25f, 0}, {0.42f, 0.44f, 0.6f}, red, 0.2f);
    sc.ellipsoid(body, q.chest, {0, 1.35f, 0.45f}, {0.4f, 0.47f, 0.4f}, red, 0.15f);
    sc.cone(body, q.neck, {0, 1.45f, 0.7f}, m.neck_mid, 0.26f, 0.17f, red, 0.12f);
    sc.cone(body, q.neck2, m.neck_mid, m.head, 0.17f, 0.14f, red, 0.08f);
    sc.ellipsoid(body, q.head, {0, 2.33f, 1.47f}, {0.17f, 0.15f, 0.22f}, red, 0.08f);
    sc.cone(body, q.head, {0, 2.29f, 1.58f}, {0, 2.22f, 1.95f}, 0.13f, 0.085f, red, 0.06f, kMuzzle);
    sc.ellipsoid(body, q.jaw, {0, 2.1f, 1.72f}, {0.12f, 0.055f, 0.25f}, belly, 0.04f, kBelly);
    for (float sd : {1.0f, -1.0f}) {
        sc.sphere(body, q.head, {sd * 0.12f, 2.4f, 1.6f}, 0.035f, srgb(1.0f, 0.85f, 0.1f), 0.01f,
                  kEye);
        sc.ellipsoid(body, q.head, {sd * 0.11f, 2.45f, 1.58f}, {0.05f, 0.025f, 0.08f}, red, 0.03f);
        // Marked as subtracted, this sphere cuts a nostril into the muzzle instead of adding a
        // bump.
        sc.sphere(body, q.head, {sd * 0.045f, 2.27f, 1.96f}, 0.025f, dark, 0.01f, kDark).subtract =
            true;
        // Horns swept back from the brow.
        sc.cone(fine, q.head, {sd * 0.1f, 2.45f, 1.42f}, {sd * 0.16f, 2.58f, 1.2f}, 0.05f, 0.03f,
                bone, 0.02f, kHorn);
        // Continues the horn from the first cone's end at the same radius, 0.03, and flattens it
        // backwards.
        sc.cone(fine, q.head, {sd * 0.16f, 2.58f, 1.2f}, {sd * 0.18f, 2.62f, 0.98f}, 0.03f, 0.006f,
                bone, 0.01f, kHorn);
    }
    // Spines down the neck, back and tail.
    for (int i = 0; i < 11; ++i) {
        const float f = static_cast<float>(i) / 10.0f;
        vec3 at;
        int joint;
        // The first three spines run from the back of the head down the neck. Dividing by 0.3
        // stretches that part of f over the whole line, and the other branch does the same with
        // the remaining 0.7.
        if (f < 0.3f) {
            at = glm::mix(m.head + vec3(0, 0.12f, -0.15f), vec3(0, 1.75f, 0.62f), f / 0.3f);
            joint = f < 0.15f ? q.neck2 : q.neck;
        } else {
            at = glm::mix(vec3(0, 1.72f, 0.45f), vec3(0, 1.62f, -0.75f), (f - 0.3f) / 0.7f);
            // Three spines go to the chest, two to the body and three to the hind part, each
            // moving with what it stands on.
            joint = f < 0.6f ? q.chest : (f < 0.8f ? q.body : q.hind);
        }
        // The base is sunk 0.05 below the line so that it stays rooted in the skin; the tip leans
        // 0.08 backwards.
        sc.cone(fine, joint, at - vec3(0, 0.05f, 0), at + vec3(0, 0.15f, -0.08f), 0.05f, 0.008f,
                dark, 0.02f, kDark);
    }
    legs(sc, body, rig, q, 0.2f, 0.13f, 0.1f, red, dark, 0.12f, true);
    tail(sc, body, rig, q, m.tail_tip, 0.24f, 0.05f, red);
    // Carried by the last tail joint, so the flat blade swings with the end of the tail.
    sc.ellipsoid(body, q.tail[2], m.tail_tip + vec3(0, 0, -0.1f), {0.16f, 0.03f, 0.16f}, dark,
                 0.03f, kDark, euler_deg(0, 45.0f, 0));
    finish_body(
        model, sc,
        [&](const PaintSpot& s) {
            vec3 c = s.base;
            const vec3 p = s.position;
            if (s.tag == kCoat || s.tag == kTail || s.tag == kMuzzle || s.tag == kLeg) {
                // Belly plates: cross bands on the underside, chest to tail.
                const float under = std::clamp((-s.normal.y - 0.05f) * 4.0f, 0.0f, 1.0f);
                // Where under is 0 the mix would change nothing, so the stripes aren't worked out.
                if (under > 0.0f) {
                    const float band =
                        stripes(p, glm::normalize(vec3(0, 0.3f, 1)), 0.11f, 0.82f, 2);
                    // The bands vary between 70 and 100 percent of the belly colour, and the whole
                    // fades in with under, complete once normal.y reaches -0.3.
                    c = glm::mix(c, glm::mix(belly * 0.7f, belly, band), under);
                }
                c *= 0.82f + 0.18f * patches(p, 0.09f, 0.012f, 61);
                // Upward surfaces are darkened by a further fifth, on top of the scale pattern.
                if (s.normal.y > 0.6f) c *= 0.8f;
            }
            return c;
        },
        detail);
    // The wings come after finish_body, so the paint callback above doesn't colour them; their
    // colours are those set in the landmarks.
    add_quad_wings(model, q);
    QuadGait g;
    g.walk_period = 1.4f, g.walk_swing = 20.0f, g.run_period = 0.7f, g.run_swing = 28.0f;
    g.attack = Attack::Bite, g.fire = true, g.tail_sway = 12.0f;
    g.wing_droop = 122.0f;  // the folded membrane stands off the broad flanks
    add_quad_clips(model, rig, q, g);
    return model;
}

}  // namespace modelgen
