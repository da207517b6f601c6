// The main menu: the launch loading bar (496 frames) leads to the name screen on the first run
// and to the main screen afterwards; the name is stored; the shop charges 500 × index once;
// select ignores bad indices; the level choice reaches "levelload" and the play loading bar
// loads the game scene; the second banner follows the screens through the latch.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/BannerV2.h"
#include "game/screens/Menu_Code.h"
#include "platform/ads/AdNetworks.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// The launch bar gains 0.002 a frame in single precision and passes 0.99 (in double) here.
constexpr int kLoadingFrames = 496;

struct Menu {
    test::TestWorld tw;
    Menu_Code* menu = nullptr;

    // `prefs` is applied before the scene is made, as a stored progress would be.
    explicit Menu(const std::function<void(Prefs&)>& prefs = {}) {
        if (prefs) prefs(tw.prefs());
        tw.load(test::fixture("game/menu/menu.json"));
        menu = tw.obj("menu")->get_component<Menu_Code>();
    }
    bool active(const std::string& id) { return tw.obj(id)->active_self(); }
    // "-" for none, else the index of the one active screen, "many" for more than one.
    std::string shown_screen() {
        std::string out = "-";
        for (int i = 0; i < 6; ++i)
            if (active("screens/s" + std::to_string(i)))
                out = out == "-" ? std::to_string(i) : "many";
        return out;
    }
    std::string text(const std::string& id) { return tw.obj(id)->get_component<Text>()->text; }
    int coins() { return tw.prefs().get_int("coins"); }
    // Past the launch bar (on to screen 1 or 2).
    void load_through() { tw.step(kLoadingFrames); }
    // Shows character `index` (after the first frame built the models).
    void show_character(int index) {
        menu->select(index);
        tw.step();
    }
    std::string shop() {
        std::string s;
        for (const char* id : {"locked", "buy", "start", "pricebox"}) s += active(id) ? "1" : "0";
        return s;
    }
};

TEST(MenuCode, FirstStartShowsTheNameScreenOnceTheLaunchBarIsFull) {
    Menu m;
    m.tw.step(kLoadingFrames - 1);
    EXPECT_EQ(Menu_Code::Number, 0);
    EXPECT_EQ(m.shown_screen(), "0");
    EXPECT_LT(m.tw.obj("loading")->get_component<Image>()->fill(), 0.99f);
    m.tw.step();
    EXPECT_EQ(Menu_Code::Number, 1);
    EXPECT_EQ(m.shown_screen(), "1");
    // The name field starts empty whatever the scene typed into it.
    EXPECT_EQ(m.menu->inputField->text(), "");
    EXPECT_TRUE(m.active("ok"));
}

TEST(MenuCode, TheStoredFlagDecidesWhereTheLaunchBarLeads) {
    struct Case {
        int screen_on;  // -1: no key
        int number;
    };
    for (const Case c : {Case{-1, 1}, Case{0, 1}, Case{1, 2}, Case{7, 0}}) {
        SCOPED_TRACE(c.screen_on);
        Menu m([&](Prefs& p) {
            if (c.screen_on >= 0) p.set_int("Screen_on", c.screen_on);
        });
        // Set-up starts on the loading screen whatever an earlier scene left.
        Menu_Code::Number = 3;
        m.tw.step(kLoadingFrames + 50);
        EXPECT_EQ(Menu_Code::Number, c.number);
        EXPECT_EQ(m.shown_screen(), std::to_string(c.number));
    }
}

TEST(MenuCode, ConfirmingANameStoresItAndOpensTheMainScreen) {
    Menu m;
    m.load_through();
    m.menu->inputField->type("Ada");
    m.menu->SetUserName();
    EXPECT_EQ(m.tw.prefs().get_string("playerName"), "Ada");
    EXPECT_EQ(m.tw.prefs().get_int("Screen_on"), 1);
    EXPECT_EQ(Menu_Code::Number, 2);
    m.tw.step();
    EXPECT_EQ(m.shown_screen(), "2");
    EXPECT_EQ(m.text("name_label"), "Ada");

    // The next start skips the name screen and shows the stored name.
    Menu later([](Prefs& p) {
        p.set_string("playerName", "Ada");
        p.set_int("Screen_on", 1);
    });
    later.load_through();
    EXPECT_EQ(Menu_Code::Number, 2);
    EXPECT_EQ(later.text("name_label"), "Ada");
    EXPECT_EQ(later.menu->inputField->text(), "");
}

TEST(MenuCode, ANameCannotBeTypedPastFourteenCharacters) {
    Menu m;
    m.tw.step();
    InputField* field = m.menu->inputField.get();
    for (const char ch : std::string("Bartholomew-the-Great")) field->type(std::string(1, ch));
    EXPECT_EQ(field->text(), "Bartholomew-th");
    m.menu->SetUserName();
    EXPECT_EQ(m.tw.prefs().get_string("playerName"), "Bartholomew-th");
}

