// The shop as the window shows it, from the shipped menu: a name and a line for every character
// on sale, which matches the button that picks it, and the price, owned and chosen states as
// the store and the menu have them, only while the character screen is up.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <string>

#include "client/ShopView.h"
#include "game/screens/Menu_Code.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace sk::client {

using game::Menu_Code;
namespace {

struct Shop : testing::Test {
    test::TestWorld tw{0.1};
    Menu_Code* menu = nullptr;

    void SetUp() override {
        tw.prefs().set_string("playerName", "Ada");
        tw.prefs().set_int("Screen_on", 1);
        tw.prefs().set_int("coins", 1200);
        tw.load(*scene_path_for_index(0));
        tw.step(60);  // past the launch bar's start: the main screen
        menu = tw.find<Menu_Code>();
        ASSERT_NE(menu, nullptr);
    }
    void click(const std::string& id) {
        GameObject* o = tw.obj(id);
        ASSERT_NE(o, nullptr) << id;
        ASSERT_TRUE(o->get_component<Button>()->click()) << id;
        tw.step();
    }
};

TEST_F(Shop, EveryCharacterHasANameALineAndItsOwnPickButton) {
    EXPECT_TRUE(shop_entries(*tw.operator->()).empty()) << "not on the character screen";
    Menu_Code::Number = 3;
    tw.step();
    const auto shop = shop_entries(*tw.operator->());
    ASSERT_EQ(shop.size(), menu->models.size()) << "one entry per model on show";
    for (const ShopEntry& e : shop) {
        SCOPED_TRACE(e.name);
        EXPECT_FALSE(e.name.empty());
        EXPECT_GT(e.about.size(), 30u) << "a line, not a word";
        ASSERT_NE(e.pick, nullptr);
        // The button says the name the card shows.
        EXPECT_EQ(e.pick->label, e.name);
        EXPECT_EQ(e.price, 500 * e.index);
        for (const ShopEntry& other : shop)
            if (other.index != e.index) {
                EXPECT_NE(other.name, e.name);
                EXPECT_NE(other.pick, e.pick);
            }
    }
}

TEST_F(Shop, StatesFollowTheStoreAndTheCharacterOnShow) {
    Menu_Code::Number = 3;
    tw.step();
    struct Step {
        const char* click;  // a button of the character screen, or null
        int on_show;
        const char* owned;   // per character, 1 owned
        const char* chosen;  // per character, 1 the one played
    };
    const Step steps[] = {
        {nullptr, 0, "10000", "10000"},
        {"character_screen/pick_2", 2, "10000", "10000"},
        {"character_screen/buy", 2, "10100", "10000"},
        {"character_screen/pick_3", 3, "10100", "10000"},
        {"character_screen/buy", 3, "10100", "10000"},  // 200 coins left: not enough
        {"character_screen/pick_2", 2, "10100", "10000"},
        {"character_screen/start", 2, "10100", "00100"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click ? s.click : "start");
        if (s.click) click(s.click);
        if (Menu_Code::Number != 3) {
            Menu_Code::Number = 3;  // start goes on to the loading bar; come back to look
            tw.step();
        }
        std::string owned, chosen;
        int on_show = -1;
        for (const ShopEntry& e : shop_entries(*tw.operator->())) {
            owned += e.owned ? '1' : '0';
            chosen += e.chosen ? '1' : '0';
            if (e.on_show) on_show = e.index;
        }
        EXPECT_EQ(owned, s.owned);
        EXPECT_EQ(chosen, s.chosen);
        EXPECT_EQ(on_show, s.on_show);
    }
}

}  // namespace
}  // namespace sk::client
#endif
