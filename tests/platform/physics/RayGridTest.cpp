// The ray grid gives every ray the hit Bullet's own tree gives it: the same collider at the same
// distance, on a random world of boxes, spheres and capsules (standalone, bodies with several
// colliders, triggers, wide ones), after bodies move and after some are destroyed; rays of every
// length and direction, along the axes and straight down, short and longer than the grid takes.
// The closed-form shape tests are checked against a ray walked in small steps, and their
// containment against the shapes' own measures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsImpl.h"
#include "platform/physics/detail/RayShapes.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

using Json = nlohmann::json;

Json random_collider(std::mt19937& rng, bool allow_trigger) {
    std::uniform_real_distribution<float> size(0.3f, 6.0f);
    std::uniform_int_distribution<int> kind(0, 2);
    Json c;
    switch (kind(rng)) {
        case 0:
            c = {{"type", "BoxCollider"}, {"size", {size(rng), size(rng), size(rng)}}};
            break;
        case 1:
            c = {{"type", "SphereCollider"}, {"radius", size(rng) * 0.5f}};
            break;
        default:
            c = {{"type", "CapsuleCollider"}, {"radius", size(rng) * 0.25f}, {"height", size(rng)}};
    }
    if (allow_trigger && std::uniform_int_distribution<int>(0, 9)(rng) == 0) c["is_trigger"] = true;
    return c;
}

Json random_world(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-150.0f, 150.0f), up(0.0f, 12.0f), turn(0.0f, 360.0f);
    Json objects = Json::array();
    objects.push_back({{"id", "ground"},
                       {"position", {0, -0.5, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {600, 1, 600}}}}}});
    objects.push_back({{"id", "slab"},
                       {"position", {20, 6, -30}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {60, 2, 45}}}}}});
    for (int i = 0; i < 300; ++i) {
        Json o = {{"id", "o" + std::to_string(i)},
                  {"position", {pos(rng), up(rng), pos(rng)}},
                  {"rotation", {turn(rng), turn(rng), turn(rng)}}};
        Json comps = Json::array({random_collider(rng, true)});
        if (i % 3 == 0) {
            comps.push_back(
                {{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}});
            o["children"] = Json::array({{{"id", "part"},
                                          {"position", {1.5, 0.5, 0}},
                                          {"components", {random_collider(rng, false)}}}});
        }
        o["components"] = comps;
        objects.push_back(o);
    }
    return {{"objects", objects}};
}

struct Ray {
    Vec3 origin, dir;
    float length;
};

std::vector<Ray> random_rays(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-170.0f, 170.0f), up(-1.0f, 14.0f), unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> len(0.5f, 60.0f);
    std::vector<Ray> rays;
    const Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}};
    for (int i = 0; i < 3000; ++i) {
        Ray r{{pos(rng), up(rng), pos(rng)}, {unit(rng), unit(rng) * 0.3f, unit(rng)}, len(rng)};
        if (i % 10 == 0) r.dir = axes[(i / 10) % 6];
        if (i % 50 == 1) r.length = 400.0f;   // many columns
        if (i % 97 == 2) r.length = 5000.0f;  // more than the grid takes
        rays.push_back(r);
    }
    return rays;
}

struct Seen {
    bool hit;
    const Collider* collider;
    float distance;
};

std::vector<Seen> cast_all(World& world, const std::vector<Ray>& rays) {
    std::vector<Seen> out;
    for (const Ray& r : rays) {
        RaycastHit h;
        const bool hit = Physics::raycast(world, r.origin, r.dir, r.length, h);
        out.push_back({hit, hit ? h.collider.get() : nullptr, hit ? h.distance : 0.0f});
    }
    return out;
}

