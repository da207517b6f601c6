// The player's movement on the movement fixture: walking and running at their speeds where the
// stick points (world- or camera-relative), turning to face the way, walls and slopes, take-off,
// climb, ceiling and landing, the time scale, and the hit flash that needs a dynamic player body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/input/HoldButton.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

struct MovementTest : ::testing::Test {
    // One fixed step (0.02 s) per frame: distances come out in whole steps.
    test::TestWorld tw{1.0 / 50};
    GameObject* player = nullptr;
    PlayerMovement* move = nullptr;
    VirtualJoystick* stick = nullptr;
    HoldButton* run = nullptr;
    HoldButton* up = nullptr;
    HoldButton* down = nullptr;
    Animator* anim = nullptr;

    void SetUp() override {
        tw.load(test::fixture("game/movement/world.json"));
        player = tw.obj("player");
        move = tw.find<PlayerMovement>();
        stick = tw.find<VirtualJoystick>();
        run = tw.obj("hud/run")->get_component<HoldButton>();
        up = tw.obj("hud/up_down/up")->get_component<HoldButton>();
        down = tw.obj("hud/up_down/down")->get_component<HoldButton>();
        anim = player->get_component<Animator>();
        tw.step(10);  // set-up, settle on the ground
    }
    Vec3 pos() { return player->transform().position(); }
    void place(Vec3 p) {
        player->transform().set_position(p);
        player->transform().set_rotation(identity_quat());
        tw.step(5);
    }
    bool flag(const char* name) { return anim->get_bool(name); }
    bool click_fly() { return tw.obj("hud/fly_button")->get_component<Button>()->click(); }
    // Height of the ramp's top face over a point.
    float ramp_top(float x, float z) {
        const Transform& t = tw.obj("ramp")->transform();
        const Vec3 p = t.transform_point({0.0f, 0.5f, 0.0f});
        const Vec3 n = t.up();
        return p.y - (n.x * (x - p.x) + n.z * (z - p.z)) / n.y;
    }
};

TEST_F(MovementTest, BodyIsMadeDynamicWithItsRotationFrozen) {
    auto* body = player->get_component<Rigidbody>();
    EXPECT_FALSE(body->is_kinematic());  // the fixture, like the game scene, says kinematic
    EXPECT_TRUE(body->is_frozen(Freeze::Rotation));
    EXPECT_TRUE(body->use_gravity());
    EXPECT_NEAR(pos().y, 0.0f, 0.05f);  // stands on the ground, neither sinking nor falling
    EXPECT_FALSE(move->flying);
    EXPECT_TRUE(move->grounded());
}

TEST_F(MovementTest, WalksAndRunsAtTheirSpeedsWhereTheStickPointsAndFacesThatWay) {
    struct Case {
        Vec2 stick;
        bool run;
        float speed;
        Vec3 dir;
    };
    const Case cases[] = {
        {{0.0f, 1.0f}, false, 4.0f, {0.0f, 0.0f, 1.0f}},
        {{1.0f, 0.0f}, false, 4.0f, {1.0f, 0.0f, 0.0f}},
        {{0.0f, -1.0f}, false, 4.0f, {0.0f, 0.0f, -1.0f}},  // about turn
        {{0.0f, 1.0f}, true, 9.0f, {0.0f, 0.0f, 1.0f}},
        {{-0.6f, -0.8f}, true, 9.0f, {-0.6f, 0.0f, -0.8f}},
        {{0.55f, 0.0f}, false, 2.0f, {1.0f, 0.0f, 0.0f}},  // half-way past the dead zone
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.stick.x) + "," + std::to_string(c.stick.y) +
                                 (c.run ? " run" : " walk");
        place({-40.0f, 0.0f, -40.0f});
        stick->set_value(c.stick);
        if (c.run) run->press();
        tw.step(25);  // turned and up to speed
        const Vec3 from = pos();
        tw.step(50);  // one second
        const Vec3 moved = pos() - from;
        EXPECT_NEAR(std::sqrt(moved.x * moved.x + moved.z * moved.z), c.speed, 0.02f * c.speed)
            << what;
        EXPECT_GT(glm::dot(glm::normalize(Vec3(moved.x, 0.0f, moved.z)), c.dir), 0.999f) << what;
        EXPECT_NEAR(pos().y, 0.0f, 0.05f) << what;
        EXPECT_GT(glm::dot(player->transform().forward(), c.dir), 0.999f) << what;
        EXPECT_NEAR(player->transform().up().y, 1.0f, 1e-4f) << what;  // turns upright, never tips
        EXPECT_EQ(flag("walk"), !c.run) << what;
        EXPECT_EQ(flag("run"), c.run) << what;
        EXPECT_FALSE(flag("fly")) << what;
        stick->release();
        run->release();
        tw.step(2);
        EXPECT_FALSE(flag("walk") || flag("run")) << what;
        const Vec3 stopped = pos();
        tw.step(25);
        EXPECT_LT(distance(pos(), stopped), 0.01f) << what;  // stops when the stick is let go
    }
}

