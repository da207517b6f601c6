// A kinematic body driven into a dynamic one standing still pushes it away within the step that
// they meet; the pair still gets its collision enter, once, on both objects and per collider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

using Log = std::vector<std::string>;

// Writes "<own object> hit <other collider's object>" and keeps the last collision; the ground
// is left out (a pushed body may leave it for a moment and land again).
class HitLog : public Component {
public:
    Log* out = nullptr;
    Collision last;
    void on_collision_enter(const Collision& c) override {
        if (c.collider->game_object().name() == "ground") return;
        out->push_back(game_object().name() + " hit " + c.collider->game_object().name());
        last = c;
    }
};

// A player-like capsule standing at the origin, an enemy-like box 5 m away on -x with a second
// collider on a child ("head") that is placed per case.
constexpr const char* kScene = R"({"objects": [
  {"id": "ground", "components": [{"type": "BoxCollider", "size": [40, 1, 40], "centre": [0, -0.5, 0]}]},
  {"id": "player", "position": [0, 0, 0],
   "components": [{"type": "Rigidbody", "mass": 60, "constraints": ["FreezeRotation"]},
                  {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "centre": [0, 1, 0]}]},
  {"id": "enemy", "position": [-5, 0, 0],
   "components": [{"type": "Rigidbody", "mass": 40, "is_kinematic": true, "use_gravity": false},
                  {"type": "BoxCollider", "size": [1, 1.2, 1], "centre": [0, 0.6, 0]}],
   "children": [{"id": "head", "position": [0, 5, 0],
                 "components": [{"type": "SphereCollider", "radius": 0.3}]}]}
]})";

TEST(KinematicPush, AStandingDynamicBodyPushedByAKinematicOneGetsOneCollisionEnter) {
    struct Case {
        const char* name;
        bool move_position;  // else the transform is written, as a navigation agent does
        float speed;         // m/s
        Vec3 head;           // the child collider's place (high up: never touches)
        Log expect;
    };
    const Case cases[] = {
        {"walked by its transform",
         false,
         4.5f,
         {0.0f, 5.0f, 0.0f},
         {"player hit enemy", "enemy hit player"}},
        {"sent by move_position",
         true,
         4.5f,
         {0.0f, 5.0f, 0.0f},
         {"player hit enemy", "enemy hit player"}},
        {"slowly", false, 1.0f, {0.0f, 5.0f, 0.0f}, {"player hit enemy", "enemy hit player"}},
        {"charging", true, 12.0f, {0.0f, 5.0f, 0.0f}, {"player hit enemy", "enemy hit player"}},
        // Both of the enemy's colliders meet the capsule: one enter per collider pair.
        {"with its head down",
         false,
         4.5f,
         {0.2f, 1.5f, 0.0f},
         {"player hit enemy", "enemy hit player", "player hit head", "enemy hit player",
          "head hit player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld tw{1.0 / 60.0};
        tw.load_json(kScene);
        tw.obj("enemy/head")->transform().set_local_position(c.head);
        Log log;
        auto* player = tw.obj("player")->add_component<HitLog>();
        player->out = &log;
        for (const char* id : {"enemy", "enemy/head"})
            tw.obj(id)->add_component<HitLog>()->out = &log;
        tw.step(30);  // the player has landed
        log.clear();

        GameObject* enemy = tw.obj("enemy");
        auto* rig = enemy->get_component<Rigidbody>();
        // Driven 4.3 m, to 0.3 m past where it first meets the standing capsule, then still: a
        // body pushed away faster than its pusher comes on would be met again later.
        const float per_frame = c.speed / 60.0f;
        for (int i = 0; i < static_cast<int>(4.3f / per_frame); ++i) {
            const Vec3 step(per_frame, 0.0f, 0.0f);
            if (c.move_position)
                rig->move_position(rig->position() + step);
            else
                enemy->transform().set_position(enemy->transform().position() + step);
            tw.step();
        }
        tw.step(30);
        EXPECT_GT(tw.obj("player")->transform().position().x, 0.3f) << "pushed along";
        EXPECT_EQ(log, c.expect);
        if (!log.empty()) {
            // The normal points from the enemy towards the player, the point lies between them.
            EXPECT_GT(player->last.normal.x, 0.5f);
            EXPECT_TRUE(player->last.rigidbody);
        }
    }
}

}  // namespace
}  // namespace sk
