/*
 * Solves segment against sphere, capsule and box in closed form, and tests whether a point lies
 * inside one. A Bullet shape is first reduced to a PrimitiveSize; ray_primitive then moves the
 * segment into the shape's frame, picks the solver by type and turns the normal back to world
 * space. A segment that starts inside a shape does not hit it. RaySolid::copy stores the same
 * short form for the children of a compound, so that rays need not go back to the Bullet shapes.
 */
#include "platform/physics/detail/RayShapes.h"

#include <cmath>

namespace sk::physics_detail {

namespace {

// Entry into a sphere of radius r at c by the segment o + t d, t in [0, 1].
bool ray_sphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r,
                btScalar& t) {
    // Solves a t² + 2 b t + k = 0 for the smaller root. From (-5, 0, 0) along (10, 0, 0) against
    // radius 1 at the origin: a = 100, b = -50, k = 24, disc = 100, so t = (50 - 10) / 100 = 0.4,
    // which is x = -1. A segment of no length outside the sphere gives 0 / 0, and the NaN fails
    // the final range test.
    const btVector3 m = o - c;
    const btScalar a = d.dot(d);
    const btScalar b = m.dot(d);
    const btScalar k = m.dot(m) - r * r;
    if (k <= 0.0f) return false;  // starts inside
    if (b > 0.0f) return false;   // starts outside, pointing away
    const btScalar disc = b * b - a * k;
    if (disc < 0.0f) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0.0f && t <= 1.0f;
}

// Entry into a capsule: the segment from p - axis*h to p + axis*h swept by radius r; the axis is
// the capsule's up axis in its own frame, and o, d are in that frame too.
bool ray_capsule(const btVector3& o, const btVector3& d, int up, btScalar h, btScalar r,
                 btScalar& t, btVector3& n) {
    // Inside: nearest point of the core segment within r.
    btVector3 near(0, 0, 0);
    near[up] = std::fmax(-h, std::fmin(h, o[up]));
    if ((o - near).length2() <= r * r) return false;
    bool found = false;
    // Beyond any valid fraction, so the first hit found replaces it.
    btScalar best = 2.0f;
    // The cylinder between the caps.
    const int a1 = (up + 1) % 3, a2 = (up + 2) % 3;
    const btScalar qa = d[a1] * d[a1] + d[a2] * d[a2];
    // Zero when the segment runs parallel to the axis; then only the caps can be entered.
    if (qa > 0.0f) {
        const btScalar qb = o[a1] * d[a1] + o[a2] * d[a2];
        const btScalar qc = o[a1] * o[a1] + o[a2] * o[a2] - r * r;
        const btScalar disc = qb * qb - qa * qc;
        // A start within the endless cylinder (qc not positive) but outside the capsule lies
        // beyond an end, so it can only enter through a cap.
        if (disc >= 0.0f && qc > 0.0f) {
            const btScalar tc = (-qb - std::sqrt(disc)) / qa;
            if (tc >= 0.0f && tc <= 1.0f) {
                const btScalar y = o[up] + d[up] * tc;
                // The root is for an endless cylinder, so the height of the hit has to lie between
                // the ends.
                if (y >= -h && y <= h) {
                    best = tc;
                    n.setValue(0, 0, 0);
                    // The normal points straight out from the axis and is not unit length;
                    // ray_primitive normalizes it.
                    n[a1] = o[a1] + d[a1] * tc;
                    n[a2] = o[a2] + d[a2] * tc;
                    found = true;
                }
            }
        }
    }
    // The two caps.
    for (const btScalar s : {-h, h}) {
        btVector3 c(0, 0, 0);
        c[up] = s;
        btScalar ts;
        if (ray_sphere(o, d, c, r, ts) && ts < best) {
            const btVector3 p = o + d * ts;
            // Only the half of the cap beyond the cylinder's end counts.
            if ((s < 0.0f && p[up] <= s) || (s > 0.0f && p[up] >= s)) {
                best = ts;
                n = p - c;
                found = true;
            }
        }
    }
    if (found) t = best;
    return found;
}

// Entry into a box of half extents e, in its own frame (slabs).
bool ray_box(const btVector3& o, const btVector3& d, const btVector3& e, btScalar& t,
             btVector3& n) {
    // t0 starts below zero so that a slab entered behind the start still records its axis; the
    // last test then rejects the negative fraction. From x = -3 along (4, 0, 0) with half extent
    // 1, ta = 2 / 4 = 0.5 and tb = 1, giving t = 0.5 and normal (-1, 0, 0).
    btScalar t0 = -1.0f, t1 = 1.0f;
    int axis = -1;
    btScalar sign = 0.0f;
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        if (o[a] < -e[a] || o[a] > e[a]) inside = false;
        if (d[a] == 0.0f) {
            // Parallel to this pair of faces, the segment never enters the slab if it starts
            // outside it. Handling this here also avoids dividing by zero.
            if (o[a] < -e[a] || o[a] > e[a]) return false;
            continue;
        }
        const btScalar inv = 1.0f / d[a];
        btScalar ta = (-e[a] - o[a]) * inv, tb = (e[a] - o[a]) * inv;
        // The near face is the negative one when moving in the positive direction; the swap means
        // the opposite, so the sign of the normal turns with it.
        btScalar s = -1.0f;
        if (ta > tb) {
            std::swap(ta, tb);
            s = 1.0f;
        }
        // The latest entry over the three slabs is where the box is entered. On an exact tie the
        // earlier axis keeps the normal.
        if (ta > t0) {
            t0 = ta;
            axis = a;
            sign = s;
        }
        if (tb < t1) t1 = tb;
        if (t0 > t1) return false;
    }
    if (inside || axis < 0 || t0 < 0.0f || t0 > 1.0f) return false;
    t = t0;
    n.setValue(0, 0, 0);
    n[axis] = sign;
    return true;
}

}  // namespace

