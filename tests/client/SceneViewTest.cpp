// What the 3D view gathers from a scene: renderers with their colours, collider shapes only where
// nothing else draws the object, water translucent, terrain as a mesh, the camera.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include "client/SceneView.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "support/TestWorld.h"

namespace sk::client {
namespace {

struct SceneViewTest : testing::Test {
    test::TestWorld tw;
    // No model files: these cases are about the built-in models that stand in for them.
    SceneView view{std::filesystem::path("/nonexistent/models")};
    SceneFrame frame;

    void collect(const std::string& json) {
        tw.load_json(json);
        tw.step();
        view.collect(tw.world(), 1.0f / 60.0f, frame);
    }
};

TEST_F(SceneViewTest, ARendererDrawsItsShapeInMaterialColourTimesTint) {
    collect(R"({"objects": [
      {"id": "mats", "children": [{"id": "red", "components": [{"type": "Material", "color": [1, 0.5, 0.5, 1]}]}]},
      {"id": "ball", "position": [2, 1, 0], "components": [
        {"type": "Renderer", "mesh": "sphere", "size": [2, 2, 2], "tint": [0.5, 1, 1, 1], "material": "red"}]},
      {"id": "hidden", "components": [{"type": "Renderer", "mesh": "box", "visible": false}]}
    ]})");
    // Only the ball counts: the material's object has no renderer, and the box has "visible" set
    // to false.
    ASSERT_EQ(frame.opaque.size(), 1u);
    const DrawItem& d = frame.opaque[0];
    EXPECT_EQ(d.shape, Shape::Sphere);
    // Multiplied channel by channel: (1, 0.5, 0.5) times the tint (0.5, 1, 1) gives 0.5 in all
    // three.
    EXPECT_EQ(d.color, Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Vec3(d.model[3]), Vec3(2, 1, 0));
    // Column 0 of the matrix is the shape's x axis scaled by its size, so its length is the drawn
    // width.
    EXPECT_FLOAT_EQ(glm::length(Vec3(d.model[0])), 2.0f);
}

TEST_F(SceneViewTest, CollidersDrawOnlyWhereNoRendererDoesAndTriggersStayInvisible) {
    collect(R"({"objects": [
      {"id": "rock", "position": [0, 1, 5], "components": [{"type": "BoxCollider", "size": [3, 2, 1]}]},
      {"id": "zone", "components": [{"type": "BoxCollider", "size": [9, 9, 9], "is_trigger": true}]},
      {"id": "house", "components": [{"type": "BoxCollider", "size": [4, 3, 5]}],
       "children": [{"id": "look", "components": [{"type": "Renderer", "mesh": "model:house"}]}]},
      {"id": "pond", "tag": "Water", "components": [{"type": "BoxCollider", "size": [10, 1, 10], "is_trigger": true}]}
    ]})");
    // The rock's box, then the house model's parts; nothing for the zone or the house's collider.
    ASSERT_FALSE(frame.opaque.empty());
    // Items are recognised by their exact position, which works because the rock alone is placed
    // at (0, 1, 5).
    std::size_t boxes_at_rock = 0;
    for (const DrawItem& d : frame.opaque)
        if (Vec3(d.model[3]) == Vec3(0, 1, 5)) {
            ++boxes_at_rock;
            EXPECT_FLOAT_EQ(glm::length(Vec3(d.model[0])), 3.0f);
        }
    EXPECT_EQ(boxes_at_rock, 1u);
    // One item for the rock plus one per part of the house model. The house's renderer sits on a
    // child object, so a collider must also give way to a renderer below it; otherwise the count
    // would be one higher.
    EXPECT_EQ(frame.opaque.size(), 1 + builtin_model("house")->parts.size());
    ASSERT_EQ(frame.translucent.size(), 1u);  // the water surface, though it is a trigger
    EXPECT_LT(frame.translucent[0].color.w, 1.0f);
    EXPECT_GT(frame.translucent[0].color.z, frame.translucent[0].color.x);  // blue
}

TEST_F(SceneViewTest, TerrainBecomesAMeshAndAPlayerWithoutARendererGetsItsModel) {
    collect(R"({"objects": [
      {"id": "ground", "tag": "terrain", "components": [
        {"type": "TerrainCollider", "cell_size": 2, "heights": [[0, 0, 0], [0, 5, 0], [0, 10, 0]]}]},
      {"id": "hero", "tag": "Player", "position": [2, 0, 2]}
    ]})");
    ASSERT_EQ(frame.meshes.size(), 1u);
    EXPECT_TRUE(frame.meshes[0].terrain);
    const MeshData m = collider_mesh(*frame.meshes[0].collider);
    EXPECT_EQ(m.indices.size(), 8u * 3u);  // 2 x 2 cells, 2 triangles each
    // The hero has no components at all, so its tag alone brings in the model. The terrain is
    // listed under meshes and adds nothing here.
    EXPECT_EQ(frame.opaque.size(), builtin_model("player")->parts.size());
}

