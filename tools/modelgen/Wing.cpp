/*
 * Builds a wing's triangles straight into a model and turns the wing joints of a pose. Building
 * lays a tapered arm along an arched leading edge, then hangs either rows of feathers or a fan of
 * membrane panels from it. Each vertex gets its joint weights as it is appended, from a span
 * fraction, so the shape's joint indices must be set before the wing is built. Posing touches no
 * geometry: it blends joint rotations between a spread and a folded wing.
 */
#include "tools/modelgen/Wing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace modelgen {

namespace {

constexpr float kPi = 3.14159265f;

// Appends to the model and keeps only references, so the model and the shape must outlive it.
// Indices count from the start of the model's vertex list, so earlier geometry stays valid.
class WingMesh {
public:
    WingMesh(Model& m, const WingShape& s) : m_(m), s_(s) {}

    // The span fraction of a point (0 at the root, 1 at the tip).
    float span_of(glm::vec3 p) const {
        // Multiplying by side makes the fraction grow outwards on both wings: with side -1, root.x
        // -0.1 and span 1.4, a point at x = -0.8 gives 0.5.
        return std::clamp(s_.side * (p.x - s_.root.x) / s_.span, 0.0f, 1.0f);
    }

    void weigh(Vertex& v, float u) const {
        const float blend = 0.05f;
        // a and b rise from 0 to 1 across the elbow and the wrist. With the elbow at 0.35, u = 0.3
        // is all shoulder, 0.35 half shoulder and half elbow, 0.4 all elbow.
        const float a = std::clamp((u - (s_.elbow - blend)) / (2 * blend), 0.0f, 1.0f);
        const float b = std::clamp((u - (s_.wrist - blend)) / (2 * blend), 0.0f, 1.0f);
        // Shoulder -> elbow -> wrist, blended over the joints.
        const float w1 = 1.0f - a, w3 = b, w2 = std::max(0.0f, 1.0f - w1 - w3);
        v.joints = {static_cast<std::uint16_t>(s_.joints[0]),
                    static_cast<std::uint16_t>(s_.joints[1]),
                    static_cast<std::uint16_t>(s_.joints[2]), 0};
        // The middle weight is a - b, negative only through rounding or if the wrist lies inboard
        // of the elbow; the clamp above and this division still give weights that add up to 1, as
        // skinning needs.
        v.weights = glm::vec4(w1, w2, w3, 0.0f) / (w1 + w2 + w3);
    }

    std::uint32_t vert(glm::vec3 p, glm::vec3 n, glm::vec3 c, float u) {
        Vertex v;
        v.position = p;
        v.normal = glm::normalize(n);
        v.color = glm::vec4(c, 1.0f);
        weigh(v, u);
        m_.vertices.push_back(v);
        return static_cast<std::uint32_t>(m_.vertices.size() - 1);
    }

    // A double-sided sheet from a grid of points (rows x cols), normal `up` on the top side.
    void sheet(const std::vector<std::vector<glm::vec3>>& g,
               const std::vector<std::vector<glm::vec3>>& colors, glm::vec3 up, float thick,
               float fixed_u = -1.0f) {
        // The two sides need vertices of their own because their normals are opposite. A fixed_u
        // of 0 or more weighs the whole sheet as one span position; a negative one weighs each
        // point by its own.
        for (int side = 0; side < 2; ++side) {
            const float sgn = side == 0 ? 1.0f : -1.0f;
            std::vector<std::vector<std::uint32_t>> id(g.size());
            for (std::size_t r = 0; r < g.size(); ++r)
                for (std::size_t c = 0; c < g[r].size(); ++c) {
                    const glm::vec3 p = g[r][c] + up * (sgn * thick * 0.5f);
                    id[r].push_back(vert(p, up * sgn, colors[r][c],
                                         fixed_u >= 0.0f ? fixed_u : span_of(g[r][c])));
                }
            for (std::size_t r = 0; r + 1 < g.size(); ++r)
                for (std::size_t c = 0; c + 1 < g[r].size(); ++c) {
                    std::uint32_t a = id[r][c], b = id[r + 1][c], cc = id[r + 1][c + 1],
                                  d = id[r][c + 1];
                    // Wind so the face normal matches the side's normal.
                    const glm::vec3 fn = glm::cross(g[r + 1][c] - g[r][c], g[r][c + 1] - g[r][c]);
                    const bool ccw = glm::dot(fn, up * sgn) > 0.0f;
                    // Swapping b and d reverses both triangles of the cell. Mirroring a wing flips
                    // the cross product, so no fixed order would suit both wings.
                    if (!ccw) std::swap(b, d);
                    m_.indices.insert(m_.indices.end(), {a, b, cc, a, cc, d});
                }
        }
    }

