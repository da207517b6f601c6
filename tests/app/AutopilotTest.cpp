// The autopilot on the shipped scenes, through the controls only: from a fresh store it names the
// player, starts the game from the character screen and plays the whole story; the same seed
// plays the same game.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "app/AppRegistry.h"
#include "app/Commands.h"
#include "app/HeadlessApp.h"
#include "app/autopilot/Autopilot.h"
#include "game/levels/Levels_script.h"
#include "game/player/Player.h"
#include "game/screens/Menu_Code.h"
#include "platform/prefs/Prefs.h"

namespace sk {

using game::Levels_script;
using game::Player;
namespace {

struct PlayedGame {
    int stage = -1;  // the first level's stage reached
    int scene = -1;
    Vec3 player{0.0f};
    std::string name;
    int screen_on = 0;
    double game_time = 0.0;
};

// Plays from the menu until the first level reaches `stage` or `seconds` of game time pass.
PlayedGame play(std::uint64_t seed, int stage, double seconds) {
    HeadlessApp app(make_registry(), {std::nullopt, seed, 1.0 / 60.0});
    World& world = app.world();
    world.load_scene(0);
    Autopilot bot(world, {});
    PlayedGame r;
    while (world.clock().time() < seconds) {
        bot.act();
        if (app.run_frames(1) != HeadlessApp::Stop::None) break;
        if (world.scene_index() == 1) {
            if (const auto* s = world.find_component<Levels_script>(); s && s->count >= stage)
                break;
        }
    }
    r.scene = world.scene_index();
    if (const auto* s = world.find_component<Levels_script>()) r.stage = s->count;
    if (const auto* p = world.find_component<Player>()) r.player = p->transform().position();
    r.name = app.prefs().get_string("playerName");
    r.screen_on = app.prefs().get_int("Screen_on");
    r.game_time = world.clock().time();
    return r;
}

TEST(Autopilot, NamesThePlayerStartsLevelOneAndLeadsTheSonHome) {
    const PlayedGame r = play(1, 2, 120.0);
    EXPECT_EQ(r.name, "Ada");
    EXPECT_EQ(r.screen_on, 1) << "the name screen was confirmed";
    EXPECT_EQ(r.scene, 1);
    EXPECT_GE(r.stage, 2) << "found the son (stage 1) and brought him home (stage 2) by t = "
                          << r.game_time;
}

TEST(Autopilot, TheSameSeedPlaysTheSameGame) {
    const PlayedGame a = play(7, 99, 30.0);
    const PlayedGame b = play(7, 99, 30.0);
    EXPECT_EQ(a.player, b.player);
    EXPECT_EQ(a.stage, b.stage);
    EXPECT_EQ(a.game_time, b.game_time);
}

// `skykin demo` on a fresh store: all ten levels, at least 700 coins, the story-complete line;
// a second run with the same seed prints the same story (everything but the wall-clock figures).
TEST(Autopilot, TheDemoPlaysTheWholeStoryAndTheSameSeedTellsItTheSameWay) {
    auto demo = [] {
        std::ostringstream out, err;
        DemoOptions o;
        o.seed = 3;
        const int status = demo_command(make_registry(), o, out, err);
        EXPECT_EQ(status, 0) << err.str();
        return out.str();
    };
    const std::string first = demo();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        first, m, std::regex(R"(demo: 10 levels won, (\d+) coins, \d+ deaths?, levelload 10, )")))
        << first;
    EXPECT_GE(std::stoi(m[1].str()), 700);
    EXPECT_NE(first.find("Level 10: "), std::string::npos) << first;
    EXPECT_NE(first.find("You have completed the story!"), std::string::npos) << first;

    const auto story = [](const std::string& s) {
        return s.substr(0, s.find(" s of game time in "));
    };
    EXPECT_EQ(story(demo()), story(first));
}

}  // namespace
}  // namespace sk