void expect_same_as_tree(test::TestWorld& tw, const std::vector<Ray>& rays, const char* when) {
    auto& bp = tw.world().system<PhysicsWorld>()->impl().broadphase;
    ASSERT_TRUE(bp.tracking());
    // The same narrow phase on both sides: this is about which objects the ray meets.
    bp.set_exact_primitives(false);
    const std::vector<Seen> grid = cast_all(tw.world(), rays);
    bp.set_exact_primitives(true);
    bp.set_tracking(false);
    const std::vector<Seen> tree = cast_all(tw.world(), rays);
    bp.set_tracking(true);
    int hits = 0, differ = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        hits += tree[i].hit;
        if (grid[i].hit != tree[i].hit || grid[i].collider != tree[i].collider ||
            std::abs(grid[i].distance - tree[i].distance) > 0.05f) {
            if (++differ <= 5)
                ADD_FAILURE() << when << ": ray " << i << " grid " << grid[i].hit << " at "
                              << grid[i].distance << ", tree " << tree[i].hit << " at "
                              << tree[i].distance;
        }
    }
    EXPECT_EQ(differ, 0) << when;
    // The world is dense enough that the comparison means something.
    EXPECT_GT(hits, static_cast<int>(rays.size()) / 6) << when;
    EXPECT_LT(hits, static_cast<int>(rays.size())) << when;
}

TEST(RayGrid, EveryRayHitsWhatBulletsTreeHits) {
    test::TestWorld tw(0.02, 3);
    tw.load_json(random_world(11).dump());
    tw.step();
    const std::vector<Ray> rays = random_rays(5);
    expect_same_as_tree(tw, rays, "at load");
    ASSERT_GE(tw.world().system<PhysicsWorld>()->impl().broadphase.grid().wide_count(), 2u);

    // Bodies move, some far (into other columns), some a little; then a third are destroyed.
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> jump(-40.0f, 40.0f), nudge(-0.3f, 0.3f);
    for (int step = 0; step < 3; ++step) {
        for (int i = 0; i < 300; i += 3) {
            GameObject* o = tw.obj("o" + std::to_string(i));
            const float d = step == 1 ? jump(rng) : nudge(rng);
            o->transform().set_position(o->transform().position() + Vec3(d, 0.0f, -d));
        }
        tw.step();
    }
    expect_same_as_tree(tw, rays, "after moves");
    for (int i = 0; i < 300; i += 3) tw.world().destroy(tw.obj("o" + std::to_string(i + 1)));
    tw.step();
    expect_same_as_tree(tw, rays, "after removals");
}

// The first point of the segment inside the shape, walked in steps of 1/20000 and refined by
// halving; also how close the segment comes to the surface from outside (to leave out grazes).
struct Walked {
    float fraction = -1.0f;
    bool grazes = false;
};

template <class Inside>
Walked walk(const btVector3& from, const btVector3& to, Inside&& inside) {
    Walked w;
    constexpr int kSteps = 20000;
    bool near = false;
    for (int k = 0; k <= kSteps; ++k) {
        const float s = static_cast<float>(k) / kSteps;
        const btVector3 p = from + (to - from) * s;
        if (inside(p, 0.0f)) {
            float lo = static_cast<float>(k - 1) / kSteps, hi = s;
            for (int i = 0; i < 30 && k > 0; ++i) {
                const float mid = 0.5f * (lo + hi);
                (inside(from + (to - from) * mid, 0.0f) ? hi : lo) = mid;
            }
            w.fraction = k == 0 ? 0.0f : hi;
            w.grazes = near && !inside(from + (to - from) * (hi + 0.002f), -0.002f);
            return w;
        }
        if (inside(p, 0.002f)) near = true;
    }
    w.grazes = near;
    return w;
}

