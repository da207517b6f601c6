// The view the window draws from: it never ends inside scenery or under the ground, it frames the
// player and the enemy in a fight without one hiding the other, and it eases every change. The
// scene's own camera is never moved.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "client/SceneView.h"
#include "client/ViewCamera.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

namespace sk::client {
namespace {

constexpr float kDt = 1.0f / 60.0f;
const Vec2 kScreen{1600.0f, 900.0f};
const Vec3 kFocus{0.0f, ViewCamera::kFocusHeight, 0.0f};
// Where the scene's camera stands: behind the player at the origin, looking along +Z.
const Vec3 kSceneEye{0.0f, 4.5f, -9.0f};

// A flat or sloped terrain (rows along +Z from z = -50, 10 m apart), the player at the origin
// facing +Z, the scene's camera behind it, and whatever the case adds.
std::string scene(const std::string& extra, const std::string& rows = "") {
    std::string heights = rows;
    if (heights.empty()) {
        for (int r = 0; r < 11; ++r)
            heights += std::string(r ? "," : "") + "[0,0,0,0,0,0,0,0,0,0,0]";
    }
    return R"({"objects": [
      {"id": "ground", "tag": "terrain", "position": [-50, 0, -50], "components": [
        {"type": "TerrainCollider", "cell_size": 10, "heights": [)" +
           heights + R"(]}]},
      {"id": "hero", "tag": "Player", "position": [0, 0, 0], "components": [
        {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
        {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "centre": [0, 1, 0]}]},
      {"id": "cam", "tag": "MainCamera", "position": [0, 4.5, -9], "rotation": [15, 0, 0],
       "components": [{"type": "Camera", "field_of_view": 60, "near_clip": 0.3, "far_clip": 800}]})" +
           (extra.empty() ? "" : ",\n" + extra) + "]}";
}

struct ViewCameraTest : testing::Test {
    test::TestWorld tw;
    SceneView view;
    ViewCamera camera;
    SceneFrame frame;

    void load(const std::string& json) {
        tw.load_json(json);
        tw.step();
    }
    // One window frame: the game's frame, then the view gathered and adjusted.
    const CameraView& draw() {
        tw.step();
        view.collect(tw.world(), kDt, frame);
        camera.frame(tw.world(), kDt, frame.camera);
        return frame.camera;
    }
    const CameraView& draw_seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kDt); ++i) draw();
        return frame.camera;
    }
    // Whether a static collider lies between the player's head and the camera.
    bool view_blocked(Vec3 eye) {
        const Vec3 d = eye - kFocus;
        RaycastHit hit;
        return Physics::raycast(tw.world(), kFocus, d, glm::length(d), hit) &&
               hit.rigidbody.get() == nullptr;
    }
};

TEST_F(ViewCameraTest, TheViewEndsInFrontOfSceneryAndAboveTheGround) {
    const struct Case {
        const char* name;
        std::string json;
        // `settled`: after a second of easing, else on the first frame.
        std::function<void(const CameraView&, bool settled)> check;
    } cases[] = {
        {"open field: the scene's camera as it is", scene(""),
         [](const CameraView& c, bool) { EXPECT_LT(glm::length(c.position - kSceneEye), 1e-3f); }},
        {"a wall between the player and the camera: in front of it",
         scene(R"({"id": "wall", "position": [0, 2, -5], "components": [
                  {"type": "BoxCollider", "size": [12, 8, 0.5]}]})"),
         [this](const CameraView& c, bool settled) {
             // Not inside it: in front of it, or (craned) above it.
             EXPECT_TRUE(c.position.z > -4.75f || c.position.y > 6.0f) << c.position.y;
             EXPECT_FALSE(view_blocked(c.position));
             EXPECT_LT(c.position.y, settled ? 12.0f : 4.6f);
             // Still looking at the player.
             Vec2 s;
             ASSERT_TRUE(c.to_screen(kFocus, kScreen, s));
             EXPECT_NEAR(s.x, kScreen.x / 2, 2.0f);
         }},
        {"a house roof over the camera's place: in front of its wall",
         scene(R"({"id": "house", "position": [0, 0, -9], "components": [
                  {"type": "BoxCollider", "size": [8, 10, 6], "centre": [0, 5, 0]}]})"),
         [this](const CameraView& c, bool) {
             EXPECT_GT(c.position.z, -6.0f);
             EXPECT_FALSE(view_blocked(c.position));
         }},
        {"a house behind the player: the view cranes up over its roof",
         scene(R"({"id": "house", "position": [0, 0, -6], "components": [
                  {"type": "BoxCollider", "size": [10, 4, 4], "centre": [0, 2, 0]}]})"),
         [this](const CameraView& c, bool settled) {
             EXPECT_FALSE(view_blocked(c.position));
             // Pulled in at once, then over the roof rather than pressed against the wall.
             if (settled) {
                 EXPECT_GT(c.position.y, 4.0f + ViewCamera::kWallMargin);
             }
         }},
        {"a body between them (a crate): looked through",
         scene(R"({"id": "crate", "position": [0, 2.5, -4.5], "components": [
                  {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
                  {"type": "BoxCollider", "size": [2, 2, 2]}]})"),
         [](const CameraView& c, bool) { EXPECT_LT(glm::length(c.position - kSceneEye), 1e-3f); }},
        {"a river behind the player, its surface over the camera: above the water",
         scene(R"({"id": "river", "tag": "Water", "position": [0, 4, -12], "components": [
                  {"type": "BoxCollider", "size": [40, 2, 12], "is_trigger": true}]})"),
         [](const CameraView& c, bool) {
             EXPECT_GE(c.position.y, 5.0f + ViewCamera::kGroundMargin - 1e-3f);
         }},
        {"the ground rises behind the player over the camera: above it",
         scene("",
               "[9,9,9,9,9,9,9,9,9,9,9],[9,9,9,9,9,9,9,9,9,9,9],[9,9,9,9,9,9,9,9,9,9,9],"
               "[9,9,9,9,9,9,9,9,9,9,9],[6,6,6,6,6,6,6,6,6,6,6],[0,0,0,0,0,0,0,0,0,0,0],"
               "[0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0],"
               "[0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0]"),
         [this](const CameraView& c, bool) {
             // The slope runs from 6 m at z = -10 down to 0 at z = 0.
             const float ground = std::max(0.0f, -0.6f * c.position.z);
             EXPECT_GE(c.position.y, ground + ViewCamera::kGroundMargin - 1e-3f);
             EXPECT_FALSE(view_blocked(c.position));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        camera = ViewCamera{};
        load(k.json);
        k.check(draw(), false);
        k.check(draw_seconds(1.0f), true);
        // The game's camera itself never moves.
        EXPECT_EQ(tw.obj("cam")->transform().position(), kSceneEye);
    }
}

