// World poses are cached; every way a pose can change must reach the objects below it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Scene.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// The world pose computed from scratch, up the chain, without the cache.
Vec3 uncached_position(const GameObject& o) {
    const GameObject* p = o.parent();
    // An object with no parent ends the recursion: its local position is already its world
    // position.
    if (!p) return o.transform().local_position();
    Vec3 scale{1.0f};
    // Scales multiply component by component, so the order of the walk does not matter here.
    for (const GameObject* a = p; a; a = a->parent()) scale = scale * a->transform().local_scale();
    Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    // The walk goes upward and each ancestor multiplies on the left, so the topmost ends up
    // outermost: for leaf, root's rotation * mid's rotation. The other order would give a wrong
    // pose once two ancestors are turned.
    for (const GameObject* a = p; a; a = a->parent()) rot = a->transform().local_rotation() * rot;
    return uncached_position(*p) + rot * (scale * o.transform().local_position());
}

TEST(Transform, ChildrenFollowEveryChangeAboveThem) {
    test::TestWorld tw;
    GameObject* root = tw->create_object("root");
    GameObject* mid = tw->create_object("mid", root);
    GameObject* leaf = tw->create_object("leaf", mid);
    GameObject* other = tw->create_object("other");
    mid->transform().set_local_position({1, 0, 0});
    leaf->transform().set_local_position({0, 0, 2});
    (void)leaf->transform().position();  // cache everything

    // Reading leaf's position here also caches it again, so each later change starts from a filled
    // cache and has to invalidate it by itself.
    const auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        const Vec3 want = uncached_position(*leaf);
        EXPECT_NEAR(glm::distance(leaf->transform().position(), want), 0.0f, 1e-5f);
    };
    root->transform().set_local_position({5, 0, 0});
    check("grandparent moved");
    root->transform().rotate_local(Vec3(0, 90, 0));
    check("grandparent turned");
    // This doubles leaf's offset from mid, from 2 to 4 units; mid's own offset is scaled only by
    // what lies above it.
    mid->transform().set_local_scale({2, 2, 2});
    check("parent scaled");
    mid->transform().set_rotation(quat_from_euler_deg({0, 45, 0}));
    check("parent's world rotation set");
    other->transform().set_local_position({0, 10, 0});
    (void)leaf->transform().position();
    // leaf itself is not touched: its cached pose must go stale because its parent now hangs under
    // another object.
    mid->set_parent(other, false);
    check("parent re-parented");
    // root is no longer in leaf's chain, so the expected position does not depend on it.
    root->transform().set_local_position({-3, 0, 0});
    check("old grandparent moved: nothing changes");
    other->transform().turn_toward({0, 0, 50}, 1.0f);
    check("new grandparent turned toward a point");
    leaf->set_parent(nullptr, true);
    EXPECT_EQ(leaf->transform().position(), leaf->transform().local_position())
        << "no parent: world is local";
}

TEST(Transform, KeepingTheWorldPoseWhenReparentingUsesTheNewParentsPose) {
    test::TestWorld tw;
    GameObject* a = tw->create_object("a");
    GameObject* b = tw->create_object("b");
    GameObject* c = tw->create_object("c", a);
    a->transform().set_local_position({1, 2, 3});
    b->transform().set_local_position({-4, 0, 0});
    c->transform().set_local_position({0, 1, 0});
    // With a at (1, 2, 3) and c at (0, 1, 0) below it, this is (1, 3, 3).
    const Vec3 before = c->transform().position();
    c->set_parent(b, true);
    EXPECT_NEAR(glm::distance(c->transform().position(), before), 0.0f, 1e-5f);
    // Under b at (-4, 0, 0), c's local position became (5, 3, 3); with b at the origin that is
    // also its world position, 4 further along x.
    b->transform().set_local_position({0, 0, 0});
    EXPECT_NEAR(glm::distance(c->transform().position(), before + Vec3(4, 0, 0)), 0.0f, 1e-5f);
}

// A scene file read once is not parsed again, unless it has changed since.
TEST(SceneLoader, ReusesAnUnchangedFileAndRereadsAChangedOne) {
    test::TestWorld tw;
    const auto dir = std::filesystem::temp_directory_path() / "skykin-scene-cache-test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "s.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load.
    std::ofstream(file) << R"({"objects": [{"id": "a"}]})";
    auto first = tw->loader().load_file(file);
    EXPECT_EQ(tw->loader().load_file(file), first);
    std::ofstream(file) << R"({"objects": [{"id": "a"}, {"id": "b"}, {"id": "c"}]})";
    // Two quick writes can get the same timestamp, so the time is pushed ahead to make the change
    // visible.
    std::filesystem::last_write_time(
        file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    auto second = tw->loader().load_file(file);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->objects.size(), 3u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sk