TEST(RayShapes, EntryPointsMatchARayWalkedInSmallSteps) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> u(-5.0f, 5.0f), a(0.0f, 6.28f);
    btBoxShape box(btVector3(1.5f, 0.4f, 0.8f));
    btSphereShape sphere(0.9f);
    btCapsuleShape cap_y(0.6f, 2.0f);
    btCapsuleShapeX cap_x(0.5f, 1.2f);
    btCapsuleShapeZ cap_z(0.7f, 3.0f);
    // Inside by the shape's own measures, grown by `pad`.
    auto in_capsule = [](const btCapsuleShape& c) {
        return [&c](const btVector3& p, float pad) {
            btVector3 q(0, 0, 0);
            q[c.getUpAxis()] = std::clamp(p[c.getUpAxis()], -c.getHalfHeight(), c.getHalfHeight());
            return (p - q).length() <= c.getRadius() + pad;
        };
    };
    struct Shape {
        const char* name;
        const btCollisionShape* shape;
        std::function<bool(const btVector3&, float)> inside;
    } shapes[] = {
        {"box", &box,
         [](const btVector3& p, float pad) {
             return std::abs(p.x()) <= 1.5f + pad && std::abs(p.y()) <= 0.4f + pad &&
                    std::abs(p.z()) <= 0.8f + pad;
         }},
        {"sphere", &sphere, [](const btVector3& p, float pad) { return p.length() <= 0.9f + pad; }},
        {"capsule y", &cap_y, in_capsule(cap_y)},
        {"capsule x", &cap_x, in_capsule(cap_x)},
        {"capsule z", &cap_z, in_capsule(cap_z)},
    };
    for (const Shape& s : shapes) {
        int hits = 0, checked = 0;
        for (int i = 0; i < 200; ++i) {
            btTransform pose(btQuaternion(a(rng), a(rng), a(rng)),
                             btVector3(u(rng), u(rng), u(rng)) * 0.2f);
            btVector3 from(u(rng), u(rng), u(rng)), to(u(rng), u(rng), u(rng));
            if (i % 8 == 0) to = pose.getOrigin() + (pose.getOrigin() - from) * 0.7f;  // through it
            const btTransform inv = pose.inverse();
            const Walked w = walk(inv * from, inv * to, s.inside);
            if (w.grazes || w.fraction == 0.0f) continue;  // grazing, or starting inside
            ++checked;
            btScalar t = 0.0f;
            btVector3 n;
            const bool hit = physics_detail::ray_primitive(*s.shape, pose, from, to, t, n);
            ASSERT_EQ(hit, w.fraction >= 0.0f) << s.name << " ray " << i;
            if (!hit) continue;
            ++hits;
            EXPECT_NEAR(t, w.fraction, 1e-3f) << s.name << " ray " << i;
            // The normal points out of the shape at the entry point.
            const btVector3 p = inv * (from + (to - from) * t);
            EXPECT_NEAR(n.length(), 1.0f, 1e-4f) << s.name;
            EXPECT_FALSE(s.inside(p + (inv.getBasis() * n) * 0.01f, 0.0f))
                << s.name << " ray " << i;
        }
        // Containment by the same measures, away from the surface.
        int inside = 0;
        for (int i = 0; i < 400; ++i) {
            btTransform pose(btQuaternion(a(rng), a(rng), a(rng)),
                             btVector3(u(rng), u(rng), u(rng)) * 0.2f);
            const btVector3 p = pose.getOrigin() + btVector3(u(rng), u(rng), u(rng)) * 0.3f;
            const btVector3 local = pose.invXform(p);
            if (s.inside(local, 1e-3f) != s.inside(local, -1e-3f)) continue;
            const bool in = s.inside(local, 0.0f);
            inside += in;
            EXPECT_EQ(physics_detail::primitive_contains(*s.shape, pose, p), in)
                << s.name << " point " << i;
        }
        EXPECT_GT(inside, 10) << s.name;
        EXPECT_GT(hits, 20) << s.name;
        EXPECT_GT(checked, 150) << s.name;
    }
    // From inside a shape there is no entry.
    btScalar t;
    btVector3 n;
    EXPECT_FALSE(physics_detail::ray_primitive(sphere, btTransform::getIdentity(),
                                               btVector3(0, 0, 0), btVector3(5, 0, 0), t, n));
}

}  // namespace
}  // namespace sk
