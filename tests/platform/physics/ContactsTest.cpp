// Contacts per collider pair: trigger enter in the first fixed step two colliders touch, stay in
// each later step, exit in the first step they no longer do (also when one is disabled,
// deactivated or destroyed); collision enter once on both objects; hooks in scene order.
#include <gtest/gtest.h>

#include <algorithm>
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

// Writes "<own object> <hook> <other collider's object>/<its tag>" for every contact hook.
class ContactLog : public Component {
public:
    Log* out = nullptr;
    void on_trigger_enter(Collider& o) override { note("enter", o); }
    void on_trigger_stay(Collider& o) override { note("stay", o); }
    void on_trigger_exit(Collider& o) override { note("exit", o); }
    void on_collision_enter(const Collision& c) override { note("hit", *c.collider); }

private:
    void note(const char* what, Collider& o) {
        out->push_back(game_object().name() + " " + what + " " + o.game_object().name() + "/" +
                       o.game_object().tag());
    }
};

// Destroys `target` in the per-frame step, after the frame's fixed steps.
class LateDestroyer : public Component {
public:
    GameObject* target = nullptr;
    void update() override {
        if (target) world().destroy(target);
        target = nullptr;
    }
};

// A static trigger zone at the origin and a kinematic body that code moves about; the body
// has a second collider on a child.
constexpr const char* kZone = R"({"objects": [
  {"id": "zone", "tag": "zone", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "is_trigger": true}]},
  {"id": "mover", "tag": "Player", "position": [-5, 0, 0],
   "components": [{"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
                  {"type": "SphereCollider", "radius": 0.25}],
   "children": [{"id": "tail", "tag": "tail", "position": [-0.6, 0, 0], "active": false,
                 "components": [{"type": "SphereCollider", "radius": 0.25}]}]}
]})";

struct ZoneScene {
    test::TestWorld tw{0.02};  // one fixed step per frame
    Log log;
    GameObject* zone = nullptr;
    GameObject* mover = nullptr;

    ZoneScene() {
        tw.load_json(kZone);
        zone = tw.obj("zone");
        mover = tw.obj("mover");
        for (GameObject* o : {zone, mover, tw.obj("mover/tail")})
            o->add_component<ContactLog>()->out = &log;
        tw.step();
    }
    Log frame() {
        log.clear();
        tw.step();
        return log;
    }
};

struct ContactsTest : ::testing::Test, ZoneScene {};

TEST_F(ContactsTest, EnterStayExitAcrossFixedSteps) {
    EXPECT_EQ(frame(), Log{});
    mover->transform().set_position({0.5f, 0, 0});
    EXPECT_EQ(frame(), (Log{"zone enter mover/Player", "mover enter zone/zone"}));
    EXPECT_EQ(frame(), (Log{"zone stay mover/Player", "mover stay zone/zone"}));
    EXPECT_EQ(frame(), (Log{"zone stay mover/Player", "mover stay zone/zone"}));
    mover->transform().set_position({5, 0, 0});
    EXPECT_EQ(frame(), (Log{"zone exit mover/Player", "mover exit zone/zone"}));
    EXPECT_EQ(frame(), Log{});
}

TEST_F(ContactsTest, StaysOncePerFixedStepPerColliderPair) {
    tw.obj("mover/tail")->set_active(true);
    mover->transform().set_position({0.5f, 0, 0});
    tw.step();
    tw.set_frame_time(0.04);  // two fixed steps per frame
    // Two pairs: zone with the body's own sphere, zone with the tail's; the body's object
    // hears about both, the tail only about its own.
    const Log one_step = {"zone stay mover/Player", "mover stay zone/zone", "zone stay tail/tail",
                          "mover stay zone/zone", "tail stay zone/zone"};
    Log two_steps = one_step;
    two_steps.insert(two_steps.end(), one_step.begin(), one_step.end());
    EXPECT_EQ(frame(), two_steps);
    EXPECT_EQ(tw->system<PhysicsWorld>()->contact_count(), 2u);
}

