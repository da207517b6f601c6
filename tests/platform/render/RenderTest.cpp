// Cameras and renderers: the main camera is the first camera on an active object tagged
// "MainCamera", in scene order; screen pixels map to 0..1 viewport coordinates of the pointer's
// screen. A renderer shares its material until it asks for its own copy, which starts from the
// shared one and is dropped when a material is assigned.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

Camera* camera_of(test::TestWorld& tw, const std::string& id) {
    return tw.obj(id)->get_component<Camera>();
}

TEST(Camera, MainIsTheFirstCameraOnAnActiveObjectTaggedMainCamera) {
    test::TestWorld tw;
    tw.load_json(R"({"objects": [
        {"id": "plain", "components": [{"type": "Camera"}]},
        {"id": "off", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
        {"id": "rig", "tag": "MainCamera"},
        {"id": "holder", "children": [{"id": "first", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
        {"id": "second", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
    EXPECT_EQ(Camera::main(tw.world()), camera_of(tw, "holder/first"));

    // Inactive through its parent: the next one in scene order.
    tw.obj("holder")->set_active(false);
    EXPECT_EQ(Camera::main(tw.world()), camera_of(tw, "second"));

    // Scene order, not the order in which objects got the tag or became active.
    tw.obj("off")->set_active(true);
    EXPECT_EQ(Camera::main(tw.world()), camera_of(tw, "off"));
    tw.obj("off")->set_tag("Untagged");
    tw.obj("plain")->set_tag("MainCamera");
    EXPECT_EQ(Camera::main(tw.world()), camera_of(tw, "plain"));

    // A switched-off camera draws nothing, so it is not the main one.
    camera_of(tw, "plain")->set_enabled(false);
    EXPECT_EQ(Camera::main(tw.world()), camera_of(tw, "second"));

    tw.obj("plain")->set_tag("Untagged");
    tw.obj("second")->set_active(false);
    EXPECT_EQ(Camera::main(tw.world()), nullptr);
}

TEST(Camera, ScreenPixelsToViewportCoordinates) {
    struct Case {
        Vec2 screen;
        Vec3 px;
        Vec3 viewport;
    };
    const Case cases[] = {
        {{1280, 720}, {0, 0, 0}, {0, 0, 0}},
        {{1280, 720}, {1280, 720, 0}, {1, 1, 0}},
        {{1280, 720}, {640, 180, 5}, {0.5f, 0.25f, 5}},  // z as given
        {{1280, 720}, {-320, 1440, 0}, {-0.25f, 2, 0}},  // off screen: not clamped
        {{1920, 1080}, {480, 540, 0}, {0.25f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.px.x << ", " << c.px.y << " on " << c.screen.x);
        test::TestWorld tw;
        tw.load_json(R"({"objects": [{"id": "cam", "components": [{"type": "Camera"}]}]})");
        tw->system<Pointer>()->set_screen_size(c.screen);
        const Vec3 v = camera_of(tw, "cam")->screen_to_viewport(c.px);
        EXPECT_FLOAT_EQ(v.x, c.viewport.x);
        EXPECT_FLOAT_EQ(v.y, c.viewport.y);
        EXPECT_FLOAT_EQ(v.z, c.viewport.z);
    }
}

constexpr const char* kMaterials = R"({"objects": [
    {"id": "materials", "children": [
      {"id": "stone", "components": [{"type": "Material", "color": [0.5, 0.4, 0.3], "texture": "rock",
                                       "texture_offset": [0.25, -1.5]}]},
      {"id": "moss", "components": [{"type": "Material", "color": [0.1, 0.8, 0.2]}]}]},
    {"id": "wall", "components": [{"type": "Renderer", "material": "materials/stone"}]},
    {"id": "floor", "components": [{"type": "Renderer", "material": "stone"}]},
    {"id": "bare", "components": [{"type": "Renderer"}]}]})";

struct Materials {
    test::TestWorld tw;
    Material* stone = nullptr;
    Material* moss = nullptr;
    Renderer* wall = nullptr;
    Renderer* floor = nullptr;

    Materials() {
        tw.load_json(kMaterials);
        stone = tw.obj("materials/stone")->get_component<Material>();
        moss = tw.obj("materials/moss")->get_component<Material>();
        wall = tw.obj("wall")->get_component<Renderer>();
        floor = tw.obj("floor")->get_component<Renderer>();
    }
};

TEST(Renderer, SharesItsMaterialUntilItTakesItsOwnCopy) {
    Materials m;
    EXPECT_EQ(m.stone->texture_offset, Vec2(0.25f, -1.5f));
    EXPECT_EQ(m.wall->material(), m.stone);
    EXPECT_EQ(m.floor->material(), m.stone);
    EXPECT_EQ(m.tw.obj("bare")->get_component<Renderer>()->material(), nullptr);

    Material& own = m.wall->own_material();
    EXPECT_NE(&own, m.stone);
    EXPECT_EQ(m.wall->material(), &own);
    EXPECT_EQ(own.color, m.stone->color);
    EXPECT_EQ(own.texture, "rock");
    EXPECT_EQ(own.texture_offset, Vec2(0.25f, -1.5f));
    // Made once: later calls give the same copy, changes stay on this renderer.
    EXPECT_EQ(&m.wall->own_material(), &own);
    own.texture_offset = {0.5f, 0.0f};
    own.color = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(m.stone->texture_offset, Vec2(0.25f, -1.5f));
    EXPECT_EQ(m.floor->material()->texture_offset, Vec2(0.25f, -1.5f));
    EXPECT_EQ(m.wall->shared_material(), m.stone);
    // Nor does the shared one reach the copy any more.
    m.stone->texture = "marble";
    EXPECT_EQ(m.wall->material()->texture, "rock");
}

TEST(Renderer, AssigningAMaterialDropsTheOwnCopy) {
    Materials m;
    m.wall->own_material().texture_offset = {0.75f, 0.0f};
    m.wall->set_material(m.moss);
    EXPECT_EQ(m.wall->material(), m.moss);
    // The next own copy starts again, from the newly shared material.
    Material& own = m.wall->own_material();
    EXPECT_EQ(own.color, m.moss->color);
    EXPECT_EQ(own.texture_offset, Vec2(0.0f, 0.0f));

    m.wall->set_material(nullptr);
    EXPECT_EQ(m.wall->material(), nullptr);
    // An own copy with nothing shared starts from a plain white material.
    EXPECT_EQ(m.wall->own_material().color, Vec4(1.0f));
    EXPECT_EQ(m.wall->own_material().texture, "");
}

TEST(Renderer, ASharedMaterialThatIsRemovedIsNoLongerDrawn) {
    Materials m;
    Material& own = m.wall->own_material();
    m.tw->destroy(m.tw.obj("materials/stone"));
    m.tw.step();
    EXPECT_EQ(m.floor->material(), nullptr);
    EXPECT_EQ(m.wall->material(), &own);
}

TEST(Material, TextureOffsetIsTwoNumbers) {
    const char* const bad[] = {R"([0.5])", R"([0.5, 1, 2])", R"("0.5, 1")", R"([0.5, "x"])"};
    for (const char* value : bad) {
        SCOPED_TRACE(value);
        test::TestWorld tw;
        try {
            tw.load_json(
                std::string(
                    R"({"objects": [{"id": "m", "components": [{"type": "Material", "texture_offset": )") +
                value + "}]}]}");
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            const std::string line = e.what();
            EXPECT_EQ(line.rfind("<test>:/objects/0/components/0/texture_offset: ", 0), 0u) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
        EXPECT_EQ(tw->object_count(), 0u);
    }
}

}  // namespace
}  // namespace sk
