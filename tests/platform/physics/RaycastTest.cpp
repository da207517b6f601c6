// Ray casts: nearest non-trigger collider, never one the ray starts inside, the collider's own
// object for compound children, nothing beyond the maximum distance, nothing disabled.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// Casts rays through small worlds and compares the hit record (object, collider, body, distance,
// point and normal) with values worked out from the geometry. Tests on the fixture share one scene
// file, loaded anew for each test, so disabling or destroying objects in one cannot affect the
// next; the plain tests build their own worlds from inline JSON. Disabled, deactivated and spawned
// colliders are cast at with no step in between, while a moved transform is first passed on by
// `step()` or `sync_transforms()`.
struct RaycastTest : ::testing::Test {
    test::TestWorld tw{0.02};
    void SetUp() override { tw.load(test::fixture("physics/rays.json")); }
    bool cast(const Vec3& o, const Vec3& d, float max, RaycastHit& hit) {
        return Physics::raycast(tw.world(), o, d, max, hit);
    }
};

// `distance` is in world units along the normalised direction, whatever the length of `dir`; it
// goes unread in rows that expect a miss.
struct RayCase {
    const char* what;
    Vec3 origin;
    Vec3 dir;
    float max;
    const char* expect;  // id of the object hit, "" for a miss
    float distance;
};