    // A feather: a blade from `o` along `dir` in the wing plane.
    void feather(glm::vec3 o, glm::vec3 dir, float len, float width, glm::vec3 c0, glm::vec3 c1,
                 float u, float lift) {
        const glm::vec3 up(0, 1, 0);
        dir = glm::normalize(dir);
        const glm::vec3 across = glm::normalize(glm::cross(up, dir));
        const float prof[5] = {0.35f, 0.9f, 1.0f, 0.8f, 0.25f};
        std::vector<std::vector<glm::vec3>> g(5), col(5);
        for (int i = 0; i < 5; ++i) {
            const float s = static_cast<float>(i) / 4.0f;
            // A slight droop towards the tip, as a real feather bends.
            const glm::vec3 centre = o + dir * (len * s) + up * (lift - 0.04f * len * s * s);
            // The droop grows with s squared: a blade 0.6 long is 0.006 down halfway and 0.024 at
            // the tip. The width follows prof, so a width of 0.12 gives a half width of 0.021 at
            // the root and 0.06 in the middle.
            const float w = width * 0.5f * prof[i];
            g[i] = {centre - across * w, centre, centre + across * w};
            const glm::vec3 c = glm::mix(c0, c1, s * s);
            col[i] = {c * 0.92f, c, c * 0.92f};
        }
        // Passing u gives all the blade's vertices the same weights, so it moves rigidly even
        // where two joints blend.
        sheet(g, col, up, 0.008f, u);
    }

    // A tapered tube along a polyline (the wing's arm or a finger bone).
    void tube(const std::vector<glm::vec3>& pts, const std::vector<float>& radii, glm::vec3 c) {
        const int sides = 6;
        std::vector<std::vector<std::uint32_t>> rings;
        // Needs at least two points, neighbours apart, and a radius for each point. The last ring
        // reuses the direction of the segment before it, and the ends stay open.
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const glm::vec3 t =
                glm::normalize(i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1]);
            // The slight z keeps the cross product from vanishing on a vertical segment, which
            // would leave nothing to normalize.
            glm::vec3 n1 = glm::normalize(glm::cross(t, glm::vec3(0, 1, 0.01f)));
            const glm::vec3 n2 = glm::cross(n1, t);
            std::vector<std::uint32_t> ring;
            for (int k = 0; k < sides; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / sides;
                const glm::vec3 n = n1 * std::cos(a) + n2 * std::sin(a);
                ring.push_back(vert(pts[i] + n * radii[i], n, c, span_of(pts[i])));
            }
            rings.push_back(ring);
        }
        for (std::size_t i = 0; i + 1 < rings.size(); ++i)
            for (int k = 0; k < sides; ++k) {
                const std::uint32_t a = rings[i][k], b = rings[i][(k + 1) % sides],
                                    c2 = rings[i + 1][(k + 1) % sides], d = rings[i + 1][k];
                // Outward winding: check against the normal of a.
                const glm::vec3 fn = glm::cross(m_.vertices[b].position - m_.vertices[a].position,
                                                m_.vertices[d].position - m_.vertices[a].position);
                if (glm::dot(fn, m_.vertices[a].normal) > 0.0f)
                    m_.indices.insert(m_.indices.end(), {a, b, c2, a, c2, d});
                else
                    m_.indices.insert(m_.indices.end(), {a, d, c2, a, c2, b});
            }
    }

