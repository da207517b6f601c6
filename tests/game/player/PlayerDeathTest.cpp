// The death check and the death sequence: which drops of health kill, the corpse swap, the
// level-failed panel, the rewarded ad looked up by name, and that it all happens once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/creatures/DamageManager.h"
#include "platform/Types.h"
#include "platform/device/Device.h"
#include "tests/game/player/PlayerWorld.h"

namespace sk::game {
namespace {

using test::PlayerWorld;

// Gives the first root object of that name in the world's order, or null when there is none; the
// sequence test uses the null to show that no egg exists yet. Parented objects are passed over, so
// a child that shares the name cannot be taken for the spawned object.
GameObject* first_named(World& w, const std::string& name) {
    for (GameObject* o : w.objects())
        if (o->name() == name && !o->parent()) return o;
    return nullptr;
}

TEST(PlayerDeathCheck, WhichDropsFromThreePointsKill) {
    // The bar is health over maxhealth. With a maximum of 100, a health of 3 draws 0.03, just
    // above the 0.02 limit; with a maximum of 1 the bar stays full at 3 and at 1.5, which leaves
    // the health branch to decide alone.
    struct Case {
        float maxhealth;
        float damage;
        bool dies;
        const char* why;
    };
    const Case cases[] = {
        {100.0f, 4.0f, true, "3 -> -1: health at or below 0"},
        {100.0f, 1.5f, true, "3 -> 1.5: bar at or below 0.02"},
        {100.0f, 1.0f, true, "3 -> 2: 0.02f widened is below 0.02"},
        {100.0f, 0.99f, false, "3 -> 2.01: bar above 0.02"},
        {1.0f, 4.0f, true, "full bar, health -1: the health branch alone kills"},
        {1.0f, 3.0f, true, "full bar, health exactly 0"},
        {1.0f, 1.5f, false, "full bar, health 1.5: only the bar rule could kill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PlayerWorld w;
        w.player->maxhealth = c.maxhealth;
        w.set_health(3.0f);
        // This frame draws the bar from the stored 3 points, and the assert below shows that 3
        // points alone do not kill before the hit is dealt.
        w.tw.step();
        ASSERT_FALSE(w.dead());
        w.player->power(c.damage);
        EXPECT_FALSE(w.dead());  // the next frame's check decides
        w.tw.step();
        EXPECT_EQ(w.dead(), c.dies);
        EXPECT_EQ(Play_Screen::Number, c.dies ? 2 : 0);
    }
}

TEST(PlayerDeathSequence, SwapsInTheCorpseAndShowsTheFailedPanel) {
    PlayerWorld w(0.1);
    GameObject* body = w.tw.obj("player");
    w.tw.step();
    // The body is moved and the head turned away from the scene's pose, so a corpse left in its
    // template's own pose would fail the comparison below.
    body->transform().set_position({2.0f, 0.5f, -1.0f});
    w.tw.obj("player/body/head")->transform().rotate_local({0.0f, 35.0f, 0.0f});
    w.player->power(150.0f);
    w.tw.step();

    EXPECT_EQ(Play_Screen::Number, 2);
    EXPECT_EQ(device_of(w.tw.world()).vibrations(), 1u);
    // The living player is switched off, not destroyed, so its components can still be read here
    // and its transforms compared with the corpse's.
    EXPECT_FALSE(body->active_self());
    EXPECT_TRUE(body->get_component<Animator>()->get_bool("die"));
    EXPECT_FLOAT_EQ(w.player->health, 0.0f);
    EXPECT_FLOAT_EQ(w.stored_health(), -50.0f);  // the store keeps its value

    // An ObjRef rather than a raw pointer, because it turns false once the object is destroyed,
    // and the end of the test asks exactly that.
    ObjRef corpse = first_named(w.tw.world(), "corpse");
    ASSERT_TRUE(corpse);
    // Compares the roots first, then two levels of children. The living parts are found by scene
    // path, the corpse's by stepping down through find_child one level at a time.
    for (const char* part : {"", "body", "body/head"}) {
        SCOPED_TRACE(part);
        GameObject* living = *part ? w.tw.obj(std::string("player/") + part) : body;
        GameObject* dead = corpse.get();
        if (*part) dead = dead->find_child("body");
        if (std::string(part) == "body/head") dead = dead->find_child("head");
        ASSERT_NE(dead, nullptr);
        const Vec3 d = dead->transform().position() - living->transform().position();
        EXPECT_LT(glm::length(d), 1e-5f);
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(
            std::abs(glm::dot(dead->transform().rotation(), living->transform().rotation())), 1.0f,
            1e-5f);
    }

    // The two waits bracket the change: at 2.8 s the corpse is still there, and by 3.1 s it has
    // gone and the egg stands where the player died.
    w.tw.step_seconds(2.8);
    EXPECT_TRUE(corpse);
    EXPECT_EQ(first_named(w.tw.world(), "egg"), nullptr);
    w.tw.step_seconds(0.3);
    EXPECT_FALSE(corpse);
    GameObject* egg = first_named(w.tw.world(), "egg");
    ASSERT_NE(egg, nullptr);
    EXPECT_LT(glm::length(egg->transform().position() - Vec3{2.0f, 0.5f, -1.0f}), 1e-5f);
    EXPECT_EQ(device_of(w.tw.world()).vibrations(), 1u);
}

// Stands in for the ads manager, which the player only knows by name.
class FakeAds : public Component {
public:
    int shown = 0;
    void ShowRewardedInterstitialAd() { ++shown; }
    // Publishes the method under its string name, which is how a caller that doesn't know this
    // class can reach it.
    static void describe(TypeBuilder<FakeAds>& t) {
        t.op("ShowRewardedInterstitialAd", &FakeAds::ShowRewardedInterstitialAd);
    }
};

// Members are destroyed in reverse order, so the world goes before the prefs it was lent. The raw
// pointers below belong to that world and are valid no longer than it is.
struct PlayerAdTest : ::testing::Test {
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    std::unique_ptr<Prefs> prefs = Prefs::in_memory();
    std::unique_ptr<World> world;
    Player* player = nullptr;
    FakeAds* idle = nullptr;
    FakeAds* ads = nullptr;

    void SetUp() override {
        register_platform_types(*registry);
        registry->add<Player>("Player");
        registry->add<Play_Screen>("Play_Screen");
        registry->add<DamageManager>("DamageManager");
        // The fake is registered under the manager's type name, so a look-up by that name finds
        // it.
        registry->add<FakeAds>("Ads_Manager");
        // The screen number is static and outlives a world; without the reset, a death in an
        // earlier test would leave 2 here.
        Play_Screen::Number = 0;
        world = std::make_unique<World>(registry);
        world->lend(*prefs);
        install_platform_systems(*world);
        world->load_scene_now(world->loader().load_file(test::fixture("game/player.json")), -1);
        // Created before the active one and then switched off, so a look-up that ignored the
        // active state would reach this manager first and show the ad on it.
        GameObject* off = world->create_object("ads_off");
        idle = off->add_component<FakeAds>();
        off->set_active(false);
        ads = world->create_object("ads")->add_component<FakeAds>();
        player = world->components_of_type<Player>().front();
        world->frame(1.0 / 60.0);
    }
};

TEST_F(PlayerAdTest, DeathShowsTheRewardedAdOfTheFirstActiveAdsManager) {
    player->power(200.0f);
    world->frame(1.0 / 60.0);
    EXPECT_EQ(ads->shown, 1);
    EXPECT_EQ(idle->shown, 0);
}

TEST_F(PlayerAdTest, WithoutACorpseTheDeathSequenceStillRunsOnlyOnce) {
    // No templates: the swap leaves the player active, its frames go on with health below 0.
    player->get_component<DamageManager>()->deadbody.clear();
    player->power(200.0f);
    // Thirty frames with health below 0: a sequence started again by each frame's check would push
    // the ad count far above one.
    for (int i = 0; i < 30; ++i) world->frame(1.0 / 60.0);
    EXPECT_TRUE(player->game_object().active_self());
    EXPECT_EQ(ads->shown, 1);
    // The sequence test counts one vibration; here, where no corpse is swapped in, there is none,
    // though the panel and the ad still come.
    EXPECT_EQ(device_of(*world).vibrations(), 0u);
    EXPECT_EQ(Play_Screen::Number, 2);
    EXPECT_TRUE(player->ad);
}

}  // namespace
}  // namespace sk::game