TEST_F(RaycastTest, FindsTheNearestSolidColliderAlongTheRay) {
    const RayCase cases[] = {
        {"skips the trigger, hits the nearest", {0, 0, 0}, {0, 0, 1}, 100, "near", 4.5f},
        {"direction need not be unit length", {0, 0, 0}, {0, 0, 7}, 100, "near", 4.5f},
        {"starts inside a box: goes on to the next", {0, 0, 5}, {0, 0, 1}, 100, "far", 4.0f},
        {"starts inside a sphere", {0, 0, 10.5f}, {0, 0, 1}, 100, "beast", 4.0f},
        {"beyond the maximum distance", {0, 0, 0}, {0, 0, 1}, 4.4f, "", 0},
        {"just within the maximum distance", {0, 0, 0}, {0, 0, 1}, 4.6f, "near", 4.5f},
        {"a compound child names its own object", {0, 0, 16}, {0, 0, 1}, 100, "beast/head", 1.0f},
        {"the body's own collider names the body", {0, 3, 15}, {0, -1, 0}, 100, "beast", 2.5f},
        {"starts inside a body's capsule: its other collider is still hit",
         {0, 0, 15},
         {0, 0, 1},
         100,
         "beast/head",
         2.0f},
        {"starts inside a compound child: the rest of the body is still hit",
         {0, 0, 17.5f},
         {0, 0, -1},
         100,
         "beast",
         2.0f},
        {"terrain from above, at the raised middle sample",
         {0, 5, 0},
         {0, -1, 0},
         100,
         "ground",
         7.0f},
        {"terrain from below is not seen", {0, -10, 0}, {0, 1, 0}, 20, "", 0},
        {"closed mesh from outside", {30, -0.2f, -5}, {0, 0, 1}, 100, "rock", 4.0f},
        {"closed mesh from inside is not seen", {30, -0.2f, 0}, {0, 0, -1}, 100, "", 0},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, "", 0},
        {"zero length", {0, 0, 0}, {0, 0, 1}, 0, "", 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // A value no cast gives, so the zero expected after a miss proves that the cast wrote to
        // the record.
        hit.distance = -1.0f;
        const bool got = cast(c.origin, c.dir, c.max, hit);
        // `expect` is a plain character pointer, so comparing it with "" directly would compare
        // addresses, not text.
        if (std::string(c.expect).empty()) {
            EXPECT_FALSE(got);
            EXPECT_FALSE(hit.collider);
            EXPECT_EQ(hit.distance, 0.0f);  // a miss clears the record
            continue;
        }
        // Stops the whole test on an unexpected miss, because the lines below dereference the
        // hit's object and collider.
        ASSERT_TRUE(got);
        EXPECT_EQ(hit.object->id(), c.expect);
        EXPECT_EQ(&hit.collider->game_object(), hit.object.get());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // With direction {0, 0, 7} this gives {0, 0, 1}, so the expected point is at z 4.5 and not
        // 31.5. The zero direction has no normal form, but that row expects a miss and has already
        // left the loop body.
        const Vec3 d = glm::normalize(c.dir);
        EXPECT_NEAR(glm::distance(hit.point, c.origin + d * c.distance), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
        EXPECT_LT(glm::dot(hit.normal, d), 0.0f);  // faces the ray
    }
}

// `hit.object` is the object that carries the collider, `hit.rigidbody` the body it belongs to.
// They differ for the head, whose body sits on its parent, and the body is empty for a collider
// without one, such as "near".
TEST_F(RaycastTest, ReportsTheBodyOfACompoundChild) {
    RaycastHit hit;
    ASSERT_TRUE(cast({0, 0, 16}, {0, 0, 1}, 100, hit));
    EXPECT_TRUE(hit.object->compare_tag("head"));
    ASSERT_TRUE(hit.rigidbody);
    EXPECT_EQ(hit.rigidbody->game_object().id(), "beast");
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_FALSE(hit.rigidbody);
}

TEST_F(RaycastTest, DisabledAndInactiveCollidersAreNeverHit) {
    RaycastHit hit;
    auto* near_box = tw.obj("near")->get_component<Collider>();
    near_box->set_enabled(false);  // no step in between: rays see it at once
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object->id(), "far");
    near_box->set_enabled(true);
    // With "near" back on, it hides whether "far" is gone, so two casts are needed: one from the
    // origin to see "near" again, and one from z 6, past the back of "near" at 5.5, which must now
    // reach the beast.
    tw.obj("far")->set_active(false);
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object->id(), "near");
    ASSERT_TRUE(cast({0, 0, 6}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object->id(), "beast");
    // The same cast again after a step, to show that stepping does not bring the inactive collider
    // back.
    tw.step();
    ASSERT_TRUE(cast({0, 0, 6}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object->id(), "beast");
}

TEST_F(RaycastTest, SeesObjectsMovedByCodeAfterTheNextStep) {
    RaycastHit hit;
    tw.obj("near")->transform().set_position({0, 0, 7});
    tw.step();
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    tw.obj("near")->transform().set_position({0, 0, 3});
    // Takes the place of the step above: the new position reaches the ray without time passing.
    // The box is 0.5 deep on each side of its centre, so its face is at 3 - 0.5 = 2.5.
    tw->system<PhysicsWorld>()->sync_transforms();
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST(Raycast, SeesADynamicBodyMovedByCodeAtOnceAfterSync) {
    test::TestWorld tw{0.02};
    tw.load_json(R"({"objects": [{"id": "ball", "position": [0, 100, 0], "components": [
        {"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider", "radius": 1}]}]})");
    tw.step();
    // The ball starts 100 up, far off the ray, so a hit can only come from the new place: centre
    // at 5 less radius 1 gives 4.
    tw.obj("ball")->transform().set_position({0, 0, 5});
    tw->system<PhysicsWorld>()->sync_transforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(tw.world(), {0, 0, 0}, {0, 0, 1}, 10.0f, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

// A ray that starts inside a body is told so from where its colliders are now: moving a child
// collider, or giving the body another, changes which rays skip it.
TEST(Raycast, ARayFromInsideABodyFollowsItsCollidersWhenTheyMoveOrChange) {
    test::TestWorld tw{0.02};
    tw.load_json(R"({"objects": [
        {"id": "wall", "position": [0, 0, 20], "components": [
            {"type": "BoxCollider", "size": [10, 10, 1]}]},
        {"id": "pod", "components": [
            {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false}],
         "children": [{"id": "core", "components": [
            {"type": "SphereCollider", "radius": 1}]}]}]})");
    tw.step();
    // Gives the object's name and the distance rounded to a whole number, halves going up. The
    // wall's front face is at z 19.5, so a ray from z 0 reads "wall 20", from 0.3 (19.2) "wall
    // 19", and from 5 (14.5) "wall 15".
    auto cast = [&](const Vec3& o) {
        RaycastHit hit;
        EXPECT_TRUE(Physics::raycast(tw.world(), o, {0, 0, 1}, 100.0f, hit));
        return hit.object ? hit.object->name() + " " + std::to_string(std::lround(hit.distance))
                          : std::string("none");
    };
    EXPECT_EQ(cast({0, 0, 0}), "wall 20");  // from inside the core
    // A point the core held and no longer does, though it lies in the core's new box.
    const Vec3 left{0.0f, 0.9f, 0.3f};
    // The point is 0.95 from the core's centre, within its radius of 1, so the core is skipped.
    EXPECT_EQ(cast(left), "wall 19");
    tw.obj("pod/core")->transform().set_local_position({0, 0, 1.2f});
    tw->system<PhysicsWorld>()->sync_transforms();
    // The core's centre is now 1.27 away, so the point is outside the sphere though within its
    // bounds. At height 0.9 the ray enters at z 0.76, which is 0.46 ahead and rounds to 0. A test
    // against bounds alone would skip the core and report the wall.
    EXPECT_EQ(cast(left), "core 0");
    EXPECT_EQ(cast({0, 0, 1.2f}), "wall 18");
    tw.obj("pod/core")->transform().set_local_position({0, 0, 5});
    tw->system<PhysicsWorld>()->sync_transforms();
    EXPECT_EQ(cast({0, 0, 0}), "core 4");
    EXPECT_EQ(cast({0, 0, 5}), "wall 15");
    // Three colliders: more than the body's short form holds.
    for (const float z : {8.0f, 11.0f}) {
        GameObject* extra = tw->create_object("extra", tw.obj("pod"));
        // The pod stands at the origin unrotated, so local and world positions agree here.
        extra->transform().set_local_position({0, 0, z});
        extra->add_component<SphereCollider>()->set_radius(1.0f);
    }
    tw.step();
    EXPECT_EQ(cast({0, 0, 0}), "core 4");
    // Both new objects are called "extra", so the distance tells them apart: the first begins at 8
    // - 1 = 7, 2 ahead of the ray, the second 5 ahead.
    EXPECT_EQ(cast({0, 0, 5}), "extra 2");
}

