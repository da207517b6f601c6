// Food dropped into the partner's mouth: held in the slot and frozen, +0.3 to the bar on every
// physics report, shrunk toward (0.001, 0.001, 1), swallowed only once it is 0.1 or less on all
// three axes; the slot stays empty after a food; Power afterwards redraws the bar from Health.
#include <gtest/gtest.h>

#include <string>

#include "game/creatures/Partner.h"
#include "game/creatures/Partner_food.h"
#include "platform/anim/Animator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// One physics step per frame, so every frame is one contact report.
struct Mouth {
    test::TestWorld tw{0.02};
    Partner* partner = nullptr;
    Partner_food* zone = nullptr;
    Animator* anim = nullptr;
    GameObject* slot = nullptr;

    Mouth() {
        tw.load(test::fixture("game/partner/mouth.json"));
        partner = tw.obj("son")->get_component<Partner>();
        zone = tw.obj("son/mouth")->get_component<Partner_food>();
        anim = tw.obj("son")->get_component<Animator>();
        slot = tw.obj("son/mouth/slot");
    }
    float fill() const { return partner->Phealthbar->fill(); }

    // Drops a food at the mouth's centre with the given local scale; it enters at the next step.
    GameObject* drop(const std::string& id, Vec3 scale) {
        GameObject* food = tw.obj(id);
        food->set_active(true);
        food->transform().set_local_scale(scale);
        food->transform().set_position(tw.obj("son/mouth")->transform().position());
        tw->system<PhysicsWorld>()->sync_transforms();
        return food;
    }
};

TEST(PartnerFood, TwoReportsRaiseTheFirstLevelsBarFromThreeTenthsPastNineTenths) {
    Mouth m;
    ASSERT_EQ(m.fill(), 0.3f);
    GameObject* food = m.drop("food", {0.3f, 0.3f, 0.1f});

    m.tw.step();  // enters: held, not yet fed
    EXPECT_TRUE(m.zone->eating);
    EXPECT_EQ(food->parent(), m.slot);
    EXPECT_EQ(food->transform().local_position(), Vec3(0.0f));
    EXPECT_EQ(food->get_component<Rigidbody>()->constraints(), Freeze::All);
    EXPECT_EQ(m.fill(), 0.3f);

    m.tw.step();
    EXPECT_EQ(m.fill(), 0.3f + 0.3f);
    EXPECT_TRUE(m.anim->get_bool("eat"));
    m.tw.step();
    EXPECT_EQ(m.fill(), 0.3f + 0.3f + 0.3f);
    // Slightly above 0.9 in single precision, so the level's double-precision test passes.
    EXPECT_GE(static_cast<double>(m.fill()), 0.9);
    // Still held where the mouth is, and shrinking toward the z target 1.
    EXPECT_EQ(food->parent(), m.slot);
    EXPECT_LT(food->transform().local_scale().x, 0.3f);
    EXPECT_GT(food->transform().local_scale().z, 0.1f);
}

// The food's local scale once held, and what the reports do with it.
struct ScaleCase {
    const char* name;
    Vec3 scale;
    int reports;
    bool swallowed;
};

class PartnerFoodScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PartnerFoodScaleTest, SwallowsOnlyAFoodAtOneTenthOrLessOnEveryAxis) {
    const ScaleCase c = GetParam();
    Mouth m;
    m.partner->Phealthbar->set_fill(0.1f);  // alive: 0.05 or less would be the corpse swap
    ObjRef food = m.drop("food", c.scale);
    m.tw.step(1 + c.reports);

    EXPECT_EQ(food.is_gone(), c.swallowed);
    EXPECT_EQ(m.zone->eating, !c.swallowed);
    EXPECT_EQ(m.zone->slot_partner.get(), c.swallowed ? nullptr : m.slot);
    EXPECT_EQ(m.anim->get_bool("eat"), !c.swallowed);
    // One report's worth for a food swallowed at once; a food that stays feeds every report.
    EXPECT_EQ(m.fill(), c.swallowed ? 0.1f + 0.3f : 1.0f);
    if (!c.swallowed) {
        EXPECT_EQ(food->parent(), m.slot);
        EXPECT_GT(food->transform().local_scale().z, c.scale.z);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, PartnerFoodScaleTest,
    ::testing::Values(ScaleCase{"AtOneTenthSwallowedAfterOneReport", {0.1f, 0.1f, 0.1f}, 1, true},
                      ScaleCase{"LongInZNeverFinishes", {0.05f, 0.05f, 0.11f}, 200, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartnerFood, AfterAFoodTheSlotStaysEmptyAndTheNextIsEatenWhereItLies) {
    Mouth m;
    m.drop("food", {0.1f, 0.1f, 0.1f});
    m.tw.step(2);
    ASSERT_FALSE(m.zone->slot_partner);

    GameObject* second = m.drop("second_food", {0.3f, 0.3f, 0.1f});
    m.tw.step();
    EXPECT_TRUE(m.zone->eating);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(second->get_component<Rigidbody>()->constraints(), Freeze::None);
    const float before = m.fill();
    m.tw.step();
    EXPECT_EQ(m.fill(), before + 0.3f);
    EXPECT_LT(second->transform().local_scale().x, 0.3f);
}

TEST(PartnerFood, PowerAfterFeedingRedrawsTheBarFromHealth) {
    Mouth m;
    m.drop("food", {0.3f, 0.3f, 0.1f});
    m.tw.step(3);
    ASSERT_GT(m.fill(), 0.8f);
    m.partner->Power(10.0f);
    EXPECT_EQ(m.partner->Health, 40.0f);
    EXPECT_EQ(m.fill(), 40.0f / 50.0f);
}

}  // namespace
}  // namespace sk::game