TEST(Contacts, ExitInTheNextStepWhenAColliderGoes) {
    struct Case {
        const char* what;
        void (*act)(ZoneScene&);
        Log expect;
    };
    const Case cases[] = {
        {"the body's collider disabled",
         [](ZoneScene& t) { t.mover->get_component<Collider>()->set_enabled(false); },
         {"zone exit mover/Player", "mover exit zone/zone"}},
        {"the trigger disabled",
         [](ZoneScene& t) { t.zone->get_component<Collider>()->set_enabled(false); },
         {"zone exit mover/Player", "mover exit zone/zone"}},
        {"the body's object deactivated",
         [](ZoneScene& t) { t.mover->set_active(false); },
         {"zone exit mover/Player"}},
        {"the body destroyed between frames",
         [](ZoneScene& t) { t.tw->destroy(t.mover); },
         {"zone exit mover/Player", "mover exit zone/zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoneScene s;
        s.mover->transform().set_position({0.5f, 0, 0});
        s.tw.step();
        c.act(s);
        EXPECT_EQ(s.frame(), c.expect);
        EXPECT_EQ(s.frame(), Log{});
        EXPECT_EQ(s.tw->system<PhysicsWorld>()->contact_count(), 0u);
    }
}

TEST_F(ContactsTest, ADestroyedColliderLeavesWithItsNameAndTag) {
    mover->transform().set_position({0.5f, 0, 0});
    tw.step();
    // Destroyed after the frame's fixed step: gone by the next one, whose exit still names it.
    tw->create_object("destroyer")->add_component<LateDestroyer>()->target = mover;
    EXPECT_EQ(frame(), (Log{"zone stay mover/Player", "mover stay zone/zone"}));
    EXPECT_FALSE(tw.obj("mover"));
    EXPECT_EQ(frame(), (Log{"zone exit mover/Player"}));
    EXPECT_EQ(frame(), Log{});
    // The stand-in the exit named is gone with that frame.
    for (GameObject* o : tw->objects()) EXPECT_NE(o->name(), "mover");
}

TEST_F(ContactsTest, EachHookSeesTagsChangedByEarlierOnes) {
    // Both colliders of the body reach the coin in the same step; the first enter takes the
    // coin's tag, so the second no longer counts it.
    struct Collector : Component {
        int paid = 0;
        void on_trigger_enter(Collider& o) override {
            if (!o.compare_tag("coin")) return;
            ++paid;
            o.game_object().set_tag("Untagged");
        }
    };
    tw.load_json(R"({"objects": [
      {"id": "coin", "tag": "coin", "position": [0, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]},
      {"id": "player", "position": [-5, 0, 0],
       "components": [{"type": "Rigidbody", "is_kinematic": true}, {"type": "BoxCollider", "is_trigger": true}],
       "children": [{"id": "paw", "position": [0.2, 0, 0], "components": [{"type": "BoxCollider", "is_trigger": true}]}]}
    ]})");
    auto* c = tw.obj("player")->add_component<Collector>();
    tw.step();
    tw.obj("player")->transform().set_position({0, 0, 0});
    tw.step();
    EXPECT_EQ(c->paid, 1);
    EXPECT_EQ(tw->system<PhysicsWorld>()->contact_count(), 2u);
}

TEST(Contacts, CollisionEnterOnceOnBothObjects) {
    test::TestWorld tw{0.02};
    tw.load_json(R"({"objects": [
      {"id": "ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "centre": [0, -0.5, 0]}]},
      {"id": "crate", "tag": "pick", "position": [0, 2, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
      {"id": "lift", "position": [5, 0.4, 0], "components": [{"type": "Rigidbody", "is_kinematic": true}, {"type": "BoxCollider"}]},
      {"id": "sensor", "position": [-5, 0, 0], "components": [{"type": "BoxCollider", "is_trigger": true}]}
    ]})");
    Log log;
    for (const char* id : {"ground", "crate", "lift", "sensor"})
        tw.obj(id)->add_component<ContactLog>()->out = &log;
    tw.step_seconds(2.0);
    // The crate lands and rests: one enter each side. The kinematic lift sinks into the ground
    // and the static sensor overlaps it too, but neither pair has a dynamic body or a body at all.
    EXPECT_EQ(log, (Log{"ground hit crate/pick", "crate hit ground/Untagged"}));
}

// A kinematic crate resting on the ground touches it without a report; once it turns dynamic
// the touch counts (the broad phase keeps no pair between two immovable solids, so the switch
// must bring the pair back); turning kinematic ends the touch, and turning dynamic again counts
// a new one.
TEST(Contacts, ABodyTurningDynamicMeetsWhatItAlreadyTouches) {
    test::TestWorld tw{0.02};
    tw.load_json(R"({"objects": [
      {"id": "ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "centre": [0, -0.5, 0]}]},
      {"id": "crate", "tag": "pick", "position": [0, 0.49, 0],
       "components": [{"type": "Rigidbody", "is_kinematic": true, "use_gravity": false}, {"type": "BoxCollider"}]}
    ]})");
    Log log;
    for (const char* id : {"ground", "crate"}) tw.obj(id)->add_component<ContactLog>()->out = &log;
    tw.step(5);
    EXPECT_EQ(log, Log{});
    auto* body = tw.obj("crate")->get_component<Rigidbody>();
    body->set_is_kinematic(false);
    body->set_use_gravity(true);
    tw.step();
    EXPECT_EQ(log, (Log{"ground hit crate/pick", "crate hit ground/Untagged"}));
    log.clear();
    body->set_is_kinematic(true);
    tw.step(5);
    EXPECT_EQ(log, Log{});
    body->set_is_kinematic(false);
    tw.step();
    EXPECT_EQ(log, (Log{"ground hit crate/pick", "crate hit ground/Untagged"}));
}

