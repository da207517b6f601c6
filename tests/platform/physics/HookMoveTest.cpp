// Code that moves an object inside a contact hook moves its body too: an item dropped into a
// trigger (a mouth on a kinematic body) is taken into the trigger's slot by the enter hook (a
// dynamic body re-parented and placed), held there while the body carrying the trigger moves,
// and reported in every later step. The game's own case, the son's mouth, is in
// tests/game/creatures/PartnerMouthTest.cpp.
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// A kinematic carrier with a trigger mouth and its slot, an item as the game's food is built
// (scaled flat, a box collider) and a bare hand that carries it.
constexpr const char* kScene = R"({"settings": {"fixed_step": 0.02}, "objects": [
  {"id": "ground", "tag": "terrain", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
  {"id": "carrier", "position": [0, 0, 0],
   "components": [
     {"type": "Rigidbody", "mass": 20, "is_kinematic": true, "use_gravity": false, "constraints": ["FreezeRotation"]},
     {"type": "CapsuleCollider", "radius": 0.35, "height": 1.3, "axis": "z", "centre": [0, 0.5, 0]}],
   "children": [
     {"id": "bar", "position": [0, 1.4, 0], "components": [{"type": "Image", "fill": 0.3}]},
     {"id": "mouth", "position": [0, 0.6, 0.95],
      "components": [{"type": "SphereCollider", "radius": 0.4, "is_trigger": true}],
      "children": [{"id": "slot", "position": [0, 0, 0.1]}]}]},
  {"id": "item", "tag": "pick", "position": [5, 0.15, 5], "scale": [0.3, 0.3, 0.1],
   "components": [{"type": "Rigidbody", "mass": 0.5}, {"type": "BoxCollider", "size": [1.2, 1, 3]}]},
  {"id": "hand", "position": [3, 1.3, 3]}
]})";

// Takes the item into its slot on entering and counts fixed steps and the reports about it; a
// stay fills the bar a little.
class Mouth : public Component {
public:
    GameObject* item = nullptr;
    GameObject* slot = nullptr;
    Image* bar = nullptr;
    int steps = 0, enters = 0, stays = 0, exits = 0, entered_at = -1;
    void fixed_update() override { ++steps; }
    void on_trigger_enter(Collider& o) override {
        if (&o.game_object() != item) return;
        ++enters;
        entered_at = steps;
        item->set_parent(slot, true);
        item->transform().set_local_position(Vec3(0.0f));
        item->get_component<Rigidbody>()->set_constraints(Freeze::All);
    }
    void on_trigger_stay(Collider& o) override {
        if (&o.game_object() != item) return;
        ++stays;
        bar->set_fill(bar->fill() + 0.3f);
    }
    void on_trigger_exit(Collider& o) override {
        if (&o.game_object() == item) ++exits;
    }
};

void set_colliders(GameObject& o, bool on) {
    for (Collider* c : o.get_components<Collider>()) c->set_enabled(on);
}

struct Feeding {
    test::TestWorld tw;
    GameObject* carrier;
    GameObject* mouth;
    GameObject* slot;
    GameObject* item;
    GameObject* hand;
    Rigidbody* body;
    Mouth* probe;

    explicit Feeding(double frame_time) : tw{frame_time} {
        tw.load_json(kScene);
        carrier = tw.obj("carrier");
        mouth = tw.obj("carrier/mouth");
        slot = tw.obj("carrier/mouth/slot");
        item = tw.obj("item");
        hand = tw.obj("hand");
        body = item->get_component<Rigidbody>();
        probe = mouth->add_component<Mouth>();
        probe->item = item;
        probe->slot = slot;
        probe->bar = tw.obj("carrier/bar")->get_component<Image>();
        tw.step();
    }
    float bar() { return probe->bar->fill(); }
    // Frames until one holds a fixed step (60 frames a second have some without).
    void fixed_step() {
        const int before = probe->steps;
        while (probe->steps == before) tw.step();
    }

    // As the player carries an item: colliders off, in the hand, kinematic without gravity.
    void carry() {
        set_colliders(*item, false);
        item->set_parent(hand, true);
        item->transform().set_local_position(Vec3(0.0f));
        body->set_use_gravity(false);
        body->set_is_kinematic(true);
    }
    // As the player drops it.
    void drop() {
        item->set_parent(nullptr, true);
        set_colliders(*item, true);
        body->set_use_gravity(true);
        body->set_is_kinematic(false);
    }
    void expect_held(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(item->parent(), slot);
        const Vec3 at = slot->transform().position();
        EXPECT_LT(distance(item->transform().position(), at), 1e-4f);
        EXPECT_LT(distance(body->position(), at), 1e-4f) << "the body is where its object is";
        // Rays meet the item in the mouth, not where it was let go.
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(tw.world(), at + Vec3(0.0f, 0.0f, 2.0f),
                                     Vec3(0.0f, 0.0f, -1.0f), 5.0f, hit));
        EXPECT_EQ(hit.game_object(), item);
    }
};

TEST(HookMove, AnItemPlacedByAnEnterHookIsHeldAtItsSlotAndReportedEveryStep) {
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
        EXPECT_GE(f.bar(), 0.6f) << "a stay reports";

        // The carrier moves on (a kinematic body following its transform): the item goes too.
        for (int i = 0; i < 30; ++i) {
            f.carrier->transform().set_position(f.carrier->transform().position() +
                                                Vec3(0.03f, 0.0f, 0.02f));
            f.fixed_step();
        }
        f.expect_held("after moving");
        EXPECT_EQ(f.probe->exits, 0);
        EXPECT_EQ(f.probe->stays, f.probe->steps - f.probe->entered_at)
            << "a stay in every later step";
        EXPECT_EQ(f.bar(), 1.0f);
    }
}

}  // namespace
}  // namespace sk
