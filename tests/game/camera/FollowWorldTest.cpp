// The billboard: after every other move of the frame its forward axis points straight away
// from the main camera; with no main camera, or a camera on the very spot, it keeps its pose.
#include <gtest/gtest.h>

#include <string>

#include "Near.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

TEST(FollowWorld, ForwardPointsDirectlyAwayFromTheMainCamera) {
    const Vec3 cameras[] = {{5, 5, 5}, {0, 5, -10}, {3, 1, -20}, {-8, -2, 4}, {3, 30, 4}};
    for (const Vec3& at : cameras) {
        SCOPED_TRACE(::testing::Message() << "camera at " << at.x << ", " << at.y << ", " << at.z);
        test::TestWorld tw;
        tw.load(test::fixture("game/camera/rigs.json"));
        tw.obj("cam")->transform().set_position(at);
        tw.step();
        const Transform& b = tw.obj("billboard")->transform();
        EXPECT_TRUE(test::near(b.forward(), glm::normalize(b.position() - at)));
        if (at.y != 30.0f) {
            EXPECT_NEAR(b.right().y, 0.0f, 1e-5f);  // world up: no roll
        }
    }
}

TEST(FollowWorld, FacesWhereTheCameraEndedUpThisFrame) {
    // The follow rig moves the camera in its own late step, which comes first in scene order.
    test::TestWorld tw;
    tw.load_json(R"({"objects": [
        {"id": "target", "position": [0, 0, 10]},
        {"id": "cam", "tag": "MainCamera", "components": [{"type": "Camera"},
          {"type": "CameraFollowRotate", "target": "target", "offsetPosition": [0, 0, -6], "offsetPositionSpace": 0}]},
        {"id": "billboard", "position": [0, 0, 0], "components": [{"type": "FollowWorld"}]}]})");
    tw.step();
    EXPECT_TRUE(test::near(tw.obj("billboard")->transform().forward(), {0.0f, 0.0f, -1.0f}));
    tw.obj("target")->transform().set_position({-10.0f, 0.0f, 0.0f});
    tw.step();
    const Transform& b = tw.obj("billboard")->transform();
    EXPECT_TRUE(test::near(b.forward(), glm::normalize(b.position() - Vec3(-10.0f, 0.0f, -6.0f))));
}

TEST(FollowWorld, KeepsItsPoseWithoutAMainCameraOrWithTheCameraOnTheSameSpot) {
    const char* const cameras[] = {
        R"({"id": "cam", "position": [0, 0, 9], "components": [{"type": "Camera"}]})",
        R"({"id": "cam", "tag": "MainCamera", "active": false, "position": [0, 0, 9], "components": [{"type": "Camera"}]})",
        R"({"id": "cam", "tag": "MainCamera", "position": [1, 2, 3], "components": [{"type": "Camera"}]})",
    };
    for (const char* cam : cameras) {
        SCOPED_TRACE(cam);
        test::TestWorld tw;
        tw.load_json(std::string(R"({"objects": [)") + cam +
                     R"(, {"id": "billboard", "position": [1, 2, 3], "rotation": [0, 30, 0],
                          "components": [{"type": "FollowWorld"}]}]})");
        const Quat before = tw.obj("billboard")->transform().rotation();
        tw.step(2);
        EXPECT_TRUE(test::near(tw.obj("billboard")->transform().forward(), before * kForward));
    }
}

}  // namespace
}  // namespace sk::game
