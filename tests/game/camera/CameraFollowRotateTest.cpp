// The follow rig: a world-space offset stays fixed in world axes while the target turns; a
// self-space one swings round with the target and follows its scale; a rig without a target
// says so once a frame and stays put.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Near.h"
#include "game/camera/CameraFollowRotate.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

TEST(CameraFollowRotate, WorldOffsetStaysInWorldAxesSelfOffsetTurnsWithTheTarget) {
    test::TestWorld tw;
    tw.load(test::fixture("game/camera/rigs.json"));
    GameObject* target = tw.obj("target");
    const Vec3 offset{0.0f, 2.0f, -5.0f};
    const float yaws[] = {0.0f, 90.0f, 180.0f, -45.0f};
    for (float yaw : yaws) {
        SCOPED_TRACE(yaw);
        const Quat turn = quat_from_euler_deg({0.0f, yaw, 0.0f});
        target->transform().set_rotation(turn);
        target->transform().set_position(target->transform().position() + Vec3(1.0f, 0.0f, 0.5f));
        tw.step();
        const Vec3 at = target->transform().position();

        const Transform& w = tw.obj("rig_world")->transform();
        EXPECT_TRUE(test::near(w.position(), at + offset));
        EXPECT_TRUE(test::near(w.forward(), glm::normalize(at - w.position())));
        EXPECT_TRUE(test::near(w.right() * Vec3(1, 0, 1), w.right()));  // world up: no roll

        // Scale 2 doubles the offset along the target's turned axes.
        const Transform& s = tw.obj("rig_self")->transform();
        EXPECT_TRUE(test::near(s.position(), at + turn * (2.0f * offset)));
        EXPECT_TRUE(test::near(s.forward(), turn * kForward));
        EXPECT_TRUE(test::near(s.up(), turn * kWorldUp));
    }
}

TEST(CameraFollowRotate, WithoutATargetItLogsOnceAFrameAndStaysPut) {
    test::TestWorld tw;
    tw.load_json(R"({"objects": [
        {"id": "target", "position": [1, 2, 3]},
        {"id": "rig", "position": [4, 5, 6], "components": [
          {"type": "CameraFollowRotate", "target": "target", "offsetPosition": [0, 0, -1]}]},
        {"id": "lonely", "position": [7, 8, 9], "components": [{"type": "CameraFollowRotate"}]}]})");
    const std::string lonely_line = "Missing target ref ! (CameraFollowRotate on lonely)";
    const std::string rig_line = "Missing target ref ! (CameraFollowRotate on rig)";
    auto count = [&](const std::string& line) {
        const auto& r = tw->log().recent();
        return std::count(r.begin(), r.end(), line);
    };
    tw.step(3);
    EXPECT_EQ(count(lonely_line), 3);
    EXPECT_EQ(count(rig_line), 0);
    EXPECT_TRUE(test::near(tw.obj("lonely")->transform().position(), {7.0f, 8.0f, 9.0f}));

    // A target removed at the end of a frame counts as missing from the next one on.
    tw->destroy(tw.obj("target"));
    tw.step();
    EXPECT_EQ(count(rig_line), 0);
    const Vec3 last = tw.obj("rig")->transform().position();
    tw.step(2);
    EXPECT_EQ(count(rig_line), 2);
    EXPECT_EQ(count(lonely_line), 6);
    EXPECT_TRUE(test::near(tw.obj("rig")->transform().position(), last));
}

}  // namespace
}  // namespace sk::game
