// The player's interactions: carrying by the scan rays, eating what touches the trigger contact,
// the fly controls over ground and water, checkpoint counting, the hit flash from enemy bumps and
// the partner follow toggle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/creatures/Partner.h"
#include "game/levels/check_points.h"
#include "game/player/Player.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// One frame is one physics step (0.02 s), so contact hooks can be counted in frames.
struct InteractWorld {
    test::TestWorld tw;
    Player* player = nullptr;

    // The step at the end gives the scene one frame, so a test starts with a player that has
    // already been through its first update.
    InteractWorld() : tw(0.02) {
        tw.load(test::fixture("game/player_interactions/world.json"));
        player = tw.find<Player>();
        tw.step();
    }
    GameObject* obj(const std::string& id) { return tw.obj(id); }
    // Teleports an object so that the next ray and the next physics step see it there.
    void place(const std::string& id, Vec3 p) {
        obj(id)->transform().set_position(p);
        tw->system<PhysicsWorld>()->sync_transforms();
    }
    bool shown(const std::string& id) { return obj(id)->active_self(); }
    // A fatal assert leaves just the function it stands in, so a failed click is reported but the
    // calling test runs on.
    void click(const std::string& id) { ASSERT_TRUE(obj(id)->get_component<Button>()->click()); }
    // Reads the stored value, not the copy the player keeps in its own health field.
    float health() { return tw.prefs().get_float("health"); }
    // Stores a health and lets a frame draw its bar.
    void set_health(float h) {
        tw.prefs().set_float("health", h);
        tw.step();
    }
    float flash_alpha() { return obj("hud/hit_flash")->get_component<Image>()->color().w; }
    // Effects already marked for destruction may still be listed by the world; they are left out
    // so that a count means live ones.
    std::size_t puffs() {
        std::size_t n = 0;
        for (GameObject* o : tw->objects())
            if (o->name() == "puff" && !o->is_destroying()) ++n;
        return n;
    }
};

// One flag per collider on the object itself. Comparing with a one-element list therefore also
// checks that there is exactly one collider; children are asked separately.
std::vector<bool> colliders_on(GameObject* o) {
    std::vector<bool> out;
    for (Collider* c : o->get_components<Collider>()) out.push_back(c->enabled());
    return out;
}

// --- carrying -------------------------------------------------------------------------------

