// The homing fireball: the candidates are the enemies active at launch ("enemy" before
// "enemy1"); the target is the one nearest the player within 200 m, ties to the earlier entry,
// held until a hit; the push points at the target; touching an enemy kills the held target
// (not the one touched) if it has the kind of component the touched tag names.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/floating_enemy.h"
#include "game/player/fire_attack_health.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

struct Arena {
    test::TestWorld tw{0.02};  // one fixed step per frame
    ObjRef ball;

    Arena() {
        tw.load(test::fixture("game/fireball/arena.json"));
        // The enemies' own logic stays off (never set up); the fireball only reads their bars.
        for (const char* id : {"a1", "a2"}) enemy<Ai_Enemy>(id);
        for (const char* id : {"f1", "f2"}) enemy<floating_enemy>(id);
    }
    template <class E>
    void enemy(const std::string& id) {
        E* e = tw.obj(id)->add_component<E>();
        e->set_enabled(false);
        e->healthbar = tw.obj(id + "/bar")->get_component<Image>();
        e->health = 40.0f;
    }
    // Places the named enemies (the rest are parked inactive) and launches a ball at `from`.
    void launch(const std::map<std::string, Vec3>& enemies, Vec3 from = {0, 0, 0},
                const std::vector<std::string>& inactive = {}) {
        for (const char* id : {"f1", "f2", "a1", "a2"}) {
            GameObject* o = tw.obj(id);
            auto it = enemies.find(id);
            o->set_active(it != enemies.end());
            if (it != enemies.end()) o->transform().set_position(it->second);
        }
        for (const auto& id : inactive) tw.obj(id)->set_active(false);
        tw.step();
        ball = tw->spawn(tw->loader().template_file("homing_fire"), from, identity_quat());
        tw.step();
    }
    fire_attack_health* fire() {
        return ball ? ball->get_component<fire_attack_health>() : nullptr;
    }
    std::string target() {
        GameObject* t = fire()->goTarget.get();
        return t ? t->id() : "-";
    }
    float bar(const std::string& id) { return tw.obj(id + "/bar")->get_component<Image>()->fill(); }
    int corpses() {
        int n = 0;
        for (GameObject* o : tw->objects()) n += o->name() == "corpse";
        return n;
    }
};

