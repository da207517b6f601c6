// Where each level puts the player, as shipped in the game scene: a level should open on ground
// the player can run over, not nose to nose with a wall, a rock or a tree.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "game/player/Player.h"
#include "game/screens/Play_Screen.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

struct Start {
    Vec3 position{0.0f};
    Vec3 facing{0.0f};  // horizontal, unit
    Vec3 son{0.0f};
};

// The player's place and facing once the level's start has put them there (the level script
// moves the player a tenth of a second in).
Start place(test::TestWorld& tw, int level) {
    Play_Screen::Number = 0;
    tw.load(*scene_path_for_index(1));
    tw.prefs().set_int("levelload", level);
    tw.step(12);
    Start s;
    Player* found = tw->find_component<Player>();
    if (found == nullptr) return s;
    GameObject* player = &found->game_object();
    s.position = player->transform().position();
    Vec3 f = player->transform().forward();
    f.y = 0.0f;
    const float len = std::sqrt(f.x * f.x + f.z * f.z);
    s.facing = len > 0.0f ? f / len : Vec3{0.0f, 0.0f, 1.0f};
    if (GameObject* son = tw.obj("son")) s.son = son->transform().position();
    return s;
}

// What the player sees straight ahead within 10 m, from about eye height and from the knees:
// "" when nothing.
std::string obstacle_ahead(int level) {
    test::TestWorld tw;
    const Start s = place(tw, level);
    for (const float height : {0.5f, 1.5f}) {
        RaycastHit hit;
        const Vec3 from = s.position + Vec3{0.0f, height, 0.0f};
        if (Physics::raycast(tw.world(), from, s.facing, 10.0f, hit)) {
            std::ostringstream o;
            o << (hit.object ? hit.object->id() + " (" + hit.object->name() + ")"
                             : std::string("?"))
              << " at " << hit.distance << " m, " << height << " m up";
            return o.str();
        }
    }
    return "";
}

// Every start faces at least 10 m of open ground.
TEST(LevelStarts, NoStartFacesAnObstacleWithinTenMetres) {
    for (int level = 0; level < 10; ++level) {
        EXPECT_EQ(obstacle_ahead(level), "") << "Level " << level + 1 << "'s start";
    }
}

// Level 1's start once looked at the rock by the home, 4.5 m ahead, the one the first food lies
// on: the level now turns the player the way its start marker looks, past the rock.
TEST(LevelStarts, TheKnownStartsFacingAnObstacleAreClearToo) {
    for (int level : {0}) {
        EXPECT_EQ(obstacle_ahead(level), "") << "Level " << level + 1 << "'s start";
    }
}

// Level 1 is about finding the son: the player starts looking his way.
TEST(LevelStarts, LevelOneFacesTheSon) {
    test::TestWorld tw;
    const Start s = place(tw, 0);
    Vec3 to = s.son - s.position;
    to.y = 0.0f;
    const float len = std::sqrt(to.x * to.x + to.z * to.z);
    ASSERT_GT(len, 1.0f) << "no son in the scene";
    const float cos_angle = (to.x * s.facing.x + to.z * s.facing.z) / len;
    EXPECT_GE(cos_angle, std::cos(45.0f * 3.14159265f / 180.0f))
        << "the son is " << len << " m away";
}

}  // namespace
}  // namespace sk::game
