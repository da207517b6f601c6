// Action-prompt zones: the buttons follow the contacts (pick and eat for "pick", drink for
// "water" only), and the follow handshake through Partner::is_player, end to end from the
// follow button's click.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/AppRegistry.h"
#include "game/creatures/Partner.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// One physics step per frame, so every frame is one contact report.
struct Zones {
    test::TestWorld tw{0.02};

    Zones() { tw.load(test::fixture("game/btn/zones.json")); }

    // Moves an object into the zone at the origin (or wherever) before the next step.
    void place(const std::string& id, float x, float z) {
        tw.obj(id)->transform().set_position({x, 0.0f, z});
        tw->system<PhysicsWorld>()->sync_transforms();
    }
    void into_zone(const std::string& id) { place(id, 0.0f, 0.0f); }
    void into_far_zone(const std::string& id) { place(id, 100.0f, 0.0f); }
    void away(const std::string& id) { place(id, -50.0f, -50.0f); }
    bool shown(const std::string& button) { return tw.obj("hud/" + button)->active_self(); }
    Partner* partner(const std::string& id) { return tw.obj(id)->get_component<Partner>(); }
};

TEST(BtnFollow, TheFollowButtonAttachesThePartnerAtTheNextStay) {
    Zones z;
    Partner* son = z.partner("son");
    z.into_zone("son");
    z.tw.step();  // enters: the follow button waits for a stay
    EXPECT_FALSE(z.shown("follow"));
    z.tw.step();
    ASSERT_TRUE(z.shown("follow"));

    ASSERT_TRUE(z.tw.obj("hud/follow")->get_component<Button>()->click());
    EXPECT_TRUE(Partner::is_player);
    EXPECT_FALSE(son->IsWith_Player);

    z.tw.step();
    EXPECT_TRUE(son->IsWith_Player);
    EXPECT_FALSE(Partner::is_player);
    EXPECT_FALSE(z.shown("follow"));
    z.tw.step(10);
    EXPECT_FALSE(z.shown("follow"));
}

TEST(BtnFollow, ARequestWithNoPartnerInAnyZoneWaitsForTheNextStay) {
    Zones z;
    Partner* son = z.partner("son");
    son->with_player();
    z.tw.step(20);
    EXPECT_TRUE(Partner::is_player);
    EXPECT_FALSE(son->IsWith_Player);

    // Any zone takes it; the button is shown and hidden again within the same step.
    z.into_far_zone("son");
    z.tw.step(2);
    EXPECT_TRUE(son->IsWith_Player);
    EXPECT_FALSE(Partner::is_player);
    EXPECT_FALSE(z.shown("follow"));
}

TEST(BtnFollow, APartnerThatFollowsNeverShowsTheButtonNorTakesTheRequest) {
    Zones z;
    z.partner("son")->with_player();
    z.into_zone("mate");
    for (int i = 0; i < 20; ++i) {
        z.tw.step();
        EXPECT_FALSE(z.shown("follow")) << "frame " << i;
    }
    EXPECT_TRUE(Partner::is_player);
    EXPECT_FALSE(z.partner("son")->IsWith_Player);
}

TEST(BtnFollow, LeavingHidesTheFollowButton) {
    Zones z;
    z.into_zone("son");
    z.tw.step(2);
    ASSERT_TRUE(z.shown("follow"));
    z.away("son");
    z.tw.step();
    EXPECT_FALSE(z.shown("follow"));
}

// What each kind of object shows while inside, and hides once it has left.
struct ItemCase {
    const char* name;
    const char* object;
    bool pick_and_eat;
    bool drink;
};

class BtnItemTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(BtnItemTest, ShowsTheButtonsForWhatIsInsideUntilItLeaves) {
    const ItemCase c = GetParam();
    Zones z;
    z.into_zone(c.object);
    z.tw.step();  // the enter shows them at once
    EXPECT_EQ(z.shown("pick"), c.pick_and_eat);
    EXPECT_EQ(z.shown("eat"), c.pick_and_eat);
    EXPECT_EQ(z.shown("drink"), c.drink);
    EXPECT_FALSE(z.shown("follow"));

    z.away(c.object);
    z.tw.step();
    EXPECT_FALSE(z.shown("pick"));
    EXPECT_FALSE(z.shown("eat"));
    EXPECT_FALSE(z.shown("drink"));
}

INSTANTIATE_TEST_SUITE_P(Tags, BtnItemTest,
                         ::testing::Values(ItemCase{"Food", "apple", true, false},
                                           ItemCase{"DrinkingPlace", "pond", false, true},
                                           ItemCase{"WaterSurfaceIsNotADrinkingPlace", "lake",
                                                    false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BtnItems, OneOfTwoFoodsLeavingLeavesTheButtonsShownByTheOthersStay) {
    Zones z;
    z.into_zone("apple");
    z.place("pear", 1.0f, 0.0f);
    z.tw.step(2);
    // In one step: the apple's leave hides them, then the pear's stay shows them again.
    z.away("apple");
    z.tw.step();
    EXPECT_TRUE(z.shown("pick"));
    EXPECT_TRUE(z.shown("eat"));
    z.away("pear");
    z.tw.step();
    EXPECT_FALSE(z.shown("pick"));
    EXPECT_FALSE(z.shown("eat"));
}

// The buttons belong to the scene's HUD, so an instance of the zone that leaves one out is refused.
class BtnLoadTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BtnLoadTest, AZoneWithoutOneOfItsButtonsIsRejectedWithOneLine) {
    const auto file = test::fixture("game/btn/zones.json");
    Json doc = Json::parse(std::ifstream(file));
    doc["objects"][1]["children"][0]["set"].erase(std::string("btn.") + GetParam());
    const auto registry = make_registry();
    SceneLoader loader(*registry);
    try {
        loader.load_json(doc, file.string());
        FAIL() << "accepted";
    } catch (const SceneError& e) {
        const std::string line = e.what();
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("btn needs its field '") + GetParam() + "'"),
                  std::string::npos)
            << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, BtnLoadTest,
                         ::testing::Values("drink_button", "pick", "eat", "Follow_Btn"));

}  // namespace
}  // namespace sk::game
