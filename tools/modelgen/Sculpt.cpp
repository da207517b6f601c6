/*
 * Collects coloured, joint-bound distance shapes and turns each piece of them into a skinned mesh
 * appended to a Model. The shape helpers fill a Shape and pass it to add(), and list order matters
 * because field() folds the shapes one after another. build() bounds a piece with lo() and hi(),
 * polygonises field() at several cell sizes, then colours and weights the vertices of the last
 * mesh from the distances to the single shapes. Pieces and their displacements must be set up
 * before build(), which changes only the model.
 */
#include "tools/modelgen/Sculpt.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace modelgen {

namespace {

float box_distance(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
    // Per axis this is how far p lies beyond the nearer face, or 0 between the faces. For a box
    // from 0 to 1 on each axis, p = (2, 0.5, -1) gives (1, 0, 1) and a distance of about 1.41.
    const glm::vec3 d = glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f));
    return glm::length(d);
}

}  // namespace

float Shape::distance(glm::vec3 p) const {
    switch (kind) {
        case ShapeKind::Sphere:
            return sdf::sphere(p, a, radii.x);
        case ShapeKind::Ellipsoid:
            return sdf::ellipsoid(p, a, radii, rotation);
        case ShapeKind::Capsule:
            return sdf::capsule(p, a, b, radii.x);
        case ShapeKind::RoundCone:
            return sdf::round_cone(p, a, b, radii.x, r2);
        case ShapeKind::RoundBox:
            return sdf::round_box(p, a, radii, r2, rotation);
        case ShapeKind::Torus:
            return sdf::torus(p, a, radii.x, r2, rotation);
    }
    return 1e9f;
}

// lo() and hi() must be changed together: field() culls with this box and build() sizes the
// sampling grid from it, so a box that is too small cuts off part of the shape.
glm::vec3 Shape::lo() const {
    switch (kind) {
        case ShapeKind::Capsule:
            return glm::min(a, b) - radii.x;
        case ShapeKind::RoundCone:
            return glm::min(a - radii.x, b - r2);
        case ShapeKind::Torus:
            // Major plus minor radius on all axes holds the ring in any rotation, so rotation
            // needs no check here.
            return a - (radii.x + r2);
        default: {
            // The factor 1.733 lies just above the square root of 3: a cube of half extent 1 has
            // its corners 1.732 from the centre, so the enlarged box holds them however it is
            // turned.
            const float r = std::max(radii.x, std::max(radii.y, radii.z));
            // Rotated shapes: the bounding sphere's box.
            return a - (rotation == glm::quat(1, 0, 0, 0) ? radii : glm::vec3(r * 1.733f));
        }
    }
}

glm::vec3 Shape::hi() const {
    switch (kind) {
        case ShapeKind::Capsule:
            return glm::max(a, b) + radii.x;
        case ShapeKind::RoundCone:
            return glm::max(a + radii.x, b + r2);
        case ShapeKind::Torus:
            return a + (radii.x + r2);
        default: {
            const float r = std::max(radii.x, std::max(radii.y, radii.z));
            return a + (rotation == glm::quat(1, 0, 0, 0) ? radii : glm::vec3(r * 1.733f));
        }
    }
}

int Sculpt::piece(int target_triangles) {
    pieces_.push_back({target_triangles, {}});
    return static_cast<int>(pieces_.size()) - 1;
}

Shape& Sculpt::add(const Shape& s) {
    // The returned reference lets a caller adjust the stored shape, for example set subtract. It
    // points into a vector, so it must not be used after another shape is added.
    shapes_.push_back(s);
    return shapes_.back();
}

Shape& Sculpt::sphere(int piece, int joint, glm::vec3 c, float r, glm::vec3 color, float blend,
                      int tag) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.a = c;
    // All three components are set although distance() reads only x, because lo() and hi() use the
    // whole vector for a sphere.
    s.radii = glm::vec3(r);
    s.piece = piece, s.joint = joint, s.color = color, s.blend = blend, s.tag = tag;
    return add(s);
}

Shape& Sculpt::ellipsoid(int piece, int joint, glm::vec3 c, glm::vec3 radii, glm::vec3 color,
                         float blend, int tag, glm::quat rot) {
    Shape s;
    s.kind = ShapeKind::Ellipsoid;
    s.a = c;
    s.radii = radii;
    s.rotation = rot;
    s.piece = piece, s.joint = joint, s.color = color, s.blend = blend, s.tag = tag;
    return add(s);
}