TEST_F(MovementTest, CoversTheSameGroundAtAnyFrameRate) {
    for (const double frame : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        place({-40.0f, 0.0f, -40.0f});
        tw.set_frame_time(frame);
        stick->set_value({1.0f, 0.0f});
        tw.step_seconds(0.5);
        const Vec3 from = pos();
        tw.step_seconds(1.0);
        // Within one fixed step's worth (0.08 m) of 4 m: the steps fall differently on frames.
        EXPECT_NEAR(pos().x - from.x, 4.0f, 0.09f) << frame;
        stick->release();
        tw.set_frame_time(1.0 / 50);
    }
}

TEST_F(MovementTest, TurnsAtItsTurnRate) {
    // 540 degrees a second: an about turn takes a third of a second, not one step.
    stick->set_value({0.0f, -1.0f});
    tw.step(5);  // 0.1 s: 54 degrees
    const float turned =
        std::acos(std::clamp(player->transform().forward().z, -1.0f, 1.0f)) * 57.29578f;
    EXPECT_NEAR(turned, 54.0f, 2.0f);
    tw.step(15);
    EXPECT_GT(-player->transform().forward().z, 0.999f);
}

TEST_F(MovementTest, WallStopsIt) {
    place({0.0f, 0.0f, 5.0f});
    stick->set_value({0.0f, 1.0f});
    run->press();
    // The wall's near face is at z 9.5, the capsule's radius 0.5: the physics lets the first
    // step into it sink in (at most one step, 0.18 m at 9 m/s) and pushes it out again.
    for (int i = 0; i < 100; ++i) {
        tw.step();
        ASSERT_LT(pos().z, 9.2f) << "frame " << i;
    }
    EXPECT_NEAR(pos().z, 9.0f, 0.03f);  // held at the face however long it pushes
    EXPECT_NEAR(pos().y, 0.0f, 0.1f);
    // Sliding along it still works.
    stick->set_value({1.0f, 1.0f});
    const float x = pos().x;
    tw.step(25);
    EXPECT_GT(pos().x - x, 2.0f);
    EXPECT_LT(pos().z, 9.05f);
}

TEST_F(MovementTest, WalksUpAndDownARampOnItsSurfaceAndStandsStillOnIt) {
    place({30.0f, 0.0f, -2.0f});
    stick->set_value({0.0f, 1.0f});
    float highest = 0.0f;
    for (int i = 0; i < 250; ++i) {
        tw.step();
        const Vec3 p = pos();
        const float surface = std::max(0.0f, ramp_top(p.x, p.z));
        ASSERT_NEAR(p.y, surface, 0.3f) << "frame " << i << " z " << p.z;
        highest = std::max(highest, p.y);
        if (p.z > 17.0f) break;
    }
    EXPECT_GT(highest, 4.0f);
    // Along the slope at walking speed, not slower.
    const Vec3 a = pos();
    tw.step(25);
    EXPECT_NEAR(distance(pos(), a), 2.0f, 0.1f);
    // Let go on the slope: no sliding.
    stick->release();
    tw.step(5);
    const Vec3 rest = pos();
    tw.step(100);
    EXPECT_LT(distance(pos(), rest), 0.02f);
    EXPECT_TRUE(move->grounded());
    // And back down, still on the surface.
    stick->set_value({0.0f, -1.0f});
    for (int i = 0; i < 100; ++i) {
        tw.step();
        const Vec3 p = pos();
        ASSERT_NEAR(p.y, std::max(0.0f, ramp_top(p.x, p.z)), 0.3f) << "frame " << i;
    }
}