TEST(FireAttackHealth, PicksTheEnemyNearestThePlayerWithin200m) {
    struct Case {
        const char* what;
        std::map<std::string, Vec3> enemies;
        Vec3 from;
        std::vector<std::string> inactive;
        const char* target;
    };
    const Case cases[] = {
        {"a tie goes to \"enemy\" over \"enemy1\", whatever the scene order",
         {{"f1", {50, 0, 0}}, {"a2", {0, 0, 50}}},
         {},
         {},
         "a2"},
        {"a tie between two \"enemy\" objects goes to the one listed first",
         {{"a1", {0, 0, -50}}, {"a2", {0, 50, 0}}},
         {},
         {},
         "a1"},
        {"a nearer flyer beats a ground enemy",
         {{"a1", {100, 0, 0}}, {"f2", {0, 30, 0}}},
         {},
         {},
         "f2"},
        {"nearest to the player, not to the ball",
         {{"a1", {150, 0, 0}}, {"a2", {0, 0, -120}}},
         {148, 0, 0},
         {},
         "a2"},
        {"exactly 200 m still counts", {{"a1", {0, 0, 200}}}, {}, {}, "a1"},
        {"250 m never, however close the ball", {{"a1", {250, 0, 0}}}, {248, 0, 0}, {}, "-"},
        {"no enemies", {}, {}, {}, "-"},
        {"an enemy inactive at launch is no candidate",
         {{"a1", {10, 0, 0}}, {"a2", {0, 0, 90}}},
         {},
         {"a1"},
         "a2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena w;
        w.launch(c.enemies, c.from, c.inactive);
        EXPECT_EQ(w.target(), c.target);
        w.tw.step(5);
        EXPECT_EQ(w.target(), c.target);
    }
}

TEST(FireAttackHealth, TheCandidatesAreFixedAtLaunchAndAHeldTargetStays) {
    Arena w;
    w.launch({{"a1", {0, 0, 250}}, {"a2", {0, 0, 300}}}, {}, {"a2"});
    EXPECT_EQ(w.target(), "-");
    // Distances are measured every frame: a candidate that comes within range is taken.
    w.tw.obj("a1")->transform().set_position({0, 0, 180});
    w.tw.step();
    EXPECT_EQ(w.target(), "a1");
    // A nearer enemy does not take over; neither does one that appeared after launch.
    w.tw.obj("a2")->set_active(true);
    w.tw.obj("a2")->transform().set_position({0, 0, 5});
    w.tw.step(3);
    EXPECT_EQ(w.target(), "a1");
    EXPECT_EQ(w.fire()->finalarray.size(), 1u);
}

TEST(FireAttackHealth, PushesTowardItsTargetAndNotWithout) {
    struct Case {
        std::map<std::string, Vec3> enemies;
        bool pushed;
    };
    for (const Case& c : {Case{{{"a1", {60, 10, 0}}}, true}, Case{{{"a1", {260, 10, 0}}}, false}}) {
        Arena w;
        w.launch(c.enemies, {0, 10, 0});
        w.tw.step(10);
        const Vec3 v = w.ball->get_component<Rigidbody>()->velocity();
        if (c.pushed) {
            EXPECT_GT(v.x, 1.0f);
            EXPECT_NEAR(v.y, 0.0f, 1e-4f);
            EXPECT_NEAR(v.z, 0.0f, 1e-4f);
        } else {
            EXPECT_EQ(v, Vec3(0.0f));
        }
    }
}

TEST(FireAttackHealth, ATouchKillsTheHeldTargetNotTheOneTouched) {
    struct Case {
        const char* what;
        std::map<std::string, Vec3> enemies;
        const char* touched;
        const char* killed;  // "" for nothing at all
        bool log_line;
    };
    const Case cases[] = {
        {"chasing ground enemy A, touching ground enemy B",
         {{"a1", {0, 0, 30}}, {"a2", {0, 0, 60}}},
         "a2",
         "a1",
         true},
        {"chasing a flyer, touching a flyer",
         {{"f1", {0, 0, 30}}, {"f2", {0, 0, 60}}},
         "f2",
         "f1",
         false},
        {"chasing a flyer, touching a ground enemy",
         {{"f1", {0, 0, 20}}, {"a1", {0, 0, 60}}},
         "a1",
         "",
         false},
        {"chasing a ground enemy, touching a flyer",
         {{"a1", {0, 0, 20}}, {"f1", {0, 0, 60}}},
         "f1",
         "",
         false},
        {"no target held", {{"a1", {0, 0, 230}}, {"a2", {0, 0, 260}}}, "a2", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena w;
        w.launch(c.enemies, {0, 0, 10});
        w.ball->transform().set_position(w.tw.obj(c.touched)->transform().position());
        w.tw.step();
        const std::string killed = c.killed;
        for (const auto& [id, at] : c.enemies) {
            SCOPED_TRACE(id);
            EXPECT_EQ(w.tw.obj(id)->active_self(), id != killed);
            EXPECT_EQ(w.bar(id), id == killed ? 0.0f : 1.0f);
        }
        EXPECT_EQ(w.corpses(), killed.empty() ? 0 : 1);
        EXPECT_EQ(static_cast<bool>(w.ball), killed.empty());
        EXPECT_EQ(w.tw->log().contains("enemyyyyyy"), c.log_line);
        if (!killed.empty()) {
            // Only the bar: the health value that the win tests do not read stays.
            auto* e = w.tw.obj(killed)->get_component<Ai_Enemy>();
            if (e) {
                EXPECT_FLOAT_EQ(e->health, 40.0f);
            } else {
                EXPECT_FLOAT_EQ(w.tw.obj(killed)->get_component<floating_enemy>()->health, 40.0f);
            }
        }
    }
}

}  // namespace
}  // namespace sk::game