TEST_F(ViewCameraTest, ItPullsInAtOnceAndEasesBackOut) {
    load(scene(R"({"id": "wall", "position": [0, 2, -5], "components": [
                  {"type": "BoxCollider", "size": [12, 8, 0.5]}]})"));
    const float in = glm::length(draw().position - kFocus);
    EXPECT_LT(in, 5.5f);
    tw.obj("wall")->set_active(false);
    const float next = glm::length(draw().position - kFocus);
    EXPECT_GT(next, in);
    EXPECT_LT(next, in + 1.0f);  // no jump back
    EXPECT_LT(glm::length(draw_seconds(3.0f).position - kSceneEye), 0.05f);
}

TEST_F(ViewCameraTest, AFightKeepsThePlayerAndTheEnemyInViewApart) {
    const struct Case {
        const char* name;
        std::string enemy;
    } cases[] = {
        {"in front, behind the player from the camera",
         R"({"id": "foe", "tag": "enemy", "position": [0, 0, 6]})"},
        {"behind the camera", R"({"id": "foe", "tag": "enemy", "position": [1, 0, -10]})"},
        {"beside the player", R"({"id": "foe", "tag": "enemy", "position": [8, 0, 1]})"},
        {"a dragon above", R"({"id": "foe", "tag": "enemy1", "position": [3, 9, 6]})"},
        {"a dragon right overhead", R"({"id": "foe", "tag": "enemy1", "position": [0.5, 5, 0.5]})"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        camera = ViewCamera{};
        load(scene(k.enemy));
        GameObject* foe = tw.obj("foe");
        const Vec3 foe_at = foe->transform().position() +
                            Vec3(0.0f, foe->compare_tag("enemy1") ? 0.5f : 1.0f, 0.0f);
        // The first frame of the fight barely moves the view.
        EXPECT_LT(glm::length(draw().position - kSceneEye), 0.5f);
        const CameraView& c = draw_seconds(2.0f);
        EXPECT_EQ(camera.fight_target(), foe);
        EXPECT_FLOAT_EQ(camera.fight_weight(), 1.0f);
        Vec2 p, e;
        ASSERT_TRUE(c.to_screen(kFocus, kScreen, p));
        ASSERT_TRUE(c.to_screen(foe_at, kScreen, e));
        for (Vec2 s : {p, e}) {
            EXPECT_GT(s.x, 0.1f * kScreen.x);
            EXPECT_LT(s.x, 0.9f * kScreen.x);
            EXPECT_GT(s.y, 0.1f * kScreen.y);
            EXPECT_LT(s.y, 0.9f * kScreen.y);
        }
        // Apart on screen, not one in front of the other, and the view not inside a dragon.
        EXPECT_GT(glm::length(p - e), 0.12f * kScreen.y);
        EXPECT_GT(glm::length(c.position - foe_at), foe->compare_tag("enemy1") ? 4.0f : 2.0f);
    }
}

TEST_F(ViewCameraTest, NoFightWithAFarOrDeadEnemyAndTheViewEasesBackAfterOne) {
    load(scene(R"({"id": "far", "tag": "enemy", "position": [0, 0, 20]},
                  {"id": "foe", "tag": "enemy", "position": [0, 0, 6]})"));
    tw.obj("foe")->set_active(false);
    EXPECT_LT(glm::length(draw_seconds(1.0f).position - kSceneEye), 1e-3f);
    EXPECT_EQ(camera.fight_target(), nullptr);

    tw.obj("foe")->set_active(true);
    const Vec3 fight = draw_seconds(2.0f).position;
    EXPECT_GT(glm::length(fight - kSceneEye), 1.0f);
    tw.obj("foe")->set_active(false);
    const Vec3 after = draw().position;
    EXPECT_LT(glm::length(after - fight), 0.3f);  // eases out, no jump
    EXPECT_LT(glm::length(draw_seconds(2.0f).position - kSceneEye), 1e-3f);
    EXPECT_FLOAT_EQ(camera.fight_weight(), 0.0f);
}

}  // namespace
}  // namespace sk::client
#endif
