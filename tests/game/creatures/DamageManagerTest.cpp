// The corpse swap: a corpse in the living pose (children matched by name), one vibration, the
// character deactivated, the corpse gone and the egg there 3 s later; bad indices change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/creatures/DamageManager.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

std::vector<GameObject*> named(World& w, const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : w.objects())
        if (o->name() == name && !o->parent()) out.push_back(o);
    return out;
}

void expect_same_pose(GameObject* a, GameObject* b) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const Vec3 pa = a->transform().position(), pb = b->transform().position();
    EXPECT_NEAR(pa.x, pb.x, 1e-5f);
    EXPECT_NEAR(pa.y, pb.y, 1e-5f);
    EXPECT_NEAR(pa.z, pb.z, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(a->transform().rotation(), b->transform().rotation())), 1.0f,
                1e-5f)
        << a->name() << " vs " << b->name();
}

struct DamageManagerTest : ::testing::Test {
    test::TestWorld tw{0.1};
    GameObject* living = nullptr;
    DamageManager* dm = nullptr;
    void SetUp() override {
        tw.load(test::fixture("game/corpse.json"));
        living = tw.obj("living");
        dm = living->get_component<DamageManager>();
        tw.step();
    }
};

TEST_F(DamageManagerTest, DeadSwapsInACorpseInTheLivingPose) {
    living->transform().rotate_local({5.0f, 0.0f, 0.0f});  // a pose the template does not have
    tw.obj("living/spine")->transform().rotate_local({0.0f, 25.0f, 0.0f});
    dm->Dead(0);

    auto corpses = named(tw.world(), "corpse");
    ASSERT_EQ(corpses.size(), 1u);
    GameObject* corpse = corpses[0];
    EXPECT_EQ(device_of(tw.world()).vibrations(), 1u);
    EXPECT_FALSE(living->active_self());

    expect_same_pose(corpse, living);
    GameObject* spine = corpse->find_child("spine");
    expect_same_pose(spine, tw.obj("living/spine"));
    expect_same_pose(spine->find_child("neck"), tw.obj("living/spine/neck"));
    // Both corpse wings have a namesake; the first living "wing" is used for each.
    for (GameObject* ch : corpse->children())
        if (ch->name() == "wing") expect_same_pose(ch, tw.obj("living/wing_l"));
    // No namesake: the template's own pose under the moved root.
    const Vec3 claw = corpse->find_child("claw")->transform().local_position();
    EXPECT_FLOAT_EQ(claw.y, -0.25f);
    EXPECT_FLOAT_EQ(claw.z, 0.5f);
    // The living body's extra child has no counterpart to copy to.
    EXPECT_EQ(corpse->find_child("extra"), nullptr);
}

TEST_F(DamageManagerTest, CorpseGoesAndEggAppearsAtTheDeathSpotAfterThreeSeconds) {
    dm->Dead(0);
    ObjRef corpse = named(tw.world(), "corpse").at(0);
    // The egg comes where the (inactive) character is when the call runs.
    living->transform().set_position({7.0f, 1.0f, 7.0f});
    tw.step_seconds(2.9);
    EXPECT_TRUE(corpse);
    EXPECT_TRUE(named(tw.world(), "egg").empty());
    tw.step_seconds(0.2);
    EXPECT_FALSE(corpse);
    auto eggs = named(tw.world(), "egg");
    ASSERT_EQ(eggs.size(), 1u);
    expect_same_pose(eggs[0], living);
    tw.step_seconds(10.0);
    EXPECT_EQ(named(tw.world(), "egg").size(), 1u);  // never removed here
}

TEST_F(DamageManagerTest, EveryValidCallSwapsAgainEvenOnAnInactiveCharacter) {
    dm->Dead(0);
    dm->Dead(0);
    EXPECT_EQ(named(tw.world(), "corpse").size(), 2u);
    EXPECT_EQ(device_of(tw.world()).vibrations(), 2u);
    tw.step_seconds(3.1);
    EXPECT_EQ(named(tw.world(), "egg").size(), 2u);
}

TEST_F(DamageManagerTest, AnIndexOutsideTheTemplatesChangesNothing) {
    struct Case {
        const char* object;
        int index;
    };
    for (const Case c : {Case{"living", -1}, Case{"living", 1}, Case{"bodiless", 0}}) {
        SCOPED_TRACE(std::string(c.object) + " " + std::to_string(c.index));
        GameObject* o = tw.obj(c.object);
        const std::size_t objects = tw->object_count();
        o->get_component<DamageManager>()->Dead(c.index);
        tw.step_seconds(3.5);
        EXPECT_EQ(tw->object_count(), objects);
        EXPECT_EQ(device_of(tw.world()).vibrations(), 0u);
        EXPECT_TRUE(o->active_self());
    }
}

}  // namespace
}  // namespace sk::game
