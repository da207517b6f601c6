// The winged horse family: the player and its shop variants, the son, the clan and the queen.
#include <cmath>

#include "tools/modelgen/CreatureKit.h"
#include "tools/modelgen/Markings.h"
#include "tools/modelgen/Quadruped.h"
#include "tools/modelgen/Rig.h"

namespace modelgen {

namespace {

// Part labels given to shapes and read back as sp.tag when painting, where they decide which
// surfaces take coat patterns, leg shading or hair streaks.
enum Tag { kCoat = 0, kMane, kHoof, kHorn, kEye, kNose, kWingTag, kCrown, kMuzzle, kLeg };

}  // namespace

// Builds the skeleton first, because the legs and tail are sculpted between joint positions read
// from the rig. The sculpted shapes then go to finish_body with a paint callback, and wings and
// clips are added using the same joint indices in q.
Model make_horse(const HorseLook& k, float detail) {
    Model model;
    model.name = k.name;
    Rig rig(model);
    const float s = k.scale, ls = k.leg_scale, bs = k.body_scale, hs = k.head_scale;
    // With ls = 1.2 the socket is at 1.14, so T raises trunk points by 0.19 before applying s;
    // with ls = 1 heights are unchanged.
    const float leg_h = 0.95f * ls;  // shoulder socket height in horse units
    // Trunk points: lengthened by body_scale, lifted by the legs' extra length.
    auto T = [&](float x, float y, float z) { return glm::vec3(x, y - 0.95f + leg_h, z * bs) * s; };
    // Leg points below the socket.
    auto Lg = [&](float x, float y, float z) { return glm::vec3(x, y * ls, z * bs) * s; };
    // T multiplies z by bs, so the correction is divided by bs first and the result is 0.9 * bs +
    // 0.05 * (1 - bs). For bs = 1.2 that is 1.07 instead of 1.08 in horse units. bs must not be
    // zero.
    const glm::vec3 head_at = T(0, 1.72f, 0.9f + 0.05f * (1.0f - bs) / bs);
    auto H = [&](float x, float y, float z) {
        // Takes the offset from the neutral head pivot, scales it by hs and sets it down at
        // head_at. The head thus moves with leg and body length but is not stretched by bs: with s
        // = 1 and hs = 1.5, a muzzle 0.42 ahead of the pivot ends up 0.63 ahead.
        const glm::vec3 local = glm::vec3(x, y, z) * s - glm::vec3(0, 1.72f, 0.9f) * s;
        return head_at + local * hs;
    };

    QuadLandmarks m;
    m.body_y = T(0, 1.08f, 0).y;
    m.hind_z = T(0, 0, -0.45f).z;
    m.chest_z = T(0, 0, 0.42f).z;
    m.hip = Lg(0.17f, 1.0f, -0.5f);
    // Replaces the height from Lg with the trunk's, so the hip rises with the rump. For ls = 1.2
    // and s = 1, Lg would give 1.2 while T gives 1.19.
    m.hip.y = T(0, 1.0f, 0).y;
    m.shoulder = Lg(0.16f, 0.95f, 0.48f);
    m.shoulder.y = T(0, 0.95f, 0).y;
    m.knee = 0.5f, m.hock = 0.47f, m.hock_back = 0.12f * s, m.fetlock = 0.13f;
    m.neck_base = T(0, 1.25f, 0.6f);
    m.neck_mid = T(0, 1.5f, 0.78f);
    m.head = head_at;
    m.muzzle = H(0, 1.58f, 1.32f);
    m.tail_base = T(0, 1.2f, -0.75f);
    m.tail_tip = T(0, 0.55f, -1.05f);
    m.half_width = 0.3f * s;
    m.wings = true;
    m.wing.root = T(0.16f, 1.33f, 0.3f);
    m.wing.span = k.wing_span * s;
    m.wing.chord = k.wing_chord * s;
    m.wing.color = k.wing;
    m.wing.tip_color = k.wing_tip;
    m.wing.feathered = k.feathered;
    const QuadRig q = build_quad_skeleton(rig, m);

    Sculpt sc;
    const int body = sc.piece(k.triangles);
    // A separate piece for ears, horns and crown. Its budget grows with the square root of size: s
    // = 0.25 gives 450 and s = 4 gives 1800.
    const int fine = sc.piece(static_cast<int>(900 * std::sqrt(s)));
    const glm::vec3 coat = k.coat, leg_c = k.coat;
    // Trunk: rump, barrel and chest blended into one back line.
    sc.ellipsoid(body, q.hind, T(0, 1.1f, -0.45f), glm::vec3(0.27f, 0.28f, 0.33f) * s, coat, 0.1f);
    // Radii do not pass through T, so the barrel's length takes bs by hand. With bs = 1.2 its half
    // length grows from 0.5 to 0.6, following the rump and chest as they move apart.
    sc.ellipsoid(body, q.body, T(0, 1.07f, -0.02f), glm::vec3(0.28f, 0.31f, 0.5f * bs) * s, coat,
                 0.15f);
    sc.ellipsoid(body, q.chest, T(0, 1.1f, 0.4f), glm::vec3(0.26f, 0.32f, 0.28f) * s, coat, 0.12f);
    // Neck: deep and flat-sided, arching up to the poll.
    sc.ellipsoid(body, q.neck, T(0, 1.32f, 0.62f), glm::vec3(0.14f, 0.22f, 0.18f) * s, coat, 0.1f,
                 kCoat, euler_deg(-40.0f));
    sc.ellipsoid(body, q.neck2, T(0, 1.55f, 0.8f), glm::vec3(0.11f, 0.19f, 0.12f) * s, coat, 0.1f,
                 kCoat, euler_deg(-30.0f));
    // Head: a wedge from the broad skull to the soft muzzle, pointing down and forward.
    sc.ellipsoid(body, q.head, H(0, 1.77f, 0.97f), glm::vec3(0.1f, 0.12f, 0.14f) * s * hs, coat,
                 0.06f);
    // H moves points only, so radii on the head need s * hs themselves.
    sc.cone(body, q.head, H(0, 1.74f, 1.02f), H(0, 1.6f, 1.27f), 0.095f * s * hs, 0.07f * s * hs,
            coat, 0.06f);
    sc.ellipsoid(body, q.head, H(0, 1.59f, 1.28f), glm::vec3(0.075f, 0.065f, 0.07f) * s * hs,
                 coat * 0.9f + glm::vec3(0.02f), 0.04f, kMuzzle);
    for (float side : {1.0f, -1.0f}) {
        sc.sphere(body, q.head, H(side * 0.085f, 1.79f, 1.03f), 0.026f * s * hs,
                  srgb(0.1f, 0.08f, 0.1f), 0.01f, kEye);
        // Marked subtract, so the nostril is cut into the muzzle instead of added to it.
        sc.sphere(body, q.head, H(side * 0.035f, 1.6f, 1.34f), 0.018f * s * hs,
                  srgb(0.3f, 0.2f, 0.2f), 0.01f, kNose)
            .subtract = true;
        // Ears, pricked forward.
        sc.cone(fine, q.head, H(side * 0.055f, 1.86f, 0.93f), H(side * 0.075f, 1.99f, 0.95f),
                0.032f * s * hs, 0.008f * s * hs, coat, 0.02f);
    }
    // Legs: forearm and gaskin muscled at the top, thin cannons, dark hooves.
    for (int l = 0; l < 4; ++l) {
        // Relies on q.leg listing the two front legs first.
        const bool front = l < 2;
        const int* j = q.leg[l];
        const glm::vec3 top = rig.at(j[0]), mid = rig.at(j[1]), low = rig.at(j[2]);
        // Longer legs come out thinner and short ones stouter: the factor is about 0.91 for ls =
        // 1.44 and 1.16 for ls = 0.64. ls must be above zero.
        const float r = s * (front ? 1.0f : 1.1f) * (0.8f + 0.2f * ls) / std::sqrt(ls);
        if (front) {
            sc.cone(body, j[0], top + glm::vec3(0, 0.05f, 0) * s, mid, 0.11f * r, 0.06f * r, leg_c,
                    0.08f, kLeg);
        } else {
            // Two cones make the thigh. They meet at one point, pushed 0.03 forward, with the same
            // radius of 0.1 * r, so the outline has no step; both follow the upper joint.
            sc.cone(body, j[0], top + glm::vec3(0, 0.02f, 0.05f) * s,
                    glm::mix(top, mid, 0.5f) + glm::vec3(0, 0, 0.03f) * s, 0.15f * r, 0.1f * r,
                    leg_c, 0.1f, kLeg);
            sc.cone(body, j[0], glm::mix(top, mid, 0.5f) + glm::vec3(0, 0, 0.03f) * s, mid,
                    0.1f * r, 0.06f * r, leg_c, 0.05f, kLeg);
        }
        sc.cone(body, j[1], mid, low, 0.058f * r, 0.045f * r, leg_c, 0.03f, kLeg);
        // Heights here are measured from the ground at y = 0 and scaled by s alone, so longer legs
        // do not lift or stretch the hoof.
        const glm::vec3 hoof = glm::vec3(low.x, 0.045f * s, low.z + 0.03f * s);
        sc.cone(body, j[2], low, hoof + glm::vec3(0, 0.02f, 0) * s, 0.048f * r, 0.055f * r, leg_c,
                0.02f, kLeg);
        sc.cone(body, j[2], glm::vec3(hoof.x, 0.075f * s, hoof.z),
                glm::vec3(hoof.x, 0.012f * s, hoof.z + 0.01f * s), 0.055f * r, 0.068f * r, k.hoof,
                0.015f, kHoof);
    }
    // Mane along the crest of the neck, from the poll to the withers.
    const int mane_n = 12;
    for (int i = 0; i < mane_n; ++i) {
        // Runs from 0 at the poll to 1 at the withers, so mane_n must be at least 2. With 12
        // locks, 0 to 3 follow the head, 4 to 7 the upper neck and 8 to 11 the lower neck.
        const float f = static_cast<float>(i) / (mane_n - 1);
        const int joint = f < 0.35f ? q.head : (f < 0.7f ? q.neck2 : q.neck);
        const glm::vec3 crest =
            glm::mix(H(0, 1.9f, 0.88f), T(0, 1.4f, 0.3f), f) + glm::vec3(0, 0.02f, -0.03f) * s;
        switch (k.mane_kind) {
            case ManeKind::Crest:  // short and upright
                sc.ellipsoid(body, joint, crest + glm::vec3(0, 0.03f, -0.02f) * s,
                             glm::vec3(0.035f, 0.08f, 0.07f) * s, k.mane, 0.04f, kMane,
                             euler_deg(-35.0f));
                break;
            case ManeKind::Flowing:  // falls to the left side
                sc.ellipsoid(body, joint, crest + glm::vec3(0.07f, -0.06f, -0.03f) * s,
                             glm::vec3(0.05f, 0.14f, 0.07f) * s, k.mane, 0.05f, kMane,
                             euler_deg(-35.0f, 0.0f, 25.0f));
                break;
            case ManeKind::Long: {  // long locks falling on alternate sides
                const float side = (i % 2 == 0) ? 1.0f : -1.0f;
                // Lengths cycle through 0.16, 0.28 and 0.22 while sides alternate, so the pattern
                // repeats only after six locks.
                const float len = 0.16f + 0.06f * static_cast<float>((i * 5) % 3);
                // Lowering the centre by 0.6 of the length makes longer locks hang further down
                // instead of standing higher above the crest.
                sc.ellipsoid(body, joint, crest + glm::vec3(side * 0.07f, -len * 0.6f, -0.03f) * s,
                             glm::vec3(0.035f, len, 0.045f) * s, k.mane, 0.03f, kMane,
                             euler_deg(-20.0f, 0.0f, side * 22.0f));
                break;
            }
        }
    }
    // Forelock over the brow.
    sc.ellipsoid(body, q.head, H(0, 1.89f, 0.99f), glm::vec3(0.05f, 0.05f, 0.07f) * s * hs, k.mane,
                 0.04f, kMane, euler_deg(30.0f));
    // Tail: a short dock, then hair.
    const glm::vec3 t0 = rig.at(q.tail[0]), t1 = rig.at(q.tail[1]), t2 = rig.at(q.tail[2]);
    // The last tail joint has no successor to aim at, so its hair ends at the landmark.
    const glm::vec3 tip = m.tail_tip;
    sc.cone(body, q.tail[0], t0 + glm::vec3(0, 0.02f, 0.06f) * s, t1, 0.06f * s, 0.07f * s, k.mane,
            0.05f, kMane);
    switch (k.tail_kind) {
        case TailKind::Long:
            // The hair spreads from the dock and falls in a full switch.
            sc.cone(body, q.tail[1], t1, t2, 0.085f * s, 0.11f * s, k.mane, 0.05f, kMane);
            sc.cone(body, q.tail[2], t2, tip - glm::vec3(0, 0.12f, 0.06f) * s, 0.11f * s, 0.05f * s,
                    k.mane, 0.05f, kMane);
            break;
        case TailKind::Tufted:  // a thin tail ending in a tuft
            // Tagged as coat, so the thin part takes the coat pattern, while the tuft is streaked
            // like the mane.
            sc.cone(body, q.tail[1], t1, t2, 0.035f * s, 0.03f * s, k.coat, 0.03f, kCoat);
            sc.cone(body, q.tail[2], t2, tip, 0.03f * s, 0.025f * s, k.coat, 0.03f, kCoat);
            sc.ellipsoid(body, q.tail[2], tip, glm::vec3(0.07f, 0.12f, 0.07f) * s, k.mane, 0.04f,
                         kMane);
            break;
        case TailKind::Bushy:
            sc.ellipsoid(body, q.tail[1], glm::mix(t1, t2, 0.5f), glm::vec3(0.11f, 0.2f, 0.1f) * s,
                         k.mane, 0.06f, kMane, euler_deg(-30.0f));
            sc.ellipsoid(body, q.tail[2], glm::mix(t2, tip, 0.5f),
                         glm::vec3(0.12f, 0.22f, 0.1f) * s, k.mane, 0.06f, kMane,
                         euler_deg(-15.0f));
            break;
    }
    // Horns and crown: on the fine grid.
    const float hsz = s * hs;
    switch (k.horn_kind) {
        case HornKind::None:
            break;
        case HornKind::Straight:
            sc.cone(fine, q.head, H(0, 1.88f, 1.02f), H(0, 2.13f, 1.18f), 0.035f * hsz,
                    0.005f * hsz, k.horn, 0.01f, kHorn);
            break;
        case HornKind::Spiral: {
            const glm::vec3 a = H(0, 1.88f, 1.02f), b = H(0, 2.22f, 1.24f);
            sc.cone(fine, q.head, a, b, 0.04f * hsz, 0.005f * hsz, k.horn, 0.01f, kHorn);
            // A twisted groove: the radius ripples with the angle round the axis along it.
            const glm::vec3 ax = glm::normalize(b - a);
            // The horn lies in the x = 0 plane, so its axis is never parallel to the x axis and
            // this cross product cannot vanish.
            const glm::vec3 e1 = glm::normalize(glm::cross(ax, glm::vec3(1, 0, 0)));
            const glm::vec3 e2 = glm::cross(ax, e1);
            const float len = glm::length(b - a);
            // Captures copies because a, ax and the others end with this case, while sc is still
            // used by finish_body.
            sc.set_displacement(fine, [=](glm::vec3 p) {
                const glm::vec3 d = p - a;
                const float along = glm::dot(d, ax);
                // Points before the base or past the tip, measured along the axis, are not
                // displaced.
                if (along < 0.0f || along > len) return 0.0f;
                const float ang = std::atan2(glm::dot(d, e2), glm::dot(d, e1));
                const float taper = 1.0f - along / len;
                // Doubling the angle gives two ridges and keeps the sine continuous where atan2
                // jumps from pi to -pi. The 28 radians of phase wind each ridge about 2.2 turns
                // along the horn, and taper fades the depth to zero at the tip.
                return 0.008f * hsz * taper * std::sin(ang * 2.0f - along / len * 28.0f);
            });
            break;
        }
        case HornKind::Twin:
            for (float side : {1.0f, -1.0f})
                sc.cone(fine, q.head, H(side * 0.05f, 1.88f, 0.97f), H(side * 0.09f, 2.05f, 0.82f),
                        0.03f * hsz, 0.006f * hsz, k.horn, 0.01f, kHorn);
            break;
    }
    if (k.crown) {
        // A little coronet of points on the brow.
        for (int i = 0; i < 5; ++i) {
            // Gives -60, -30, 0, 30 and 60 degrees; the middle point faces straight ahead and is
            // the tallest.
            const float a = glm::radians(-60.0f + 30.0f * static_cast<float>(i));
            const glm::vec3 base = H(0.06f * std::sin(a), 1.9f, 0.96f + 0.06f * std::cos(a));
            sc.cone(fine, q.head, base, base + glm::vec3(0, i == 2 ? 0.17f : 0.11f, 0.01f) * hsz,
                    0.026f * hsz, 0.005f * hsz, k.horn, 0.01f, kCrown);
        }
        sc.add([&] {
            Shape t;
            t.kind = ShapeKind::Torus;
            t.a = H(0, 1.9f, 0.96f);
            // Slightly wider than the 0.06 circle on which the points stand, so the band runs
            // round their feet.
            t.radii = glm::vec3(0.065f * hsz);
            t.r2 = 0.014f * hsz;
            t.rotation = euler_deg(-12.0f);
            t.piece = fine, t.joint = q.head, t.color = k.horn, t.blend = 0.01f, t.tag = kCrown;
            return t;
        }());
    }

    finish_body(
        model, sc,
        [&](const PaintSpot& sp) {
            // The order of the steps matters: coat pattern first, then leg and muzzle shading,
            // then the blaze, which replaces the colour outright, and last the hair, horn and
            // belly factors, which multiply whatever is there.
            glm::vec3 c = sp.base;
            if (sp.tag == kCoat || sp.tag == kLeg || sp.tag == kMuzzle) {
                switch (k.coat_kind) {
                    case CoatKind::Plain:
                        break;
                    case CoatKind::Pinto:
                        // The factor of 12 sharpens the patch edges: noise of 0.52 or less keeps
                        // the coat, 0.6 is already 96 percent coat2. Cell size follows s, so
                        // patches keep their proportion to the horse.
                        c = glm::mix(
                            c, k.coat2,
                            std::clamp((blotches(sp.position, 0.35f * s, 7) - 0.52f) * 12.0f, 0.0f,
                                       1.0f));
                        break;
                    case CoatKind::Dapple:
                        // Even the centre of a spot is only 55 percent coat2.
                        c = glm::mix(c, k.coat2,
                                     0.55f * spots(sp.position, 0.09f * s, 0.035f * s, 11));
                        break;
                    // Only the lower legs differ, and the height test below paints them.
                    case CoatKind::Socks:
                        break;
                }
                // Darker lower legs and muzzle shading, white socks for Socks.
                if (sp.tag == kLeg && sp.position.y < 0.3f * s * ls)
                    c = k.coat_kind == CoatKind::Socks ? srgb(0.95f, 0.94f, 0.9f) : c * 0.85f;
                if (sp.tag == kMuzzle) c *= 0.8f;
            }
            // Limits the blaze to a narrow strip ahead of the head pivot, on surfaces facing up or
            // forward, which leaves out the underside of the jaw.
            if (k.blaze && std::abs(sp.position.x) < 0.025f * s * hs &&
                sp.position.z > head_at.z + 0.05f * s && sp.normal.y + sp.normal.z > 0.3f &&
                sp.tag != kMane && sp.tag != kHorn)
                c = srgb(0.96f, 0.95f, 0.92f);
            // Hair: fine streaks of light and shade along the locks.
            if (sp.tag == kMane)
                c *= 0.88f + 0.18f * stripes(sp.position, glm::normalize(glm::vec3(1, 0, 0.6f)),
                                             0.08f * s, 0.45f, 13);
            // Brightness swings between 0.7 and 1.0 with height. Dividing by s keeps the bands in
            // proportion at other sizes.
            if (sp.tag == kHorn && k.horn_kind == HornKind::Spiral)
                c *= 0.85f + 0.15f * std::sin(sp.position.y * 160.0f / s);
            // A soft shade under the belly.
            if (sp.normal.y < -0.5f && sp.tag == kCoat) c *= 0.88f;
            return c;
        },
        detail);
    add_quad_wings(model, q);

    QuadGait g;
    // Periods grow with the square root of size, as a pendulum's does: s = 4 doubles the walk to
    // 2.2 and the run to 1.1.
    g.walk_period = 1.1f * std::sqrt(s);
    g.run_period = 0.55f * std::sqrt(s);
    // Any kind of horn selects the lunge; a crown alone does not.
    g.attack = k.horn_kind == HornKind::None ? Attack::Kick : Attack::Lunge;
    g.fire = true;
    g.tail_sway = 8.0f;
    add_quad_clips(model, rig, q, g);
    return model;
}

}  // namespace modelgen