TEST(MenuCode, BuyingChargesFiveHundredTimesTheIndexOrShowsTheNoticeForASecond) {
    struct Case {
        int index;
        int coins;
        int left;
        bool bought;
    };
    for (const Case c : {Case{1, 500, 0, true}, Case{1, 499, 499, false}, Case{2, 1000, 0, true},
                         Case{2, 999, 999, false}, Case{2, 1600, 600, true}}) {
        SCOPED_TRACE(std::to_string(c.index) + " with " + std::to_string(c.coins));
        Menu m([&](Prefs& p) { p.set_int("coins", c.coins); });
        m.tw.step();
        m.show_character(c.index);
        EXPECT_EQ(m.text("buy_coins"), std::to_string(500 * c.index));
        EXPECT_EQ(m.shop(), "1101");
        m.menu->BuyUnicorn();
        EXPECT_EQ(m.coins(), c.left);
        EXPECT_EQ(m.tw.prefs().get_int("unlock" + std::to_string(c.index)), c.bought ? 1 : 0);
        EXPECT_EQ(m.active("nocoins"), !c.bought);
        m.tw.step();
        EXPECT_EQ(m.shop(), c.bought ? "0010" : "1101");
        EXPECT_EQ(m.text("menucoins"), std::to_string(c.left));
        EXPECT_EQ(m.text("player_coins"), std::to_string(c.left));
        if (!c.bought) {
            m.tw.step_seconds(0.9);
            EXPECT_TRUE(m.active("nocoins"));
            m.tw.step_seconds(0.1);
            EXPECT_FALSE(m.active("nocoins"));
        }
    }
}

TEST(MenuCode, AnOwnedCharacterIsNeverChargedTwice) {
    Menu m([](Prefs& p) { p.set_int("coins", 1700); });
    m.tw.step();
    m.show_character(1);
    // Two taps before the next frame hides the buy button.
    m.menu->BuyUnicorn();
    m.menu->BuyUnicorn();
    EXPECT_EQ(m.coins(), 1200);
    m.tw.step();
    m.menu->BuyUnicorn();
    EXPECT_EQ(m.coins(), 1200);
    EXPECT_FALSE(m.active("nocoins"));
}

TEST(MenuCode, ANegativeSceneIndexShowsNoModelAndBuysNothing) {
    Menu m([](Prefs& p) { p.set_int("coins", 100); });
    m.menu->selectionindex = -1;
    m.tw.step();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(m.active("menu/m" + std::to_string(i))) << i;
    m.menu->BuyUnicorn();
    m.tw.step();
    EXPECT_EQ(m.coins(), 100);
    EXPECT_FALSE(m.tw.prefs().has_key("unlock-1"));
}

TEST(MenuCode, CharacterZeroIsPlayableWithoutAKeyAndCostsNothing) {
    Menu m([](Prefs& p) { p.set_int("coins", 30); });
    m.tw.step();
    EXPECT_EQ(m.shop(), "0010");
    EXPECT_EQ(m.text("buy_coins"), "0");
    EXPECT_FALSE(m.tw.prefs().has_key("unlock0"));
    m.menu->BuyUnicorn();
    EXPECT_EQ(m.coins(), 30);
    EXPECT_EQ(m.tw.prefs().get_int("unlock0"), 1);
    m.tw.step();
    EXPECT_EQ(m.shop(), "0010");
}

TEST(MenuCode, SelectIgnoresTheCurrentANegativeAndAMissingIndex) {
    struct Case {
        int index;
        int shown;
    };
    for (const Case c :
         {Case{2, 2}, Case{1, 1}, Case{0, 0}, Case{-1, 0}, Case{3, 0}, Case{99, 0}}) {
        SCOPED_TRACE(c.index);
        Menu m;
        m.tw.step();
        // Set-up shows only the model at the scene's index.
        EXPECT_TRUE(m.active("menu/m0"));
        EXPECT_FALSE(m.active("menu/m1"));
        EXPECT_FALSE(m.active("menu/m2"));
        m.menu->select(c.index);
        EXPECT_EQ(m.menu->selectionindex, c.shown);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m.active("menu/m" + std::to_string(i)), i == c.shown) << i;
    }
}

TEST(MenuCode, ALevelChoiceIsStoredAndThePlayBarLoadsTheGameScene) {
    Menu m([](Prefs& p) { p.set_int("Screen_on", 1); });
    m.load_through();
    m.menu->Onclick_lvl_Selection(4);
    EXPECT_EQ(Menu_Code::lvl_number, 4);
    EXPECT_FALSE(m.tw.prefs().has_key("levelload"));
    m.menu->Lvl_Load();
    EXPECT_EQ(m.tw.prefs().get_int("levelload"), 4);
    EXPECT_EQ(Menu_Code::Number, 5);
    m.tw.step(kLoadingFrames);
    EXPECT_EQ(m.shown_screen(), "5");
    EXPECT_FALSE(m.tw->pending_scene_index().has_value());
    m.tw.step();
    EXPECT_EQ(m.tw->pending_scene_index(), 1);
    // The second banner goes off just before the game scene.
    EXPECT_FALSE(m.active("ads"));
}