TEST_F(RaycastTest, AHitKeptPastItsObjectTestsAsGone) {
    RaycastHit hit;
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100, hit));
    // The record is kept across the destruction on purpose: its references must notice that their
    // targets are gone. The cast that follows reuses the same record.
    tw->destroy(tw.obj("near"));
    tw.step();
    EXPECT_FALSE(hit.collider);
    EXPECT_TRUE(hit.object.is_gone());
    ASSERT_TRUE(cast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.object->id(), "far");
}

TEST(Raycast, SpawnedCollidersAreHitAtOnceAndAReloadStartsClean) {
    test::TestWorld tw{0.02};
    const char* scene =
        R"({"templates": [{"id": "post", "components": [{"type": "BoxCollider", "size": [1, 4, 1]}]}],
                            "objects": [{"id": "spawner"}]})";
    tw.load_json(scene);
    TemplateRef post = tw->scene()->templates.at("post");
    RaycastHit hit;
    // A template alone puts nothing in the world, so the ray meets nothing until the spawn.
    EXPECT_FALSE(Physics::raycast(tw.world(), {0, 0, 0}, {1, 0, 0}, 50, hit));
    tw->spawn(post, {10, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(Physics::raycast(tw.world(), {0, 0, 0}, {1, 0, 0}, 50, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    tw.step(3);
    // The spawned post is not among the scene's objects, so loading the same scene again must
    // leave no collider behind for the ray, and no contacts once steps have run.
    tw.load_json(scene);
    EXPECT_FALSE(Physics::raycast(tw.world(), {0, 0, 0}, {1, 0, 0}, 50, hit));
    tw.step(3);
    EXPECT_EQ(tw->system<PhysicsWorld>()->contact_count(), 0u);
}

}  // namespace
}  // namespace sk
