// Removing bodies and colliders among many: whatever is removed, and in whatever order, the rest
// are still hit, still touch, still follow their objects, and new ones join after them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// Kinematic crates in a row along x, 3 m apart; each carries a trigger rider 3 m up, inside one
// long static trigger zone, so every live crate makes exactly one touching pair.
constexpr const char* kYard = R"({
  "templates": [{"id": "crate", "components": [
      {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
      {"type": "BoxCollider"}],
    "children": [{"id": "rider", "position": [0, 3, 0],
      "components": [{"type": "SphereCollider", "radius": 0.3, "is_trigger": true}]}]}],
  "objects": [{"id": "zone", "position": [60, 3, 0],
    "components": [{"type": "BoxCollider", "size": [200, 1, 4], "is_trigger": true}]}]
})";

struct Yard {
    test::TestWorld tw{0.02};
    std::vector<ObjRef> crates;

    Yard() { tw.load_json(kYard); }
    void spawn(int count) {
        const TemplateRef crate = tw->scene()->templates.at("crate");
        for (int k = 0; k < count; ++k) {
            const float x = 3.0f * static_cast<float>(crates.size());
            crates.emplace_back(tw->spawn(crate, {x, 0, 0}, Quat(1, 0, 0, 0)));
        }
    }
    // The crate whose box a ray straight down at crate i's place meets, or nullptr.
    GameObject* below(std::size_t i, float z = 0.0f) {
        RaycastHit hit;
        const Vec3 from{3.0f * static_cast<float>(i), 10.0f, z};
        if (!Physics::raycast(tw.world(), from, {0, -1, 0}, 20.0f, hit)) return nullptr;
        return hit.object.get();
    }
    std::size_t touching() { return tw->system<PhysicsWorld>()->contact_count(); }
};

TEST(PhysicsRemoval, TheRestKeepWorkingWhateverIsRemoved) {
    constexpr int kCrates = 24;
    struct Case {
        const char* name;
        std::function<bool(int)> removed;
    };
    const Case cases[] = {
        {"every third", [](int i) { return i % 3 == 0; }},
        {"the first half", [](int i) { return i < kCrates / 2; }},
        {"the last half", [](int i) { return i >= kCrates / 2; }},
        {"all but the last", [](int i) { return i < kCrates - 1; }},
        {"all", [](int) { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Yard y;
        y.spawn(kCrates);
        y.tw.step(2);
        ASSERT_EQ(y.touching(), static_cast<std::size_t>(kCrates));
        // Removed one frame apart, from the back, so some go before a physics step and some after.
        std::size_t left = kCrates;
        for (int i = kCrates - 1; i >= 0; --i) {
            if (!c.removed(i)) continue;
            y.tw->destroy(y.crates[static_cast<std::size_t>(i)].get());
            --left;
            if (i % 2) y.tw.step();
        }
        y.tw.step(2);
        EXPECT_EQ(y.touching(), left);
        for (int i = 0; i < kCrates; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(y.below(static_cast<std::size_t>(i)),
                      c.removed(i) ? nullptr : y.crates[static_cast<std::size_t>(i)].get());
        }

        // Newcomers join after the gaps; the survivors still follow their objects.
        y.spawn(5);
        for (const ObjRef& o : y.crates)
            if (o) o->transform().set_position(o->transform().position() + Vec3(0, 0, 1));
        y.tw.step(2);
        EXPECT_EQ(y.touching(), left + 5);
        for (std::size_t i = 0; i < y.crates.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(y.below(i, 1.0f), y.crates[i].get());
            EXPECT_EQ(y.below(i, -1.0f), nullptr);
        }
    }
}

// In its per-frame hook (after the frame's physics step, so no step sees the move before the
// removal): takes `lid` off its crate and destroys the crate.
class LidLifter : public Component {
public:
    GameObject* lid = nullptr;
    GameObject* crate = nullptr;
    void update() override {
        if (!crate) return;
        lid->set_parent(nullptr);
        world().destroy(crate);
        crate = nullptr;
    }
};

TEST(PhysicsRemoval, AColliderTakenOffADestroyedBodyStaysBehindAsStatic) {
    Yard y;
    y.spawn(3);
    GameObject* lid = y.tw->create_object("lid");
    lid->set_parent(y.crates[1].get());
    lid->transform().set_position({3, 6, 0});
    lid->add_component<BoxCollider>();
    y.tw.step();
    ASSERT_EQ(y.below(1), lid);
    auto* lifter = y.tw->create_object("lifter")->add_component<LidLifter>();
    lifter->lid = lid;
    lifter->crate = y.crates[1].get();
    y.tw.step(3);
    EXPECT_TRUE(y.crates[1].is_gone());
    EXPECT_EQ(y.below(1), lid);
    EXPECT_EQ(lid->get_component<BoxCollider>()->attached_rigidbody(), nullptr);
    lid->transform().set_position({3, 1, 0});
    y.tw.step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(y.tw.world(), {3, 10, 0}, {0, -1, 0}, 20.0f, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f) << "a static collider moved by code";
    EXPECT_EQ(y.below(0), y.crates[0].get());
    EXPECT_EQ(y.below(2), y.crates[2].get());
    EXPECT_EQ(y.touching(), 2u);
}

}  // namespace
}  // namespace sk
