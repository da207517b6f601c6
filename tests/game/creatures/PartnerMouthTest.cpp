// Code that moves an object inside a contact hook moves its body too: food dropped into the son's
// mouth is taken into the mouth's slot by the enter hook (a dynamic body re-parented and placed),
// held there while he moves, and reported in every later step, so his bar fills.
#include <gtest/gtest.h>

#include "game/creatures/Partner.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// Counts fixed steps and the mouth's reports about the food.
class MouthProbe : public Component {
public:
    GameObject* food = nullptr;
    int steps = 0, enters = 0, stays = 0, exits = 0, entered_at = -1;
    void fixed_update() override { ++steps; }
    void on_trigger_enter(Collider& o) override {
        if (&o.game_object() != food) return;
        ++enters;
        entered_at = steps;
    }
    void on_trigger_stay(Collider& o) override {
        if (&o.game_object() == food) ++stays;
    }
    void on_trigger_exit(Collider& o) override {
        if (&o.game_object() == food) ++exits;
    }
};

void set_colliders(GameObject& o, bool on) {
    for (Collider* c : o.get_components<Collider>()) c->set_enabled(on);
}

struct Feeding {
    test::TestWorld tw;
    GameObject* son;
    GameObject* mouth;
    GameObject* slot;
    GameObject* food;
    GameObject* hand;
    Rigidbody* body;
    MouthProbe* probe;

    explicit Feeding(double frame_time) : tw{frame_time} {
        tw.load(test::fixture("game/partner/feeding.json"));
        son = tw.obj("son");
        mouth = tw.obj("son/mouth");
        slot = tw.obj("son/mouth/slot");
        food = tw.obj("food");
        hand = tw.obj("hand");
        body = food->get_component<Rigidbody>();
        probe = mouth->add_component<MouthProbe>();
        probe->food = food;
        tw.step();
    }
    float bar() { return son->get_component<Partner>()->Phealthbar->fill(); }
    // Frames until one holds a fixed step (60 frames a second have some without).
    void fixed_step() {
        const int before = probe->steps;
        while (probe->steps == before) tw.step();
    }

    // As the player carries an item: colliders off, in the hand, kinematic without gravity.
    void carry() {
        set_colliders(*food, false);
        food->set_parent(hand, true);
        food->transform().set_local_position(Vec3(0.0f));
        body->set_use_gravity(false);
        body->set_is_kinematic(true);
    }
    // As the player drops it.
    void drop() {
        food->set_parent(nullptr, true);
        set_colliders(*food, true);
        body->set_use_gravity(true);
        body->set_is_kinematic(false);
    }
    void expect_held(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(food->parent(), slot);
        const Vec3 at = slot->transform().position();
        EXPECT_LT(distance(food->transform().position(), at), 1e-4f);
        EXPECT_LT(distance(body->position(), at), 1e-4f) << "the body is where its object is";
        // Rays meet the food in the mouth, not where it was let go.
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(tw.world(), at + Vec3(0.0f, 0.0f, 2.0f),
                                     Vec3(0.0f, 0.0f, -1.0f), 5.0f, hit));
        EXPECT_EQ(hit.game_object(), food);
    }
};

TEST(HookMove, FoodDroppedAboveTheMouthIsHeldAtItsSlotAndReportedEveryStep) {
    struct Case {
        const char* name;
        double frame_time;
        float above;  // height of the hand over the mouth's centre at the drop
    };
    const Case cases[] = {
        {"overlapping when let go", 0.02, 0.25f},
        {"falls in", 0.02, 0.6f},
        {"falls in, 60 frames a second", 1.0 / 60.0, 0.6f},
        {"two fixed steps a frame", 0.04, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feeding f(c.frame_time);
        f.carry();
        f.tw.step(3);
        f.hand->transform().set_position(f.mouth->transform().position() +
                                         Vec3(0.0f, c.above, 0.0f));
        f.tw.step(3);
        ASSERT_EQ(f.probe->enters, 0) << "nothing meets a carried item";
        f.drop();
        for (int i = 0; i < 30 && f.probe->enters == 0; ++i) f.tw.step();
        ASSERT_EQ(f.probe->enters, 1);
        EXPECT_EQ(f.body->constraints(), Freeze::All);
        f.fixed_step();
        f.expect_held("after the enter");
        EXPECT_EQ(f.probe->stays, f.probe->steps - f.probe->entered_at);
        EXPECT_GE(f.bar(), 0.6f) << "a stay feeds";

        // He walks on (a kinematic body following its transform): the food goes with him.
        for (int i = 0; i < 30; ++i) {
            f.son->transform().set_position(f.son->transform().position() +
                                            Vec3(0.03f, 0.0f, 0.02f));
            f.fixed_step();
        }
        f.expect_held("after walking");
        EXPECT_EQ(f.probe->exits, 0);
        EXPECT_EQ(f.probe->stays, f.probe->steps - f.probe->entered_at)
            << "a stay in every later step";
        EXPECT_EQ(f.bar(), 1.0f);
    }
}

}  // namespace
}  // namespace sk::game