Shape& Sculpt::capsule(int piece, int joint, glm::vec3 a, glm::vec3 b, float r, glm::vec3 color,
                       float blend, int tag) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.a = a;
    s.b = b;
    s.radii = glm::vec3(r);
    s.piece = piece, s.joint = joint, s.color = color, s.blend = blend, s.tag = tag;
    return add(s);
}

Shape& Sculpt::cone(int piece, int joint, glm::vec3 a, glm::vec3 b, float ra, float rb,
                    glm::vec3 color, float blend, int tag) {
    Shape s;
    s.kind = ShapeKind::RoundCone;
    s.a = a;
    s.b = b;
    s.radii = glm::vec3(ra);
    s.r2 = rb;
    s.piece = piece, s.joint = joint, s.color = color, s.blend = blend, s.tag = tag;
    return add(s);
}

Shape& Sculpt::box(int piece, int joint, glm::vec3 c, glm::vec3 half, float rounding,
                   glm::vec3 color, float blend, int tag, glm::quat rot) {
    Shape s;
    s.kind = ShapeKind::RoundBox;
    s.a = c;
    s.radii = half;
    s.r2 = rounding;
    s.rotation = rot;
    s.piece = piece, s.joint = joint, s.color = color, s.blend = blend, s.tag = tag;
    return add(s);
}

void Sculpt::set_displacement(int piece, std::function<float(glm::vec3)> d) {
    pieces_[static_cast<std::size_t>(piece)].displacement = std::move(d);
}

// Folds the piece's shapes in list order. A subtracting shape carves only what was added before
// it, so moving shapes in the list can change the result. A piece with no adding shapes keeps the
// 1e9 start value before displacement.
float Sculpt::field(int piece, glm::vec3 p) const {
    float d = 1e9f;
    for (const Shape& s : shapes_) {
        if (s.piece != piece) continue;
        if (s.subtract) {
            // Values of 1e8 and up mean that nothing has been added yet, so there is nothing to
            // carve.
            if (d < 1e8f) d = sdf::smooth_subtract(d, s.distance(p), s.blend);
            continue;
        }
        // Far from the shape's box the smooth union cannot change the result: skip the exact
        // distance (the box distance is a lower bound of it).
        const float bound = box_distance(p, s.lo(), s.hi());
        // With d = 0.1 and blend 0.05, a shape whose box is 0.2 away is skipped, since
        // smooth_union() returns the plain minimum once the two distances differ by the blend
        // width.
        if (bound >= d + s.blend) continue;
        const float sd = s.distance(p);
        d = d >= 1e8f ? sd : sdf::smooth_union(d, sd, s.blend);
    }
    const auto& disp = pieces_[static_cast<std::size_t>(piece)].displacement;
    // Added after all blending and carving: a positive value pulls the surface inward, a negative
    // one pushes it out.
    if (disp) d += disp(p);
    return d;
}