TEST(MenuCode, TheChosenCharacterIsStoredAndOpensThePlayBar) {
    Menu m([](Prefs& p) { p.set_int("unlock2", 1); });
    m.tw.step();
    m.show_character(2);
    m.menu->Horse_Selection_next();
    EXPECT_EQ(m.tw.prefs().get_int("selectedunicorn"), 2);
    EXPECT_EQ(Menu_Code::Number, 5);
}

TEST(MenuCode, TheSecondBannerIsOffOnScreensTwoAndThreeAndOnElsewhere) {
    Menu m;
    AdNetworks* ads = m.tw->system<AdNetworks>();
    ASSERT_NE(ads, nullptr);
    auto* banner = m.tw.obj("ads")->get_component<BannerV2>();
    const auto created = [&] { return ads->counters().banners_created; };
    m.tw.step();
    const auto at_start = created();
    struct Step {
        int number;
        bool on;             // Adsmanager active, BannerV2 enabled
        std::uint64_t made;  // banners shown by the menu so far
        int on_screen;
    };
    // The latch starts false, so the loading screen switches nothing; 2 -> 3 and 4 -> 1 keep
    // the banner as it is. Each row runs a little over the banner's 1 s load.
    for (const Step s :
         {Step{0, true, 0, 0}, Step{2, false, 0, 0}, Step{3, false, 0, 0}, Step{4, true, 1, 1},
          Step{1, true, 1, 1}, Step{2, false, 1, 0}, Step{5, true, 2, 1}}) {
        SCOPED_TRACE(s.number);
        m.menu->Onclick_Selecttion(s.number);
        m.tw.step(70);
        EXPECT_EQ(m.active("ads"), s.on);
        EXPECT_EQ(banner->enabled(), s.on);
        EXPECT_EQ(created() - at_start, s.made);
        EXPECT_EQ(ads->banners_on_screen(), s.on_screen);
        EXPECT_EQ(m.menu->banner_Bool, !s.on);
    }
    // Screen 5 switches it off before the game scene loads, leaving the latch as it was: the
    // play bar filled on its 496th frame, the frame after asks for the game scene.
    m.tw.step(kLoadingFrames - 70);
    EXPECT_FALSE(m.tw->pending_scene_index().has_value());
    EXPECT_TRUE(m.active("ads"));
    m.tw.step();
    EXPECT_EQ(m.tw->pending_scene_index(), 1);
    EXPECT_FALSE(m.active("ads"));
    EXPECT_FALSE(banner->enabled());
    EXPECT_EQ(ads->banners_on_screen(), 0);
    EXPECT_FALSE(m.menu->banner_Bool);
    EXPECT_EQ(created() - at_start, 2u);
}

TEST(MenuCode, VolumesAreStoredEveryFrameAndOnlyTheSoundOneReachesTheClick) {
    Menu m;
    m.tw.step();
    EXPECT_EQ(m.tw.prefs().get_float("music"), 0.7f);
    EXPECT_EQ(m.tw.prefs().get_float("sound"), 0.4f);
    EXPECT_EQ(m.tw.obj("audio")->get_component<AudioSource>()->volume(), 0.4f);
    m.menu->Music_slider->set_value(0.1f);
    m.menu->Sound_slider->set_value(0.9f);
    m.tw.step();
    EXPECT_EQ(m.tw.prefs().get_float("music"), 0.1f);
    EXPECT_EQ(m.tw.obj("audio")->get_component<AudioSource>()->volume(), 0.9f);
}

TEST(MenuCode, GenderVideoRatingAndQuit) {
    Menu m([](Prefs& p) { p.set_int("coins", 10); });
    m.tw.step();
    m.menu->Female_On();
    EXPECT_EQ(m.menu->PP_Next, 1);
    EXPECT_FALSE(m.active("male"));
    EXPECT_TRUE(m.active("female"));
    m.menu->Male_On();
    EXPECT_TRUE(m.active("male"));
    EXPECT_FALSE(m.active("female"));

    m.menu->watchvideo();
    EXPECT_EQ(m.coins(), 60);

    // No page set anywhere: a notice, nothing opened; the scene's page, then the setting's.
    m.menu->Rate_us();
    EXPECT_TRUE(device_of(m.tw.world()).opened_urls().empty());
    EXPECT_EQ(m.tw->log().recent().back(), "no page set for Rate us");
    m.menu->store_page = "https://skykin.example/game";
    m.menu->Rate_us();
    m.tw.prefs().set_string("rate_page", "https://skykin.example/rate");
    m.menu->Rate_us();
    ASSERT_EQ(device_of(m.tw.world()).opened_urls().size(), 2u);
    EXPECT_EQ(device_of(m.tw.world()).opened_urls()[0], "https://skykin.example/game");
    EXPECT_EQ(device_of(m.tw.world()).opened_urls()[1], "https://skykin.example/rate");

    m.menu->QuitTheGame();
    EXPECT_TRUE(device_of(m.tw.world()).quit_requested());
    EXPECT_EQ(m.tw->log().recent().back(), "Game is exiting");
}

}  // namespace
}  // namespace sk::game