TEST_F(MovementTest, FliesUpToTheCeilingAndLandsByDescending) {
    ASSERT_TRUE(tw.obj("hud/fly_button")->active_in_hierarchy());  // shown on the ground
    ASSERT_TRUE(click_fly());
    EXPECT_TRUE(move->flying);
    EXPECT_TRUE(flag("fly"));
    tw.step(50);
    // Take-off lifts it clear of the ground on its own; the Player swaps the fly controls.
    EXPECT_NEAR(pos().y, 2.5f, 0.1f);
    EXPECT_FALSE(player->get_component<Rigidbody>()->use_gravity());
    EXPECT_FALSE(tw.obj("hud/fly_button")->active_in_hierarchy());
    EXPECT_TRUE(tw.obj("hud/up_down")->active_in_hierarchy());
    tw.step(50);
    EXPECT_NEAR(pos().y, 2.5f, 0.05f);  // hovers

    up->press();
    tw.step(50);
    EXPECT_NEAR(pos().y, 6.5f, 0.1f);  // 4 m/s
    tw.step(200);
    EXPECT_NEAR(pos().y, 12.0f, 0.05f);  // the ceiling, 12 m over the ground
    up->release();

    stick->set_value({0.0f, 1.0f});
    const Vec3 from = pos();
    tw.step(25);
    EXPECT_NEAR(pos().z - from.z, 7.0f, 0.3f);  // 14 m/s, over the 4 m wall
    EXPECT_NEAR(pos().y, 12.0f, 0.05f);
    EXPECT_FALSE(flag("walk") || flag("run"));
    EXPECT_TRUE(flag("fly"));
    stick->release();

    down->press();
    tw.step(50);
    EXPECT_NEAR(pos().y, 8.0f, 0.1f);
    tw.step(150);
    EXPECT_FALSE(move->flying);
    EXPECT_FALSE(flag("fly"));
    EXPECT_TRUE(player->get_component<Rigidbody>()->use_gravity());
    EXPECT_NEAR(pos().y, 0.0f, 0.05f);
    EXPECT_TRUE(tw.obj("hud/fly_button")->active_in_hierarchy());
    EXPECT_FALSE(tw.obj("hud/up_down")->active_in_hierarchy());
    EXPECT_FALSE(down->held());  // let go when the Player hid it
    // Walks again.
    stick->set_value({1.0f, 0.0f});
    const float x = pos().x;
    tw.step(50);
    EXPECT_NEAR(pos().x - x, 4.0f, 0.3f);
}

TEST_F(MovementTest, FlyAgainComesDownAndLandsAndAThirdPressFliesOn) {
    move->Fly();
    tw.step(50);  // the up button shows once the feet are off the ground
    up->press();
    tw.step(50);
    up->release();
    const float high = pos().y;
    ASSERT_GT(high, 5.0f);
    move->Fly();  // land
    EXPECT_TRUE(move->landing());
    up->press();  // the descent wins over the up button
    tw.step(25);
    EXPECT_NEAR(pos().y, high - 2.0f, 0.1f);
    EXPECT_TRUE(move->flying);
    move->Fly();  // changed its mind: flies on, climbing again
    EXPECT_FALSE(move->landing());
    tw.step(25);
    EXPECT_NEAR(pos().y, high, 0.1f);
    up->release();
    move->Fly();
    tw.step(150);
    EXPECT_FALSE(move->flying);
    EXPECT_FALSE(move->landing());
    EXPECT_NEAR(pos().y, 0.0f, 0.05f);
}

TEST_F(MovementTest, TimeScaleSlowsAndStopsEverything) {
    struct Case {
        const char* what;
        bool flying;
        float scale;
        float moved;  // metres in one second of real time
    };
    const Case cases[] = {
        {"walking, stopped", false, 0.0f, 0.0f},
        {"flying, stopped", true, 0.0f, 0.0f},
        {"walking, half speed", false, 0.5f, 2.0f},
    };
    for (const auto& c : cases) {
        place({-40.0f, 0.0f, -40.0f});
        if (c.flying) {
            move->Fly();
            tw.step(50);
            up->press();
        }
        stick->set_value({1.0f, 0.0f});
        tw.step(25);
        tw->clock().set_time_scale(c.scale);
        tw.step();  // a time-scale write takes effect the next frame
        const Vec3 from = pos();
        const Quat facing = player->transform().rotation();
        stick->set_value({0.0f, 1.0f});  // and a turn asked for meanwhile
        tw.step(50);
        EXPECT_NEAR(distance(pos(), from), c.moved, 0.1f) << c.what;
        if (c.scale == 0.0f) {
            EXPECT_EQ(player->transform().rotation(), facing) << c.what;
        }
        tw->clock().set_time_scale(1.0f);
        stick->release();
        up->release();
        if (move->flying) {
            move->Fly();
            tw.step(150);
        }
        ASSERT_FALSE(move->flying) << c.what;
    }
}