void Sculpt::build(Model& model, const PaintFn& paint, float detail) const {
    for (int pi = 0; pi < static_cast<int>(pieces_.size()); ++pi) {
        glm::vec3 lo(1e9f), hi(-1e9f);
        std::vector<const Shape*> mine;
        // Subtracting shapes are left out of the bounds because they cannot extend the surface,
        // but they do go into the list below, where the colour and weight loops skip them.
        for (const Shape& s : shapes_)
            if (s.piece == pi && !s.subtract) {
                lo = glm::min(lo, s.lo());
                hi = glm::max(hi, s.hi());
            }
        for (const Shape& s : shapes_)
            if (s.piece == pi) mine.push_back(&s);
        if (mine.empty()) continue;
        const auto field = [&](glm::vec3 p) { return this->field(pi, p); };

        // Weights and colours from the shapes a vertex lies on.
        const float extent = glm::length(hi - lo);
        const auto colour_of = [&](glm::vec3 p, glm::vec3 n) {
            glm::vec3 sum(0.0f);
            float total = 0.0f, nearest = 1e9f;
            int tag = 0;
            for (const Shape* s : mine) {
                if (s->subtract) continue;
                const float d = s->distance(p);
                // The weight is 1 on or inside a shape and falls to about 0.37 at 0.012 outside,
                // which keeps colour transitions narrow. The tag uses the unclamped distance, so
                // inside several shapes the deepest one wins, and the earlier one on a tie.
                const float w = std::exp(-std::max(d, 0.0f) / 0.012f);
                sum += s->color * w;
                total += w;
                if (d < nearest) nearest = d, tag = s->tag;
            }
            const glm::vec3 base = total > 0.0f ? sum / total : glm::vec3(1.0f);
            const glm::vec3 c = paint ? paint({p, n, base, tag}) : base;
            return glm::vec4(c, 1.0f);
        };

        // Search a cell size that lands near the target (triangles go as 1 / cell^2).
        const float target = std::max(50.0f, static_cast<float>(pieces_[pi].target) * detail);
        float cell = extent / 40.0f;
        sdf::Mesh mesh;
        // The search throws away most of its meshes, so it uses plain white and real colours are
        // computed once afterwards.
        const auto no_paint = [](glm::vec3, glm::vec3) { return glm::vec4(1.0f); };
        for (int attempt = 0; attempt < 6; ++attempt) {
            // The bounds leave out blend bulges and displacement, so two cells of margin are the
            // room these have before the surface meets the grid border.
            const float margin = 2.0f * cell;
            mesh = sdf::polygonise(field, {lo - margin, hi + margin, cell}, no_paint);
            const float tris = static_cast<float>(
                mesh.indices.size() / 3);  // NOLINT(bugprone-integer-division): whole triangles
            // For a target of 2000, 1600 to 2000 triangles end the search; from the fourth attempt
            // on, any count up to the target does. The sixth mesh is kept whatever its count.
            if (tris <= target && tris >= target * 0.8f) break;
            if (tris <= target && attempt >= 3) break;
            // 8000 triangles against a target of 2000 scale the cell by 2 * 1.03 = 2.06. The extra
            // 3 percent aims slightly below the target, since only counts at or under it are
            // accepted.
            cell *= std::sqrt(tris / target) * (tris > target ? 1.03f : 1.0f);
        }
        for (Vertex& v : mesh.vertices) v.color = colour_of(v.position, v.normal);

        for (Vertex& v : mesh.vertices) {
            std::map<int, float> by_joint;  // ordered: the same ties break the same way
            for (const Shape* s : mine) {
                if (s->subtract) continue;
                const float d = std::max(s->distance(v.position), 0.0f);
                const float w = std::exp(-d / 0.03f);
                float& slot = by_joint[s->joint];
                // The maximum, not the sum, so a joint with many overlapping shapes does not
                // outweigh a joint with one. A vertex on one joint's shape and 0.03 from another's
                // gets 1 and 0.37, normalised to about 0.73 and 0.27.
                slot = std::max(slot, w);
            }
            std::vector<std::pair<float, int>> ranked;
            for (const auto& [j, w] : by_joint) ranked.push_back({w, j});
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const auto& x, const auto& y) { return x.first > y.first; });
            ranked.resize(std::min<std::size_t>(ranked.size(), 4));
            float total = 0.0f;
            for (const auto& r : ranked) total += r.first;
            v.joints = {0, 0, 0, 0};
            v.weights = glm::vec4(0.0f);
            for (std::size_t i = 0; i < ranked.size(); ++i) {
                v.joints[i] = static_cast<std::uint16_t>(ranked[i].second);
                v.weights[static_cast<int>(i)] = total > 0.0f ? ranked[i].first / total : 0.0f;
            }
            // When every weight underflows to 0, the first slot takes the full weight.
            if (total <= 0.0f) v.weights = {1.0f, 0.0f, 0.0f, 0.0f};
            // Drop tiny weights and renormalise so the four sum to one exactly enough.
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i) {
                // A joint 0.15 away from a vertex lying on another joint's shape gets about 0.007
                // and is dropped. Up to four weights that sum to 1 include one of at least 0.25,
                // so the sum divided by below cannot be 0.
                if (v.weights[i] < 0.01f) v.weights[i] = 0.0f;
                sum += v.weights[i];
            }
            v.weights /= sum;
        }
        sdf::append(model, mesh);
    }
}

}  // namespace modelgen