TEST(Contacts, HooksReachStartedComponentsEvenWhenDisabled) {
    test::TestWorld tw{0.02};
    tw.load_json(kZone);
    Log log;
    auto* l = tw.obj("zone")->add_component<ContactLog>();
    l->out = &log;
    tw.step();
    l->set_enabled(false);
    tw.obj("mover")->transform().set_position({0, 0, 0});
    tw.step();
    EXPECT_EQ(log, (Log{"zone enter mover/Player"}));
}

TEST(Contacts, ABodysTriggerRidesWithItAndNeverMeetsItsOwnBody) {
    test::TestWorld tw{0.02};
    tw.load_json(R"({"objects": [
      {"id": "ground", "tag": "terrain", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "centre": [0, -0.5, 0]}]},
      {"id": "player", "tag": "Player", "position": [0, 3, 0],
       "components": [{"type": "Rigidbody", "constraints": ["FreezeRotation"]},
                      {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "centre": [0, 1, 0]}],
       "children": [{"id": "reach", "tag": "reach", "position": [0, 0.5, 0],
                     "components": [{"type": "SphereCollider", "radius": 1, "is_trigger": true}]}]}
    ]})");
    Log log;
    for (const char* id : {"ground", "player", "player/reach"})
        tw.obj(id)->add_component<ContactLog>()->out = &log;
    tw.step_seconds(0.3);
    EXPECT_EQ(log, Log{});  // still falling, the zone 1 m below the capsule's foot not yet down
    tw.step_seconds(1.7);
    ASSERT_FALSE(log.empty());
    for (const std::string& line : log) {
        const bool own = line.rfind("player", 0) == 0 || line.rfind("reach", 0) == 0;
        EXPECT_FALSE(own && (line.find(" player/") != std::string::npos ||
                             line.find(" reach/") != std::string::npos))
            << line;
    }
    const Log enters(log.begin(), log.begin() + 3);
    EXPECT_EQ(enters, (Log{"ground enter reach/reach", "player enter ground/terrain",
                           "reach enter ground/terrain"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "player hit ground/terrain"), log.end());
    log.clear();
    tw.step();
    EXPECT_EQ(log, (Log{"ground stay reach/reach", "player stay ground/terrain",
                        "reach stay ground/terrain"}));
    EXPECT_NEAR(tw.obj("player/reach")->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// Every shape on a body meets a box trigger, a box deep inside it included.
TEST(Contacts, EveryBodyShapeMeetsABoxTrigger) {
    for (const char* shape : {R"({"type": "BoxCollider", "size": [0.3, 0.3, 0.3]})",
                              R"({"type": "SphereCollider", "radius": 0.25})",
                              R"({"type": "CapsuleCollider", "radius": 0.2, "height": 1})"}) {
        SCOPED_TRACE(shape);
        test::TestWorld tw{0.02};
        tw.load_json(std::string(R"({"objects": [
          {"id": "zone", "components": [{"type": "BoxCollider", "size": [6, 3, 6], "is_trigger": true}]},
          {"id": "item", "tag": "pick", "components": [{"type": "Rigidbody", "is_kinematic": true, "use_gravity": false}, )") +
                     shape + "]}]}");
        Log log;
        tw.obj("zone")->add_component<ContactLog>()->out = &log;
        tw.step(2);
        EXPECT_EQ(log, (Log{"zone enter item/pick", "zone stay item/pick"}));
    }
}

}  // namespace
}  // namespace sk