bool is_primitive(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE ||
           type == CAPSULE_SHAPE_PROXYTYPE;
}

// What size holds depends on the type: radius in x for a sphere, radius and half height in x and y
// for a capsule, half extents for a box. Other shapes keep the default type, which RaySolid::copy
// expects to be INVALID_SHAPE_PROXYTYPE.
PrimitiveSize primitive_size(const btCollisionShape& shape) {
    PrimitiveSize p;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            p.type = SPHERE_SHAPE_PROXYTYPE;
            p.size.setX(static_cast<const btSphereShape&>(shape).getRadius());
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            p.type = CAPSULE_SHAPE_PROXYTYPE;
            p.up = c.getUpAxis();
            p.size.setValue(c.getRadius(), c.getHalfHeight(), 0);
            break;
        }
        case BOX_SHAPE_PROXYTYPE:
            p.type = BOX_SHAPE_PROXYTYPE;
            // Bullet keeps a box's half extents less its collision margin; this call gives the
            // full outer size.
            p.size = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            break;
        default:
            break;
    }
    return p;
}

// Points on the surface count as inside, in keeping with the solvers, which report no hit from
// such a start.
bool primitive_contains(const PrimitiveSize& shape, const btTransform& pose,
                        const btVector3& point) {
    const btVector3 p = pose.invXform(point);
    switch (shape.type) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = shape.size.x();
            return p.length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const btScalar h = shape.size.y();
            btVector3 q(0, 0, 0);
            // The nearest point of the core segment: the height clamped to the two ends, and zero
            // on the other axes.
            q[shape.up] = std::fmax(-h, std::fmin(h, p[shape.up]));
            const btScalar r = shape.size.x();
            return (p - q).length2() <= r * r;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3& e = shape.size;
            return std::abs(p.x()) <= e.x() && std::abs(p.y()) <= e.y() && std::abs(p.z()) <= e.z();
        }
        default:
            return false;
    }
}

bool primitive_contains(const btCollisionShape& shape, const btTransform& pose,
                        const btVector3& point) {
    return primitive_contains(primitive_size(shape), pose, point);
}

bool ray_primitive(const PrimitiveSize& shape, const btTransform& pose, const btVector3& from,
                   const btVector3& to, btScalar& fraction, btVector3& normal) {
    // Into the shape's frame: rigid transforms keep the fraction along the segment.
    const btTransform inv = pose.inverse();
    const btVector3 o = inv * from;
    // A direction takes the rotation only; the translation would shift it. Its length is kept, so
    // t stays a fraction of the whole segment.
    const btVector3 d = inv.getBasis() * (to - from);
    btVector3 n(0, 0, 0);
    btScalar t = 0.0f;
    bool hit = false;
    switch (shape.type) {
        case SPHERE_SHAPE_PROXYTYPE:
            hit = ray_sphere(o, d, btVector3(0, 0, 0), shape.size.x(), t);
            if (hit) n = o + d * t;
            break;
        case CAPSULE_SHAPE_PROXYTYPE:
            hit = ray_capsule(o, d, shape.up, shape.size.y(), shape.size.x(), t, n);
            break;
        case BOX_SHAPE_PROXYTYPE:
            hit = ray_box(o, d, shape.size, t, n);
            break;
        default:
            return false;
    }
    // A normal of zero length cannot be normalized, so it counts as a miss. The outputs are
    // written only after this test and keep their old values on a miss.
    if (!hit || n.length2() <= 0.0f) return false;
    fraction = t;
    normal = pose.getBasis() * n.normalized();
    return true;
}

bool ray_primitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                   const btVector3& to, btScalar& fraction, btVector3& normal) {
    return ray_primitive(primitive_size(shape), pose, from, to, fraction, normal);
}

void RaySolid::copy(const btCompoundShape& compound) {
    // Cleared first, so that either early return leaves the solid marked unusable: too many
    // children, or one that is not a primitive. Rays then go through GridBroadphase::narrow.
    valid = false;
    count = compound.getNumChildShapes();
    if (count > kMaxParts) return;
    for (int i = 0; i < count; ++i) {
        parts[i].place = compound.getChildTransform(i);
        parts[i].shape = primitive_size(*compound.getChildShape(i));
        parts[i].user = compound.getChildShape(i)->getUserPointer();
        if (parts[i].shape.type == INVALID_SHAPE_PROXYTYPE) return;
    }
    valid = true;
}

bool RaySolid::holds(const btTransform& pose, const btVector3& point) const {
    for (int i = 0; i < count; ++i)
        if (!primitive_contains(parts[i].shape, pose * parts[i].place, point)) return false;
    return count > 0;
}

}  // namespace sk::physics_detail