TEST(PlayerCarry, OnlyTheFirstEmittersItemIsTakenAndItRidesTheSlotWithItsCollidersOff) {
    struct Case {
        const char* what;
        float a_x, a_z;  // item_a in front of the left (first) or the right emitter
        float b_x, b_z;
        const char* taken;
        const char* left;
    };
    // In the first case item_a is at 5 and item_b at 2, yet item_a is taken: the order of the
    // emitters decides, not the distance. The second case swaps the sides, so the result cannot
    // hang on the item's name.
    const Case cases[] = {
        {"first emitter's item farther", -0.3f, 5.0f, 0.3f, 2.0f, "item_a", "item_b"},
        {"first emitter's item nearer", 0.3f, 4.0f, -0.3f, 6.0f, "item_b", "item_a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InteractWorld w;
        w.place("item_a", {c.a_x, 0.6f, c.a_z});
        w.place("item_b", {c.b_x, 0.6f, c.b_z});
        // With both items in view but carry mode off, a frame of scanning must pick up nothing.
        w.tw.step();
        EXPECT_FALSE(w.player->object_picked) << "carry mode is off";

        GameObject* taken = w.obj(c.taken);
        const Quat turned = taken->transform().rotation();
        // The click just switches carry mode on; the item is taken by the scan in the next frame,
        // hence the step.
        w.click("hud/pick");
        w.tw.step();
        EXPECT_EQ(w.player->object_picked.get(), taken);
        EXPECT_EQ(taken->parent(), w.obj("player/slot"));
        // The item snaps to the slot's origin but keeps the world rotation it had before, which is
        // why that was saved ahead of the click.
        EXPECT_EQ(taken->transform().local_position(), Vec3(0.0f));
        EXPECT_NEAR(std::abs(glm::dot(taken->transform().rotation(), turned)), 1.0f, 1e-6f);
        auto* body = taken->get_component<Rigidbody>();
        // Kinematic and without gravity, the item follows the slot instead of being moved by the
        // physics.
        EXPECT_TRUE(body->is_kinematic());
        EXPECT_FALSE(body->use_gravity());
        EXPECT_EQ(colliders_on(taken), std::vector<bool>{false});
        EXPECT_EQ(w.obj(c.left)->parent(), nullptr);
        EXPECT_FALSE(w.obj(c.left)->get_component<Rigidbody>()->is_kinematic());
        // While something is carried, the drop button replaces both the pick and the eat button.
        EXPECT_FALSE(w.shown("hud/pick"));
        EXPECT_FALSE(w.shown("hud/eat"));
        EXPECT_TRUE(w.shown("hud/drop"));
    }
}

TEST(PlayerCarry, ActiveChildCollidersGoOffWithTheItemAndANearbyCarriedItemIsNotEaten) {
    InteractWorld w;
    w.place("item_a", {-0.3f, 0.6f, 3.0f});
    w.click("hud/pick");
    w.tw.step();
    ASSERT_EQ(w.player->object_picked.get(), w.obj("item_a"));
    // The knob is an active child and loses its collider along with the item. The inactive spare
    // keeps its enabled flag, so the sweep covers active children alone.
    EXPECT_EQ(colliders_on(w.obj("item_a/knob")), std::vector<bool>{false});
    EXPECT_EQ(colliders_on(w.obj("item_a/spare")), std::vector<bool>{true}) << "inactive child";

    // The slot lies inside the player's trigger sphere: with its colliders on it would be eaten.
    w.set_health(50.0f);
    // Called directly because the eat button is hidden while an item is carried.
    w.player->Eat_On();
    // Half a second of game time. Had the item been eaten, 25 steps at 0.4 points would have added
    // 10 health and shrunk it.
    w.tw.step(25);
    EXPECT_EQ(w.obj("item_a")->transform().local_scale(), Vec3(1.0f));
    EXPECT_FLOAT_EQ(w.health(), 50.0f);
}

TEST(PlayerCarry, DropWaitsForARayThatMeetsNothing) {
    struct Case {
        const char* what;
        bool wall_l, wall_r;
        bool dropped;
    };
    // The carried item sits in front of the left emitter: the right-wall case only drops if the
    // item's own colliders are really off.
    const Case cases[] = {
        {"wall before both rays", true, true, false},
        {"wall before the left ray only", true, false, true},
        {"wall before the right ray only", false, true, true},
        {"open view", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InteractWorld w;
        w.place("item_a", {-0.3f, 0.6f, 3.0f});
        w.click("hud/pick");
        w.tw.step();
        ASSERT_EQ(w.player->object_picked.get(), w.obj("item_a"));
        // The walls arrive after the pick-up; standing there earlier, they could have met the scan
        // rays that had to find the item.
        if (c.wall_l) w.place("wall_l", {-0.3f, 0.6f, 4.0f});
        if (c.wall_r) w.place("wall_r", {0.3f, 0.6f, 4.0f});
        const Vec3 held_at = w.obj("item_a")->transform().position();

        w.click("hud/drop");
        // An allowed drop must happen in the very next frame, while a blocked one must still be
        // held after ten.
        w.tw.step(c.dropped ? 1 : 10);
        GameObject* item = w.obj("item_a");
        // The parent link, the object_picked reference and the drop button have to change
        // together, whichever way the case goes.
        EXPECT_EQ(item->parent() == nullptr, c.dropped);
        EXPECT_EQ(!w.player->object_picked, c.dropped);
        EXPECT_EQ(w.shown("hud/drop"), !c.dropped);
        if (!c.dropped) {
            // Turning away from the wall lets it go at the next frame.
            w.place("wall_l", {-40.0f, 0.0f, 0.0f});
            // The right wall stays where it is; one ray that meets nothing is enough, so clearing
            // the left one releases the item.
            w.tw.step();
            ASSERT_EQ(item->parent(), nullptr);
        }
        // Released in the frame's update: no physics step has moved it yet.
        const Vec3 p = item->transform().position();
        EXPECT_NEAR(p.x, held_at.x, 1e-5f);
        EXPECT_NEAR(p.y, held_at.y, 1e-5f);
        EXPECT_NEAR(p.z, held_at.z, 1e-5f);
        EXPECT_FALSE(w.player->object_picked);
        // Dropping undoes what the pick-up changed: colliders on the item and its active child,
        // the kinematic flag and gravity. An item that missed one of these would hang in the air
        // or could not be picked again.
        EXPECT_EQ(colliders_on(item), std::vector<bool>{true});
        EXPECT_EQ(colliders_on(w.obj("item_a/knob")), std::vector<bool>{true});
        auto* body = item->get_component<Rigidbody>();
        EXPECT_FALSE(body->is_kinematic());
        EXPECT_TRUE(body->use_gravity());
        EXPECT_FALSE(w.shown("hud/drop"));
        EXPECT_TRUE(w.shown("hud/eat"));
    }
}

TEST(PlayerCarry, PickobjWithNoItemOnlyClearsTheCarriedItem) {
    InteractWorld w;
    // The reference is set by hand without attaching anything, so the item has no parent and its
    // collider is on. Passing an empty reference must clear the field and leave the item itself
    // alone.
    w.player->object_picked = ObjRef(w.obj("item_b"));
    w.player->pickobj(ObjRef());
    EXPECT_FALSE(w.player->object_picked);
    EXPECT_EQ(w.obj("item_b")->parent(), nullptr);
    EXPECT_EQ(colliders_on(w.obj("item_b")), std::vector<bool>{true});
}

// --- eating ---------------------------------------------------------------------------------

TEST(PlayerEat, EatingStopsAtTheNinetyPercentBarAndLeavesThePartlyEatenItem) {
    InteractWorld w;
    w.place("item_a", {0.0f, 1.0f, 1.0f});
    w.set_health(50.0f);
    w.click("hud/eat");
    EXPECT_TRUE(w.obj("player")->get_component<Animator>()->get_bool("eat"));
    int frames = 0;
    // The limit of 200 frames, 4 s of game time, turns a meal that doesn't end into a failed check
    // instead of a hang.
    while (w.player->eat && frames < 200) {
        w.tw.step();
        ++frames;
    }
    // 20 points a second from 50: the bar passes 0.9 after about 2 s.
    EXPECT_NEAR(frames * 0.02, 2.0, 0.05);
    EXPECT_GE(w.health(), 90.0f);
    // A step adds 0.4 points, so stopping promptly at the 0.9 bar cannot carry the health as far
    // as 91.
    EXPECT_LT(w.health(), 91.0f);
    GameObject* item = w.obj("item_a");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->compare_tag("pick"));
    const Vec3 s = item->transform().local_scale();
    // About a hundred steps bring the scale to roughly half, well above the 0.18 at which an item
    // is finished, so it must survive with its tag.
    EXPECT_GT(s.x, 0.4f);
    EXPECT_LT(s.x, 0.6f);
    const float stopped_at = w.health();
    // Another second in contact with eating off must change neither the scale nor the health.
    w.tw.step(50);
    EXPECT_EQ(item->transform().local_scale(), s);
    EXPECT_FLOAT_EQ(w.health(), stopped_at);
}

TEST(PlayerEat, AnItemIsFinishedOneStepAfterEveryAxisIsAtMostPointEighteen) {
    struct Case {
        const char* what;
        Vec3 scale;
        double min_s, max_s;  // game time of eating until the item is gone
    };
    // The limit includes 0.18 itself, so the first two items last a single 0.02 s step. The last
    // case has two axes below the limit but takes as long as a full-size item, because the largest
    // axis has to come down too.
    const Case cases[] = {
        {"0.15 on every axis", Vec3(0.15f), 0.02, 0.02},
        {"exactly 0.18", Vec3(0.18f), 0.02, 0.02},
        {"1 on every axis", Vec3(1.0f), 5.9, 6.2},
        {"small but one axis at 1", {0.15f, 0.15f, 1.0f}, 5.9, 6.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InteractWorld w;
        // A large maximum keeps the bar below 0.9 for the whole meal.
        w.player->maxhealth = 1000.0f;
        GameObject* item = w.obj("item_a");
        item->transform().set_local_scale(c.scale);
        w.place("item_a", {0.0f, 1.0f, 1.0f});
        w.set_health(50.0f);
        w.player->Eat_On();
        // The loop needs a handle that turns false when the item is destroyed; the raw pointer
        // would give no sign of it.
        const ObjRef handle(item);
        int frames = 0;
        while (handle && frames < 400) {
            w.tw.step();
            ++frames;
        }
        // The small slack absorbs rounding in the product of a frame count and 0.02.
        EXPECT_GE(frames * 0.02, c.min_s - 1e-6);
        EXPECT_LE(frames * 0.02, c.max_s + 1e-6);
        EXPECT_FALSE(w.player->eat);
        EXPECT_FALSE(w.obj("player")->get_component<Animator>()->get_bool("eat"));
        // Finishing an item hides the three food buttons together, unlike a drop, which brings the
        // eat button back.
        EXPECT_FALSE(w.shown("hud/eat"));
        EXPECT_FALSE(w.shown("hud/drop"));
        EXPECT_FALSE(w.shown("hud/pick"));
        // Each counted frame paid 0.4 points, the last one included: a meal of 300 frames ends at
        // 50 + 120 = 170, still a bar of just 0.17 against the raised maximum of 1000.
        EXPECT_NEAR(w.health(), 50.0f + 0.4f * static_cast<float>(frames), 0.01f);
    }
}

TEST(PlayerEat, AFullBarEatsNothingEvenWithEatOn) {
    struct Case {
        float health;
        bool eats;
    };
    // 95 is below a full bar: one step is eaten, then the frame's 0.9 rule ends the meal.
    for (const Case c : {Case{100.0f, false}, Case{95.0f, true}}) {
        SCOPED_TRACE(c.health);
        InteractWorld w;
        w.place("item_a", {0.0f, 1.0f, 1.0f});
        // This runs a frame with the item already in contact; nothing is eaten because eating is
        // still off.
        w.set_health(c.health);
        w.player->Eat_On();
        w.tw.step();
        // Both cases end with eating off after a single frame, the full bar without a bite and the
        // other after one step of 0.4 points, from 95 to 95.4.
        EXPECT_FALSE(w.player->eat);
        w.tw.step(30);
        EXPECT_EQ(w.obj("item_a")->transform().local_scale() == Vec3(1.0f), !c.eats);
        EXPECT_FLOAT_EQ(w.health(), c.health + (c.eats ? 0.4f : 0.0f));
        EXPECT_EQ(w.puffs(), c.eats ? 1u : 0u) << "one effect per eating step";
    }
}

TEST(PlayerEat, EveryItemTouchingThePlayerIsEatenAtOnce) {
    InteractWorld w;
    w.place("item_a", {-0.5f, 1.0f, 1.0f});
    w.place("item_b", {0.5f, 1.0f, 1.0f});
    w.set_health(50.0f);
    w.player->Eat_On();
    w.tw.step(10);
    // Two items over ten steps at 0.4 points each give 8 points, so the health reaches 58: the
    // gain is paid per item, not per frame.
    EXPECT_NEAR(w.health(), 50.0f + 10 * 2 * 0.4f, 1e-3f);
    const Vec3 a = w.obj("item_a")->transform().local_scale();
    EXPECT_LT(a.x, 0.95f);
    // Exact equality holds because both started at scale 1 and went through the same ten shrinking
    // steps.
    EXPECT_EQ(w.obj("item_b")->transform().local_scale(), a);
}

TEST(PlayerEat, EachStepLaunchesAnEffectFromTheEatPointThatLastsOnePointOneSeconds) {
    InteractWorld w;
    // Below the 0.18 limit the item lasts for one eating step, so exactly one effect can follow
    // and its timing can be measured alone.
    w.obj("item_a")->transform().set_local_scale(Vec3(0.15f));
    w.place("item_a", {0.0f, 1.0f, 1.0f});
    w.set_health(50.0f);
    w.player->Eat_On();
    w.tw.step();  // the one eating step of this item
    // Counted from the eating step, there is no effect at 13 frames (0.26 s) and one at 16 frames
    // (0.32 s), so the launch is delayed rather than immediate.
    w.tw.step(13);
    EXPECT_EQ(w.puffs(), 0u);
    w.tw.step(3);
    ASSERT_EQ(w.puffs(), 1u);
    GameObject* puff = nullptr;
    for (GameObject* o : w.tw->objects())
        if (o->name() == "puff") puff = o;
    const Transform& from = w.obj("player/eat_point")->transform();
    const Vec3 v = puff->get_component<Rigidbody>()->velocity(), fwd = from.forward();
    // The velocity equals the eat point's forward vector, so the effect leaves at one unit per
    // second.
    EXPECT_NEAR(v.x, fwd.x, 1e-5f);
    EXPECT_NEAR(v.y, fwd.y, 1e-5f);
    EXPECT_NEAR(v.z, fwd.z, 1e-5f);
    // Now 66 frames (1.32 s) after the eating step the effect is still there; eight frames later,
    // at 1.48 s, it is gone. That brackets its life of 1.1 s from the delayed launch.
    w.tw.step(50);
    EXPECT_EQ(w.puffs(), 1u);
    w.tw.step(8);
    EXPECT_EQ(w.puffs(), 0u);
}

// --- other contacts -------------------------------------------------------------------------

TEST(PlayerContacts, FlyControlsFollowGroundAndWaterByExactTag) {
    struct Case {
        const char* tag;
        bool fly_on_stay, up_down_on_stay;
    };
    // Tags are matched with their case: "Water" and "water" give different controls, and "Terrain"
    // does not count as ground. The two tags that don't match leave the controls just as they are
    // after contact ends.
    const Case cases[] = {
        {"terrain", true, false},
        {"Water", true, true},
        {"water", false, true},  // a drinking place, not a water surface
        {"Terrain", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        InteractWorld w;
        w.obj("zone")->set_tag(c.tag);
        // Placed just under the player's feet and held for a few steps, so the result is that of
        // staying in contact and not of the entry alone.
        w.place("zone", {0.0f, -0.4f, 0.0f});
        w.tw.step(3);
        EXPECT_EQ(w.shown("hud/fly"), c.fly_on_stay);
        EXPECT_EQ(w.shown("hud/up_down"), c.up_down_on_stay);
        // Once contact ends the fly button goes and the up and down controls return, whatever the
        // tag was.
        w.place("zone", {-60.0f, 0.0f, 0.0f});
        w.tw.step(2);
        EXPECT_FALSE(w.shown("hud/fly"));
        EXPECT_TRUE(w.shown("hud/up_down"));
    }
}

TEST(PlayerContacts, CheckpointsCountOncePerColliderPairOnEntering) {
    struct Case {
        const char* what;
        float gate_z;  // 1.2: the trigger sphere only; 0.3: the capsule too
        bool course;
        int after_entering;
    };
    // The player has two colliders and the entry hook runs for each pair. At 0.3 the gate meets
    // both, so one visit counts twice.
    const Case cases[] = {
        {"met by the trigger sphere", 1.2f, true, 1},
        {"met by the sphere and the capsule in one step", 0.3f, true, 2},
        {"no course in the scene", 1.2f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InteractWorld w;
        auto* course = w.obj("course")->get_component<check_points>();
        // The component is fetched before its object is switched off, so the counter can still be
        // read to show that it stayed at 0.
        if (!c.course) w.obj("course")->set_active(false);
        w.place("gate", {0.0f, 1.0f, c.gate_z});
        w.tw.step(10);
        EXPECT_EQ(course->Checkpoint_Counter, c.after_entering) << "staying adds nothing";
        // Moving the gate away ends the contact. The second visit adds the same amount again: two
        // in total for the sphere alone, four when the capsule is met as well.
        w.place("gate", {-70.0f, 0.0f, 0.0f});
        w.tw.step(2);
        w.place("gate", {0.0f, 1.0f, c.gate_z});
        w.tw.step(2);
        EXPECT_EQ(course->Checkpoint_Counter, 2 * c.after_entering) << "a new entry counts again";
    }
}

TEST(PlayerContacts, AnEnemyBumpFlashesTheScreenAndCostsNoHealth) {
    struct Case {
        const char* tag;
        bool flash;
    };
    for (const Case c : {Case{"enemy", true}, Case{"enemy1", true}, Case{"Enemy", false},
                         Case{"Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        InteractWorld w;
        w.obj("bumper")->set_tag(c.tag);
        w.place("bumper", {0.0f, 1.0f, 0.6f});
        w.tw.step();
        // Set to 0.8 in the contact, then faded once by the same frame's update.
        EXPECT_NEAR(w.flash_alpha(), c.flash ? 0.73f : 0.0f, 1e-5f);
        // Twenty more frames against the bumper must leave the stored health at 100; the bump
        // itself is purely visual.
        w.tw.step(20);
        EXPECT_FLOAT_EQ(w.health(), 100.0f);
    }
}

// --- partner --------------------------------------------------------------------------------

TEST(PlayerPartnerToggle, EachCallFlipsTheFlagAndUnfollowMatchesIt) {
    struct Case {
        const char* what;
        bool start;
        int calls;
        bool player_enabled;
        bool flag;
    };
    // The last row differs from the others: with the player disabled, one call leaves a true flag
    // true, while the unfollow button is still brought into line with it.
    const Case cases[] = {
        {"once from waiting", false, 1, true, true},
        {"twice from waiting", false, 2, true, false},
        {"once from following", true, 1, true, false},
        {"twice from following", true, 2, true, true},
        {"disabled player", true, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InteractWorld w;
        auto* son = w.obj("son")->get_component<Partner>();
        son->IsWith_Player = c.start;
        // The button starts opposite to the expected result, so a call that forgot to update it
        // would be caught.
        w.obj("hud/unfollow")->set_active(!c.flag);
        w.player->set_enabled(c.player_enabled);
        for (int i = 0; i < c.calls; ++i) w.player->Is_with_player();
        EXPECT_EQ(son->IsWith_Player, c.flag);
        EXPECT_EQ(w.shown("hud/unfollow"), c.flag);
    }
}

TEST(PlayerPartnerToggle, WithNoPartnerNothingHappens) {
    InteractWorld w;
    w.obj("son")->set_active(false);
    w.tw.step();  // the per-frame look-up finds no partner
    EXPECT_FALSE(w.player->Partner);
    // Shown beforehand, so that a call which touched the button despite having no partner would be
    // noticed.
    w.obj("hud/unfollow")->set_active(true);
    w.player->Is_with_player();
    EXPECT_FALSE(w.obj("son")->get_component<Partner>()->IsWith_Player);
    EXPECT_TRUE(w.shown("hud/unfollow"));
}

// --- the shipped game scene ---------------------------------------------------------------------

TEST(PlayerInteractionsInGameScene, ButtonsCarryTheFoodOffTheRockAndTheGroundShowsTheFlyControl) {
    test::TestWorld tw;
    const auto path = scene_path_for_index(1);
    ASSERT_TRUE(path);
    tw.load(*path);
    Player* player = tw.find<Player>();
    tw.step();
    // A level opens on its objective panel; its play button brings up the in-game controls.
    ASSERT_TRUE(tw.obj("objective_play")->get_component<Button>()->click());
    // A few physics steps are needed before the contact with the terrain has switched the fly
    // button on.
    tw.step(4);
    EXPECT_TRUE(tw.obj("hud/fly_button")->active_self()) << "standing on the terrain";
    EXPECT_FALSE(tw.obj("hud/up_down")->active_self());

    // Level 1 opens looking past the rock, towards the son; the player turns to the food on it,
    // straight ahead from the start, as one walking up to it would.
    GameObject* food = tw.obj("food_rock");
    ASSERT_NE(food, nullptr);
    Vec3 to_food = food->transform().position() - player->transform().position();
    // Dropping the height keeps the turn about the vertical axis, so the player faces the food
    // without tilting towards it.
    to_food.y = 0.0f;
    // Also guards the normalize below, which needs a vector that is not close to zero length.
    ASSERT_GT(length(to_food), 1.0f);
    ASSERT_LT(length(to_food), 6.0f) << "the rock lies by the start";
    player->transform().set_rotation(look_rotation(normalize(to_food)));
    // Lets the turned player go through two frames before the click, so that the scan starts from
    // the new direction.
    tw.step(2);

    ASSERT_TRUE(tw.obj("hud/pick")->get_component<Button>()->click());
    tw.step();
    EXPECT_EQ(player->object_picked.get(), food);
    // In this scene the slot hangs under the head, not directly under the player as in the small
    // test world.
    EXPECT_EQ(food->parent(), tw.obj("player/body/head/slot"));
    EXPECT_TRUE(tw.obj("hud/drop")->active_self());

    ASSERT_TRUE(tw.obj("hud/drop")->get_component<Button>()->click());
    tw.step();
    EXPECT_EQ(food->parent(), nullptr);
    // The released item starts on top of the rock's height, so a body left kinematic or without
    // gravity would still be up there after two seconds.
    tw.step_seconds(2.0);
    EXPECT_LT(food->transform().position().y, 0.5f) << "it falls to the ground";
}

}  // namespace
}  // namespace sk::game