private:
    Model& m_;
    const WingShape& s_;
};

}  // namespace

// Gives a point on the straight span line, not on the arched leading edge. The elbow and wrist
// fractions must be those the wing is built with, or the weights would blend away from the pivots.
glm::vec3 wing_joint_at(const WingShape& s, int which) {
    const float f = which == 0 ? 0.0f : (which == 1 ? s.elbow : s.wrist);
    return s.root + glm::vec3(s.side * s.span * f, 0.0f, 0.0f);
}

void add_wing(Model& model, const WingShape& s) {
    WingMesh w(model, s);
    const glm::vec3 X(s.side, 0, 0), Z(0, 0, 1);
    // With chord 0.6 the arch peaks 0.036 up at mid-span and is 0 at root and tip, while the sweep
    // reaches 0.15 back at the tip.
    auto edge = [&](float u) {
        // The leading edge arches up a little and sweeps back towards the tip.
        return s.root + X * (s.span * u) +
               glm::vec3(0, 0.06f * s.chord * std::sin(kPi * u), -0.25f * s.chord * u * u);
    };
    const float r0 = 0.07f * s.chord;
    std::vector<glm::vec3> arm;
    std::vector<float> radii;
    for (int i = 0; i <= 6; ++i) {
        const float u = static_cast<float>(i) / 6.0f;
        arm.push_back(edge(u));
        radii.push_back(r0 * (1.0f - 0.75f * u));
    }
    w.tube(arm, radii, s.feathered ? s.color : s.tip_color);

    if (s.feathered) {
        // Secondaries along the forearm, primaries fanning from the hand, coverts on top.
        const int nsec = 9, npri = 8, ncov = 10;
        // Secondaries cover u from 0.03 to 0.63 and primaries 0.64 to 0.98. These are constants,
        // so another s.wrist changes which joints carry a feather, not where it sits. Every second
        // blade lies slightly lower, which keeps overlapping neighbours out of one plane.
        for (int i = 0; i < nsec; ++i) {
            const float u = 0.03f + 0.6f * static_cast<float>(i) / (nsec - 1);
            const glm::vec3 dir = -Z + X * (0.15f * u);
            w.feather(edge(u) - Z * 0.02f, dir, s.chord * (0.95f - 0.1f * u), s.chord * 0.2f,
                      s.color, s.tip_color, u, -0.004f * static_cast<float>(i % 2));
        }
        for (int i = 0; i < npri; ++i) {
            const float f = static_cast<float>(i) / (npri - 1);
            const float u = 0.64f + 0.34f * f;
            // From pointing backwards at the wrist to pointing out at the tip.
            const glm::vec3 d2(s.side * std::sin(glm::radians(10.0f + 62.0f * f)), 0,
                               -std::cos(glm::radians(10.0f + 62.0f * f)));
            w.feather(edge(u) - Z * 0.02f, d2, s.chord * (1.05f - 0.25f * f), s.chord * 0.17f,
                      s.color, s.tip_color, u, -0.006f * static_cast<float>(i % 2));
        }
        for (int i = 0; i < ncov; ++i) {
            const float u = 0.02f + 0.8f * static_cast<float>(i) / (ncov - 1);
            w.feather(edge(u) + glm::vec3(0, 0.012f, 0.01f), -Z + X * (0.2f * u),
                      s.chord * (0.5f - 0.15f * u), s.chord * 0.22f, s.color,
                      glm::mix(s.color, s.tip_color, 0.3f), u, 0.01f);
        }
        return;
    }

    // Membrane: fingers from the wrist to the trailing edge, skin between them.
    const glm::vec3 wrist = edge(s.wrist);
    const glm::vec3 tip = edge(1.0f);
    // Order matters: tip, three fingers, then the body's trailing point, since each neighbouring
    // pair bounds one panel.
    std::vector<glm::vec3> ends = {tip};
    for (int i = 1; i <= 3; ++i) {
        const float f = static_cast<float>(i) / 4.0f;
        const float ang = glm::radians(20.0f + 110.0f * f);
        ends.push_back(wrist + glm::vec3(s.side * std::cos(ang) * s.span * (0.45f - 0.08f * f),
                                         -0.02f, -std::sin(ang) * s.chord * (1.25f - 0.1f * f)));
    }
    const glm::vec3 body_trail = s.root + glm::vec3(0, -0.02f, -s.chord * 0.95f);
    ends.push_back(body_trail);
    // Skips the first and last ends: the arm already runs to the tip, and the body point has no
    // bone.
    for (std::size_t i = 1; i + 1 < ends.size(); ++i)
        w.tube({wrist, glm::mix(wrist, ends[i], 0.5f), ends[i]}, {r0 * 0.5f, r0 * 0.35f, r0 * 0.2f},
               s.tip_color);
    const int steps = 4;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        // Rows from the wrist outwards; the trailing edge sags between fingers (a scallop).
        std::vector<std::vector<glm::vec3>> g, col;
        for (int k = 0; k <= steps; ++k) {
            const float t = static_cast<float>(k) / steps;
            const glm::vec3 a = glm::mix(wrist, ends[i], t), b = glm::mix(wrist, ends[i + 1], t);
            glm::vec3 mid = glm::mix(a, b, 0.5f);
            // At t = 0 mid is the wrist itself. The tiny z offset keeps normalize from yielding
            // NaN, which the zero factor below would not cancel.
            const glm::vec3 in = glm::normalize(wrist - mid + glm::vec3(0, 0, 1e-4f));
            mid += in * (0.12f * s.chord * t * t);
            g.push_back({a, mid, b});
            const glm::vec3 c = glm::mix(s.color, s.color * 0.8f, t);
            col.push_back({c, c * 1.05f, c});
        }
        w.sheet(g, col, glm::vec3(0, 1, 0), 0.01f);
    }
    // The inner panel: root, along the arm to the wrist, back to the body's trailing point.
    std::vector<std::vector<glm::vec3>> g, col;
    for (int k = 0; k <= steps; ++k) {
        const float t = static_cast<float>(k) / steps;
        // The first row runs from the root to the body's trailing point, the last from the wrist
        // to the end of the last finger.
        const glm::vec3 a = edge(s.wrist * t);
        const glm::vec3 b = glm::mix(body_trail, ends[ends.size() - 2], t);
        g.push_back({a, glm::mix(a, b, 0.5f), b});
        col.push_back({s.color, s.color * 0.95f, s.color * 0.85f});
    }
    w.sheet(g, col, glm::vec3(0, 1, 0), 0.01f);
}

void pose_wings(Pose& p, const int joints[2][3], float fold, float raise, float lag2, float lag3,
                float sweep, float tilt, float droop) {
    // The slerps below would overshoot outside 0..1. Fully folded, raise, sweep and both lags have
    // no effect; fully spread, tilt and droop have none.
    fold = std::clamp(fold, 0.0f, 1.0f);
    const float open = 1.0f - fold;
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? 1.0f : -1.0f;
        const glm::quat spread = mirrored(side, 0.0f, sweep, raise);
        // Span back along the body, the chord hanging down and out over the flank.
        const glm::quat folded = euler_deg(tilt) * mirrored(side, -droop, 88.0f, 4.0f);
        turn(p, joints[s][0], glm::slerp(spread, folded, fold));
        // Folded, the forearm and hand turn so the flight feathers lie back along the body.
        turn(p, joints[s][1],
             glm::slerp(mirrored(side, 0.0f, 12.0f, 0.0f), mirrored(side, 0.0f, 0.0f, lag2), open));
        turn(p, joints[s][2],
             glm::slerp(mirrored(side, 0.0f, 20.0f, 0.0f), mirrored(side, 0.0f, 0.0f, lag3), open));
    }
}

}  // namespace modelgen
