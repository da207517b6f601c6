// The ray grid gives every ray the hit Bullet's own tree gives it: the same collider at the same
// distance, on a random world of boxes, spheres and capsules (standalone, bodies with several
// colliders, triggers, wide ones), after bodies move and after some are destroyed; rays of every
// length and direction, along the axes and straight down, short and longer than the grid takes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsImpl.h"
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
            comps.push_back({{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}});
            o["children"] = Json::array(
                {{{"id", "part"}, {"position", {1.5, 0.5, 0}}, {"components", {random_collider(rng, false)}}}});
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
    const std::vector<Seen> grid = cast_all(tw.world(), rays);
    bp.set_tracking(false);
    const std::vector<Seen> tree = cast_all(tw.world(), rays);
    bp.set_tracking(true);
    int hits = 0, differ = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        hits += tree[i].hit;
        if (grid[i].hit != tree[i].hit || grid[i].collider != tree[i].collider ||
            std::abs(grid[i].distance - tree[i].distance) > 1e-4f) {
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

}  // namespace
}  // namespace sk