TEST_F(SceneViewTest, TheMainCameraIsUsedElseTheViewFollowsThePlayer) {
    collect(R"({"objects": [
      {"id": "hero", "tag": "Player", "position": [10, 0, 0], "rotation": [0, 90, 0]}]})");
    EXPECT_FALSE(frame.camera.from_scene);
    // Behind the player (it faces +X), above it, looking at it.
    EXPECT_LT(frame.camera.position.x, 10.0f);
    EXPECT_GT(frame.camera.position.y, 1.0f);
    Vec2 at;
    // The point 1.5 above the hero's origin is what the following camera looks at, so it must land
    // in the middle of the window: 1280 / 2 = 640 and 720 / 2 = 360.
    ASSERT_TRUE(frame.camera.to_screen(Vec3(10, 1.5f, 0), Vec2(1280, 720), at));
    EXPECT_NEAR(at.x, 640.0f, 2.0f);
    EXPECT_NEAR(at.y, 360.0f, 2.0f);

    collect(R"({"objects": [
      {"id": "cam", "tag": "MainCamera", "position": [0, 3, -7], "components": [{"type": "Camera", "field_of_view": 50}]}]})");
    // The same frame held the following camera a moment ago, so the flag must be set anew by each
    // collect.
    EXPECT_TRUE(frame.camera.from_scene);
    EXPECT_EQ(frame.camera.position, Vec3(0, 3, -7));
    EXPECT_FLOAT_EQ(frame.camera.fov_deg, 50.0f);
    // The engine's +X (right) shows on the right of the screen, +Y up: not mirrored.
    Vec2 right, up;
    // The unrotated camera at z = -7 looks along +Z, so both points lie 7 units ahead, each one
    // unit off the centre line.
    ASSERT_TRUE(frame.camera.to_screen(Vec3(1, 3, 0), Vec2(1280, 720), right));
    ASSERT_TRUE(frame.camera.to_screen(Vec3(0, 4, 0), Vec2(1280, 720), up));
    EXPECT_GT(right.x, 640.0f);
    // Window y grows downwards, so a point above the centre has the smaller value.
    EXPECT_LT(up.y, 360.0f);
    EXPECT_FALSE(frame.camera.to_screen(Vec3(0, 3, -20), Vec2(1280, 720), right));  // behind
}

TEST_F(SceneViewTest, TheAnimatorsBoolsAndThePlayingClipPoseTheModel) {
    collect(R"({"objects": [
      {"id": "dead", "position": [0, 0, 0], "components": [
        {"type": "Animator", "parameters": ["die"]}, {"type": "Renderer", "mesh": "model:hyena"}]},
      {"id": "walker", "position": [10, 0, 0], "components": [
        {"type": "ClipPlayer", "clips": [{"name": "Walk", "length": 1.0, "loop": true}]},
        {"type": "Renderer", "mesh": "model:hyena"}]},
      {"id": "still", "position": [20, 0, 0], "components": [{"type": "Renderer", "mesh": "model:hyena"}]}
    ]})");
    const std::size_t parts = builtin_model("hyena")->parts.size();
    // The checks below index into this layout: the items follow scene order, with "dead" starting
    // at 0, "walker" at parts and "still" at 2 * parts.
    ASSERT_EQ(frame.opaque.size(), 3 * parts);
    tw.obj("dead")->get_component<Animator>()->set_bool("die", true);
    tw.obj("walker")->get_component<ClipPlayer>()->play("Walk");
    // A second of frames: the fall completes, the walk moves on.
    for (int i = 0; i < 60; ++i) {
        tw.step();
        // Each step needs its own collect, since the view is handed the frame time here and the
        // pose moves on across calls; 60 calls of 1/60 s make one second.
        view.collect(tw.world(), 1.0f / 60.0f, frame);
    }
    ASSERT_EQ(frame.opaque.size(), 3 * parts);
    const glm::mat4& body = frame.opaque[0].model;
    // Column 1 is the body's up axis. Normalizing removes the part's size, leaving a y near 1 when
    // upright and near 0 when lying down.
    EXPECT_LT(std::abs(glm::normalize(Vec3(body[1])).y), 0.1f);  // lying on its side
    // Standing and walking hyenas differ in their legs, part for part, once moved to one place.
    float diff = 0.0f;
    // Taking each hyena's own position (x = 10 and x = 20) off its parts leaves only the
    // difference in pose, summed over all parts.
    for (std::size_t i = 0; i < parts; ++i)
        diff += glm::length(Vec3(frame.opaque[parts + i].model[3]) - Vec3(10, 0, 0) -
                            (Vec3(frame.opaque[2 * parts + i].model[3]) - Vec3(20, 0, 0)));
    EXPECT_GT(diff, 0.05f);
}

// Case does not matter, and the word may sit anywhere in the name, even without a separator as in
// "fireattack". "death2" counts as dying, and a name with no known motion gives an empty string.
TEST(ClientClips, ClipNamesSuggestTheMotion) {
    const struct {
        const char* name;
        const char* motion;
    } cases[] = {{"Walk", "walk"}, {"run", "run"},          {"hyena_attack", "attack"},
                 {"Die", "die"},   {"death2", "die"},       {"fly_loop", "fly"},
                 {"idle", ""},     {"fireattack", "attack"}};
    for (const auto& c : cases) EXPECT_EQ(clip_motion(c.name), c.motion) << c.name;
}

}  // namespace
}  // namespace sk::client
#endif