TEST_F(MovementTest, StickSteersRelativeToTheMainCameraHeading) {
    struct Case {
        Vec3 camera_euler;  // pitch, yaw, roll in degrees
        Vec2 stick;
        Vec3 dir;
    };
    const Case cases[] = {
        {{20.0f, 0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},  // looking down a little
        {{20.0f, 90.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
        {{20.0f, 90.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {{0.0f, 180.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}},
        {{-30.0f, -45.0f, 0.0f}, {0.0f, 1.0f}, {-0.7071068f, 0.0f, 0.7071068f}},
        {{90.0f, 0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},  // straight down: top of screen
        {{90.0f, 90.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
    };
    GameObject* cam = tw.obj("camera");
    cam->set_active(true);
    for (const auto& c : cases) {
        const std::string what =
            std::to_string(c.camera_euler.x) + "/" + std::to_string(c.camera_euler.y);
        cam->transform().set_rotation(quat_from_euler_deg(c.camera_euler));
        place({-40.0f, 0.0f, -40.0f});
        stick->set_value(c.stick);
        tw.step(25);
        const Vec3 from = pos();
        tw.step(25);
        const Vec3 moved = pos() - from;
        EXPECT_GT(glm::dot(glm::normalize(Vec3(moved.x, 0.0f, moved.z)), c.dir), 0.999f) << what;
        EXPECT_NEAR(glm::length(Vec3(moved.x, 0.0f, moved.z)), 2.0f, 0.05f) << what;
        stick->release();
    }
    // The camera gone: the world's axes again.
    cam->set_active(false);
    place({-40.0f, 0.0f, -40.0f});
    stick->set_value({0.0f, 1.0f});
    tw.step(50);
    EXPECT_GT(player->transform().forward().z, 0.999f);
}

TEST_F(MovementTest, BumpingIntoAnEnemyFlashesTheScreenWithoutDamage) {
    // Two kinematic bodies never report a collision: this needs the player's dynamic body.
    auto* flash = tw.obj("hud/hit_flash")->get_component<Image>();
    struct Case {
        const char* what;
        float hyena_speed;  // m/s toward the player, as its navigation would carry it
    };
    const Case cases[] = {{"standing hyena", 0.0f}, {"hyena running at the player", 3.0f}};
    for (const auto& c : cases) {
        GameObject* hyena = tw.obj("hyena");
        hyena->transform().set_position({0.0f, 0.0f, -8.0f});
        place({0.0f, 0.0f, -2.0f});
        tw.step(15);  // the flash of the last case gone
        stick->set_value({0.0f, -1.0f});
        float brightest = 0.0f;
        for (int i = 0; i < 100; ++i) {
            hyena->transform().set_position(hyena->transform().position() +
                                            Vec3(0.0f, 0.0f, c.hyena_speed * 0.02f));
            tw.step();
            brightest = std::max(brightest, flash->color().w);
        }
        EXPECT_GE(brightest, 0.7f) << c.what;  // 0.8, less one frame's fade
        EXPECT_LT(pos().z, hyena->transform().position().z + 1.4f) << c.what;  // stopped at it
        EXPECT_FLOAT_EQ(tw.prefs().get_float("health"), 100.0f) << c.what;
        stick->release();
    }
}

TEST(MovementLoad, SceneWithoutAStickIsRejected) {
    test::TestWorld tw;
    try {
        tw.load_json(R"({"objects": [{"id": "p", "components": [{"type": "Rigidbody"},
            {"type": "PlayerMovement"}]}]})");
        FAIL() << "accepted";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("joystick"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace sk::game
