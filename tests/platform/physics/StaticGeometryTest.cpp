// The static triangles the navigation surface is built from: active, enabled, non-trigger
// colliders without a Rigidbody above, in scene order, front faces outward (or up), and
// already there when systems hear that the scene has loaded.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"id": "crate", "position": [10, 1, 0], "rotation": [0, 45, 0], "scale": [2, 1, 1],
   "components": [{"type": "BoxCollider", "centre": [0, 0.5, 0]}]},
  {"id": "zone", "components": [{"type": "BoxCollider", "is_trigger": true}]},
  {"id": "off", "components": [{"type": "BoxCollider"}], "active": false},
  {"id": "cart", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}],
   "children": [{"id": "wheel", "components": [{"type": "SphereCollider"}]}]},
  {"id": "land", "position": [-5, 0, -5], "scale": [1, 2, 1],
   "components": [{"type": "TerrainCollider", "cell_size": 5, "heights": [[0, 0, 0], [0, 1, 0], [0, 0, 0]]}]},
  {"id": "pillar", "position": [0, 0, 20], "components": [{"type": "CapsuleCollider", "height": 3}]}
]})";

struct Tri {
    Vec3 a, b, c;
    Vec3 normal() const { return glm::cross(b - a, c - a); }
    Vec3 mid() const { return (a + b + c) / 3.0f; }
};

std::vector<Tri> tris(const std::vector<Vec3>& v, const std::vector<int>& i) {
    std::vector<Tri> out;
    for (std::size_t k = 0; k + 2 < i.size(); k += 3)
        out.push_back({v[i[k]], v[i[k + 1]], v[i[k + 2]]});
    return out;
}

TEST(StaticGeometry, StaticSolidCollidersInSceneOrderFacingOut) {
    test::TestWorld tw;
    tw.load_json(kScene);
    std::vector<Vec3> v{Vec3(9.0f)};
    std::vector<int> i{7};
    tw->system<PhysicsWorld>()->static_geometry(v, i);  // replaces what was there
    const std::vector<Tri> t = tris(v, i);
    ASSERT_GT(t.size(), 12u + 8u);
    // The crate: 12 triangles around its centre, outward.
    const Vec3 crate_centre = tw.obj("crate")->transform().transform_point({0, 0.5f, 0});
    for (int k = 0; k < 12; ++k) {
        EXPECT_GT(glm::dot(t[k].normal(), t[k].mid() - crate_centre), 0.0f) << k;
        EXPECT_NEAR(t[k].mid().y, 1.5f, 0.51f);
    }
    // The terrain next: 2 x 2 cells, two triangles each, facing up, its middle sample raised.
    float top = -1.0f;
    for (int k = 12; k < 20; ++k) {
        EXPECT_GT(t[k].normal().y, 0.0f) << k;
        for (const Vec3& p : {t[k].a, t[k].b, t[k].c}) top = std::max(top, p.y);
    }
    EXPECT_EQ(top, 2.0f);
    // The capsule last, approximated, outward, about where it stands; nothing of the trigger,
    // the inactive box or the cart's body.
    for (std::size_t k = 20; k < t.size(); ++k) {
        EXPECT_GT(glm::dot(t[k].normal(), t[k].mid() - Vec3(0, 0, 20)), 0.0f) << k;
        EXPECT_NEAR(t[k].mid().z, 20.0f, 0.51f);
        EXPECT_NEAR(t[k].mid().y, 0.0f, 1.51f);
    }
}

TEST(StaticGeometry, ReadyWhenSystemsHearOfTheLoad) {
    struct Probe : WorldSystem {
        PhysicsWorld* physics = nullptr;
        std::size_t triangles = 0;
        void scene_loaded(const SceneDesc&) override {
            std::vector<Vec3> v;
            std::vector<int> i;
            physics->static_geometry(v, i);
            triangles = i.size() / 3;
        }
    };
    test::TestWorld tw;
    auto& probe = tw->add_system<Probe>();
    probe.physics = tw->system<PhysicsWorld>();
    tw.load_json(kScene);
    EXPECT_GT(probe.triangles, 20u);
}

TEST(StaticGeometry, FollowsEnabledStateAndMoves) {
    test::TestWorld tw;
    tw.load_json(
        R"({"objects": [{"id": "slab", "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]}]})");
    auto* physics = tw->system<PhysicsWorld>();
    std::vector<Vec3> v;
    std::vector<int> i;
    tw.obj("slab")->transform().set_position({0, 3, 0});
    physics->static_geometry(v, i);
    ASSERT_EQ(i.size(), 36u);
    for (const Vec3& p : v) EXPECT_NEAR(p.y, 3.0f, 0.5f);
    tw.obj("slab")->get_component<Component>()->set_enabled(false);
    physics->static_geometry(v, i);
    EXPECT_TRUE(i.empty());
}

}  // namespace
}  // namespace sk
