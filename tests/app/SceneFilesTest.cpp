// The shipped scenes: each one loads and runs, and the game scene's world is laid out so that
// every level can be played (start points on the ground, enemies on the navigation surface and
// away from the start, a checkpoint course that counts each pad once).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/Partner.h"
#include "game/creatures/floating_enemy.h"
#include "game/levels/Levels_script.h"
#include "game/levels/check_points.h"
#include "game/player/Player.h"
#include "game/screens/Menu_Code.h"
#include "game/screens/Play_Screen.h"
#include "platform/core/Scene.h"
#include "platform/input/HoldButton.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk {

using game::Ai_Enemy;
using game::check_points;
using game::floating_enemy;
using game::Levels_script;
using game::Menu_Code;
using game::Partner;
using game::Play_Screen;
using game::Player;
namespace {

// Scene index 1 is the game scene. When the index has no path, an empty one is returned, so an
// empty optional is never dereferenced and the problem shows up at the load in the calling test.
std::filesystem::path game_scene() {
    const auto path = scene_path_for_index(1);
    return path ? *path : std::filesystem::path();
}

// Places the player (its feet) at `p` and lets physics catch up.
void put_player(test::TestWorld& tw, GameObject& player, Vec3 p, int frames = 20) {
    // Setting the position runs no game code. Whatever the new place sets off happens in the
    // frames stepped next, so the count has to be long enough for the effect a caller checks. The
    // default of 20 frames is a third of a second at 60 frames per second.
    player.transform().set_position(p);
    tw.step(frames);
}

// Tries the build indices 0 to 2 and gives each scene a world of its own, so nothing from one
// scene can help or harm the next.
TEST(SceneFiles, EveryShippedSceneLoadsAndRunsAFewHundredFrames) {
    int found = 0;
    for (int index = 0; index <= 2; ++index) {
        const auto path = scene_path_for_index(index);
        // An index without a path, or whose file is absent, is passed over and not failed. The
        // count checked at the end keeps the test from passing when nothing was found at all.
        if (!path || !std::filesystem::exists(*path)) continue;
        ++found;
        SCOPED_TRACE(path->string());
        test::TestWorld tw;
        ASSERT_NO_THROW(tw.load(*path));
        EXPECT_GT(tw->object_count(), 0u);
        tw.step(300);
        // Checked again after 300 frames, 5 s at 60 frames per second, because a scene could load
        // well and then empty itself while running.
        EXPECT_GT(tw->object_count(), 0u);
    }
    EXPECT_GE(found, 1) << "the game scene at least";
}

// No prefs are written before the load, which is what makes this a fresh game. The water bar is
// read after a single frame, before the drain can add up to more than the tolerance of 0.00001.
TEST(GameScene, AFreshGameStartsWithThePlayerAliveAndTheWaterBarFull) {
    test::TestWorld tw;
    tw.load(game_scene());
    tw.step();
    Player* player = tw.find<Player>();
    ASSERT_NE(player, nullptr);
    // One frame's drain below full, not the 0.8 a stale scene value would give.
    EXPECT_NEAR(player->waterbar->fill(), 1.0f, 1e-5f) << "no water level stored yet";
    // With the frame already run this makes 300, or 5 s at 60 frames per second.
    tw.step(299);
    EXPECT_FALSE(player->ad);
    EXPECT_GT(player->healthbar->fill(), 0.99f) << "nothing attacks at the first start point";
}

TEST(GameScene, TheChosenCharacterIsThePlayersMaterial) {
    for (int chosen = 0; chosen < 5; ++chosen) {
        SCOPED_TRACE("character " + std::to_string(chosen));
        test::TestWorld tw;
        // The choice has to be stored before the load. The material is read below without a frame
        // in between, so it must already be in place when the load returns.
        tw.prefs().set_int("selectedunicorn", chosen);
        tw.load(game_scene());
        const Material* m = tw.find<Player>()->get_component<Renderer>()->material();
        ASSERT_NE(m, nullptr);
        // Compares the object that owns the material, which identifies it exactly: choice 3 must
        // give the material that sits on "player_mat_3", not one that merely looks the same.
        EXPECT_EQ(&m->game_object(), tw.obj("player_mat_" + std::to_string(chosen)));
    }
}

// The counterpart of the fresh game: a stored level must win over both the full bar and the value
// in the scene. The pref is written before the load so that it is there when the bar is set up.
TEST(GameScene, AStoredWaterLevelIsWhereTheWaterBarStarts) {
    test::TestWorld tw;
    tw.prefs().set_float("watergain", 0.4f);
    tw.load(game_scene());
    tw.step();
    EXPECT_NEAR(tw.find<Player>()->waterbar->fill(), 0.4f, 1e-5f);
}

TEST(GameScene, TheMainCameraFollowsThePlayerFromBehind) {
    test::TestWorld tw;
    tw.load(game_scene());
    tw.step();
    Camera* cam = Camera::main(tw.world());
    ASSERT_NE(cam, nullptr);
    GameObject& player = tw.find<Player>()->game_object();
    // The move is about 22.4 m long, the root of 20² + 10², well over the 12 m allowed below. That
    // tells a camera that follows from one that stayed near the old place, and it has 3 frames to
    // catch up.
    put_player(tw, player, player.transform().position() + Vec3(20.0f, 0.0f, 10.0f), 3);
    const Vec3 eye = cam->game_object().transform().position();
    const Vec3 feet = player.transform().position();
    EXPECT_LT(distance(eye, feet), 12.0f);
    EXPECT_GT(eye.y, feet.y + 2.0f);
    // For unit vectors a dot product above 0.5 means an angle under 60 degrees, so the camera
    // looks roughly the way the player faces.
    EXPECT_GT(dot(cam->game_object().transform().forward(), player.transform().forward()), 0.5f);
}

// Every on-screen control of the in-game panel, by id path under "hud".
void collect_controls(GameObject& o, const std::string& path,
                      std::vector<std::pair<std::string, GameObject*>>& out) {
    // The conditions are joined with "or", so an object that carries more than one kind of control
    // is listed once and is never compared with itself.
    if (o.get_component<Button>() || o.get_component<HoldButton>() ||
        o.get_component<VirtualJoystick>())
        out.emplace_back(path, &o);
    // A parent is listed before its children, and siblings in the order of children(). The overlap
    // test relies on this: its exception for pick and drop expects "hud/pick" to come first.
    for (GameObject* c : o.children()) collect_controls(*c, path + "/" + c->name(), out);
}

TEST(GameScene, TheInGameControlsLieOnScreenWithoutOverlapAtSixteenNineAndFourThree) {
    test::TestWorld tw;
    tw.load(game_scene());
    std::vector<std::pair<std::string, GameObject*>> controls;
    collect_controls(*tw.obj("hud"), "hud", controls);
    // Guards against an empty pass: if the panel were renamed or its controls moved elsewhere, the
    // loops below would have little or nothing to check.
    ASSERT_GE(controls.size(), 15u);
    // The sizes are 16:9, 4:3 and a long 20:9 phone screen. Each rectangle is computed for the
    // size passed in, so one loaded scene serves all three.
    for (const Vec2 screen :
         {Vec2(1280.0f, 720.0f), Vec2(960.0f, 720.0f), Vec2(2400.0f, 1080.0f)}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ScreenRect a =
                controls[i].second->get_component<RectTransform>()->screen_rect(screen);
            EXPECT_TRUE(a.min.x >= 0.0f && a.min.y >= 0.0f && a.max.x <= screen.x &&
                        a.max.y <= screen.y)
                << controls[i].first << " is off the screen";
            // Starting at i + 1 compares each pair once. With 15 controls that is 105 pairs for a
            // screen size.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                // The drop button takes the pick button's place while something is carried.
                if (controls[i].first == "hud/pick" && controls[j].first == "hud/drop") continue;
                const ScreenRect b =
                    controls[j].second->get_component<RectTransform>()->screen_rect(screen);
                // Two rectangles are apart when a gap separates them on at least one axis. Because
                // of <=, controls that share an edge count as apart.
                const bool apart = a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y ||
                                   b.max.y <= a.min.y;
                EXPECT_TRUE(apart) << controls[i].first << " overlaps " << controls[j].first;
            }
        }
    }
}

// saved_level is the value of the "levelload" pref and counts from 0, while object names count
// from 1: saved level 6 starts at "Lvl_7_pos". The layout test needs flyers in their own list
// because it looks for another component on them; the fight test puts them under enemies, since
// fight() finds out the kind itself.
struct LevelLayout {
    int saved_level;
    std::vector<std::string> enemies;  // ground enemies the level script watches
    std::vector<std::string> flyers;
};

// Looks at placement alone, so one world with one frame run serves all ten levels. Ground enemies
// must also stand on the navigation surface, a check that flyers are spared.
TEST(GameScene, EveryLevelStartsOnTheGroundWithItsEnemiesOnTheNavigationSurfaceAndAway) {
    const std::vector<LevelLayout> levels = {
        {0, {}, {}},
        {1, {"hayena_1", "hayena2", "hayena3"}, {}},
        {2, {"hayena1_LEVL_3", "hayena2_LEVL_3"}, {}},
        {3, {}, {}},
        {4, {}, {}},
        {5, {"Armoured_men1", "Armoured_men2", "Armoured_men3"}, {}},
        {6, {}, {"Dragon", "Dragon2"}},
        {7, {"girrafe_1", "girrafe_2"}, {}},
        {8, {"Eagle_1", "Eagle_2"}, {}},
        {9, {"cheetah_1", "cheetah_2", "cheetah_3", "cheetah_4"}, {}},
    };
    test::TestWorld tw;
    tw.load(game_scene());
    tw.step();
    for (const LevelLayout& level : levels) {
        SCOPED_TRACE("saved level " + std::to_string(level.saved_level));
        GameObject* start = tw.obj("Lvl_" + std::to_string(level.saved_level + 1) + "_pos");
        ASSERT_NE(start, nullptr);
        // The level's start and the player's place are one marker, named twice by the script.
        const Levels_script* script = tw.find<Levels_script>();
        ASSERT_NE(script, nullptr);
        // The size is asserted before the list is indexed, so a list that is too short ends the
        // test here instead of being read past its end.
        ASSERT_GT(script->player_positions.size(), static_cast<std::size_t>(level.saved_level));
        EXPECT_EQ(script->player_positions[level.saved_level].get(), start);
        RaycastHit hit;
        // The ray starts 0.5 m above the marker and is 2 m long, so it finds ground down to 1.5 m
        // below it. The later check on hit.point narrows this to 5 cm, and the tag rules out
        // standing on some other object.
        const Vec3 at = start->transform().position();
        // From inside the player's capsule, which the ray skips, when the player stands there.
        ASSERT_TRUE(Physics::raycast(tw.world(), at + Vec3(0, 0.5f, 0), {0, -1, 0}, 2.0f, hit));
        EXPECT_TRUE(hit.game_object()->compare_tag("terrain"));
        EXPECT_NEAR(hit.point.y, at.y, 0.05f) << "the start point stands on the ground";
        for (const std::string& id : level.enemies) {
            SCOPED_TRACE(id);
            GameObject* e = tw.obj(id);
            ASSERT_NE(e, nullptr);
            ASSERT_NE(e->get_component<Ai_Enemy>(), nullptr);
            EXPECT_TRUE(e->get_component<NavAgent>()->on_surface());
            EXPECT_GT(distance(e->transform().position(), at), 12.0f)
                << "no fight at the start point";
            // Compared exactly: an untouched enemy starts with a completely full bar, with no
            // tolerance for a value slightly below it.
            EXPECT_EQ(e->get_component<Ai_Enemy>()->healthbar->fill(), 1.0f);
        }
        for (const std::string& id : level.flyers) {
            SCOPED_TRACE(id);
            GameObject* e = tw.obj(id);
            ASSERT_NE(e, nullptr);
            ASSERT_NE(e->get_component<floating_enemy>(), nullptr);
            EXPECT_GT(distance(e->transform().position(), at), 12.0f);
        }
    }
}

// Keeps the player 2 to 3.5 m from `enemy` (a little below a flyer), facing it, striking three
// times a second when `strikes`, until the enemy is down, the player is dead or `seconds` have
// passed.
bool fight(test::TestWorld& tw, Player& player, GameObject& enemy, bool strikes, double seconds) {
    GameObject& me = player.game_object();
    // The kind is read from the component, not passed in. An enemy without floating_enemy must
    // have Ai_Enemy, because its health bar is taken from there without a check.
    const bool flyer = enemy.get_component<floating_enemy>() != nullptr;
    const Image* bar = flyer ? enemy.get_component<floating_enemy>()->healthbar.get()
                             : enemy.get_component<Ai_Enemy>()->healthbar.get();
    // A flyer is met from 1 m beneath its own height. With 3 m to the side, the starting distance
    // is the root of 3² + 1², about 3.16 m, already within the 2 to 3.5 m band.
    const Vec3 below = flyer ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.0f);
    me.transform().set_position(enemy.transform().position() + Vec3(3.0f, 0.0f, 0.0f) - below);
    for (int f = 0; f < static_cast<int>(seconds * 60.0); ++f) {
        // For ground enemies the height difference is dropped, so uneven ground changes neither
        // the distance nor the level direction the player faces. For a flyer it counts, since the
        // player stands lower.
        Vec3 d = enemy.transform().position() - me.transform().position();
        if (!flyer) d.y = 0.0f;
        // The player is moved just when the gap leaves the band, and then put back 3 m away on the
        // same side. Inside the band the position is left alone, so blows and physics act as they
        // would in play.
        if (length(d) > 3.5f || length(d) < 2.0f)
            me.transform().set_position(enemy.transform().position() - normalize(d) * 3.0f - below);
        // The strike rays leave from the chest, 0.8 m above the feet.
        me.transform().look_along(flyer ? enemy.transform().position() - me.transform().position() -
                                              Vec3(0, 0.8f, 0)
                                        : d);
        // At 60 frames per second, a strike in frames 0, 20 and 40 makes three in each second. The
        // strike comes before the step, so that frame already deals with it.
        if (strikes && f % 20 == 0) player.Attack();
        tw.step();
        if (player.ad || !enemy.active_in_hierarchy()) break;
    }
    // A win needs both signs: the enemy switched off and its bar nearly empty, so an enemy that
    // vanished for another reason does not count. Running out of time gives false too. The bar is
    // read after the fight, which relies on a beaten enemy being deactivated and not destroyed.
    return !enemy.active_in_hierarchy() && static_cast<double>(bar->fill()) < 0.1;
}

// Plays each level that has a fight twice, in separate worlds, to hold the balance from both
// sides: enemies can be beaten by steady striking, and they are a real danger to a player who does
// nothing.
TEST(GameScene, EveryFightIsWonByAPlayerWhoStrikesAndLostByOneWhoStandsStill) {
    const std::vector<LevelLayout> levels = {
        {1, {"hayena_1", "hayena2", "hayena3"}, {}},
        {2, {"hayena1_LEVL_3", "hayena2_LEVL_3"}, {}},
        {5, {"Armoured_men1", "Armoured_men2", "Armoured_men3"}, {}},
        {6, {"Dragon", "Dragon2"}, {}},
        {7, {"girrafe_1", "girrafe_2"}, {}},
        {8, {"Eagle_1", "Eagle_2"}, {}},
        {9, {"cheetah_1", "cheetah_2", "cheetah_3", "cheetah_4"}, {}},
    };
    for (const LevelLayout& level : levels) {
        SCOPED_TRACE("saved level " + std::to_string(level.saved_level));
        {
            test::TestWorld tw;
            tw.prefs().set_int("levelload", level.saved_level);
            tw.load(game_scene());
            tw.step();
            Player& player = *tw.find<Player>();
            // One player meets the level's enemies one after another in the same world, so harm
            // taken from the first is carried into the next fight. Up to 30 s, or 1800 frames, are
            // allowed for each.
            for (const std::string& id : level.enemies) {
                SCOPED_TRACE(id);
                EXPECT_TRUE(fight(tw, player, *tw.obj(id), true, 30.0));
            }
            EXPECT_FALSE(player.ad) << "with no food eaten on the way";
            // One more frame gives the level script the chance to see that the last enemy is down
            // before the saved level is read.
            tw.step();
            EXPECT_EQ(tw.prefs().get_int("levelload"), level.saved_level + 1) << "the level is won";
            if (level.saved_level == 5) {
                EXPECT_EQ(tw.obj("Cage6"), nullptr) << "the queen is free";
            }
        }
        {
            test::TestWorld tw;
            tw.prefs().set_int("levelload", level.saved_level);
            tw.load(game_scene());
            tw.step();
            Player& player = *tw.find<Player>();
            // A single enemy has to be enough, so the first one is used alone. The time is doubled
            // to 60 s because the question here is whether the player outlasts it.
            EXPECT_FALSE(fight(tw, player, *tw.obj(level.enemies.front()), false, 60.0));
            EXPECT_TRUE(player.ad) << "a player who only stands there dies within a minute";
        }
    }
}

// Saved level 3 is the checkpoint course. The pads are visited in list order and the counter is
// compared after each one, so a pad that counts twice or not at all is named by the trace.
TEST(GameScene, EachCheckpointPadCountsOnceForThePlayer) {
    test::TestWorld tw;
    tw.prefs().set_int("levelload", 3);
    tw.load(game_scene());
    tw.step();
    auto* course = tw.find<check_points>();
    ASSERT_NE(course, nullptr);
    ASSERT_EQ(course->Check_Points.size(), 14u);
    GameObject* player = &tw.find<Player>()->game_object();
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE("pad " + std::to_string(i + 1));
        const Vec3 pad = course->Check_Points[static_cast<std::size_t>(i)]->transform().position();
        // In from the side, as a walk would bring it, then standing on the pad.
        put_player(tw, *player, pad + Vec3(6.0f, 0.0f, 0.0f));
        // The first move, 6 m to the side, takes the player off the previous pad, so this one is a
        // fresh arrival. Staying for 30 frames, half a second, would show a pad that counts again
        // while the player stands on it.
        put_player(tw, *player, pad + Vec3(1.0f, 0.0f, 0.5f), 30);
        EXPECT_EQ(course->Checkpoint_Counter, i + 1);
    }
    EXPECT_EQ(course->Checkpoint_Counter, 14);
    EXPECT_EQ(tw.prefs().get_int("levelload"), 4) << "the course is won";
    EXPECT_EQ(tw.prefs().get_int("coins"), 70);
}

// Uses a new world for each of the ten saved levels, because the level is stored before the load
// and decides which group becomes active.
TEST(GameScene, ALevelOpensOnItsObjectivePanelWithOnlyItsOwnGroupActive) {
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("saved level " + std::to_string(level));
        test::TestWorld tw;
        tw.prefs().set_int("levelload", level);
        tw.load(game_scene());
        tw.step();
        EXPECT_EQ(Play_Screen::Number, 3);
        EXPECT_TRUE(tw.obj("objective_panel")->active_self());
        EXPECT_FALSE(tw.obj("hud")->active_self());
        // Groups are named from 1 and saved levels from 0, so saved level 4 must have "level_5"
        // active and the other nine inactive.
        for (int group = 0; group < 10; ++group)
            EXPECT_EQ(tw.obj("level_" + std::to_string(group + 1))->active_self(), group == level);
        tw.step_seconds(0.3);
        const Vec3 start =
            tw.obj("Lvl_" + std::to_string(level + 1) + "_pos")->transform().position();
        Vec3 off = tw.find<Player>()->transform().position() - start;
        // The height is left out: the test is about standing at the right spot, and the player may
        // still be settling onto the ground after 0.3 s.
        off.y = 0.0f;
        EXPECT_LT(length(off), 0.5f) << "the player stands at the level's start point";
        EXPECT_NE(tw.obj("objective_text")->get_component<Text>()->text, "");
    }
}

// The ten levels are saved as 0 to 9, so a stored 10 means that the last one has been won. No
// level group may be active then, and the "next" button is hidden because nothing follows.
TEST(GameScene, AFinishedStorySaysSoOnTheObjectivePanelWhichStartsItAgain) {
    test::TestWorld tw;
    tw.prefs().set_int("levelload", 10);
    tw.load(game_scene());
    tw.step(2);
    EXPECT_EQ(Play_Screen::Number, 3);
    EXPECT_TRUE(tw.obj("gamecompletetext")->active_in_hierarchy());
    EXPECT_FALSE(tw.obj("clear_panel/next")->active_self());
    for (int group = 0; group < 10; ++group)
        EXPECT_FALSE(tw.obj("level_" + std::to_string(group + 1))->active_self());

    ASSERT_TRUE(tw.obj("restart_story_objective")->get_component<Button>()->click());
    EXPECT_EQ(tw.prefs().get_int("levelload"), 0);
    // The click stores the 0 at once, but the scene opens again during these frames. Objects are
    // looked up by name afterwards, since pointers taken before would belong to the scene that was
    // left.
    tw.step(2);
    EXPECT_EQ(Play_Screen::Number, 3) << "the game scene again, on the first level's objective";
    EXPECT_TRUE(tw.obj("level_1")->active_self());
    EXPECT_FALSE(tw.obj("gamecompletetext")->active_self());
}

// Goes through the level's three stages in order, in one world: the son is found, led home, then
// fed. The state after each stage is checked before the next begins, so a failure shows where the
// chain broke.
TEST(GameScene, TheFirstLevelIsWonByFindingTheSonLeadingHimHomeAndFeedingHim) {
    test::TestWorld tw;
    tw.load(game_scene());
    tw.step();
    EXPECT_EQ(tw.obj("objective_text")->get_component<Text>()->text,
              "Level 1: Find Your Son He Needs You");
    GameObject& player = tw.find<Player>()->game_object();
    GameObject* son = tw.obj("son");
    auto* partner = son->get_component<Partner>();
    EXPECT_FLOAT_EQ(partner->Phealthbar->fill(), 0.3f);
    // Keeps the task real: if the son stood near home at the start, finding him and bringing him
    // home would be one and the same step.
    EXPECT_GT(distance(son->transform().position(), tw.obj("home")->transform().position()), 30.0f);

    put_player(tw, player, son->transform().position() + Vec3(4.0f, 0.0f, 0.0f), 5);
    EXPECT_TRUE(partner->IsWith_Player) << "found: he follows";
    EXPECT_TRUE(tw.obj("Particle_lvl_1")->active_self());

    const Vec3 home = tw.obj("home")->transform().position();
    // The son is placed near home instead of walking more than 30 m. He and the player end up 3 m
    // on either side of it, 6 m apart, so both are close to home when the next frames run.
    son->transform().set_position(home + Vec3(3.0f, 0.0f, 0.0f));
    put_player(tw, player, home + Vec3(-3.0f, 0.0f, 0.0f), 5);
    EXPECT_FALSE(partner->IsWith_Player) << "home: he stays";
    EXPECT_TRUE(tw.obj("foodParticle_lvl_1")->active_self());

    // Food dropped into his mouth.
    GameObject* food = tw.obj("food_home_0");
    food->transform().set_position(tw.obj("levels/level_1/son/mouth")->transform().position());
    // Half a second for the food to be noticed at the mouth. Winning then moves the saved level on
    // to 1 and pays the coins.
    tw.step(30);
    EXPECT_EQ(tw.prefs().get_int("levelload"), 1);
    EXPECT_EQ(tw.prefs().get_int("coins"), 70);
}

TEST(GameScene, ACoinPaysTwentyOnceAndTheFifthLevelIsWonNearBothClanMembers) {
    test::TestWorld tw;
    tw.prefs().set_int("levelload", 4);
    tw.load(game_scene());
    tw.step();
    GameObject& player = tw.find<Player>()->game_object();
    // The player stays on the coin for 10 frames, long enough for it to pay again if it could. A
    // total of 20 and a coin that no longer exists show that it was paid once.
    put_player(tw, player, tw.obj("coin_0")->transform().position(), 10);
    EXPECT_EQ(tw.prefs().get_int("coins"), 20);
    EXPECT_EQ(tw.obj("coin_0"), nullptr);

    const Vec3 a = tw.obj("fly_clan1_level5")->transform().position();
    const Vec3 b = tw.obj("fly_clan2_level5")->transform().position();
    // The midpoint halves the gap: with less than 19 m between the two members, each is under 9.5
    // m away along the line that joins them. The height comes from the "Lvl_7_pos" marker instead
    // of the average of the two.
    Vec3 mid = (a + b) * 0.5f;
    mid.y = tw.obj("Lvl_7_pos")->transform().position().y;
    ASSERT_LT(distance(a, b), 19.0f) << "both within reach of one spot";
    put_player(tw, player, mid, 5);
    EXPECT_EQ(tw.prefs().get_int("levelload"), 5);
}

// Walks through the menu as a player would: the launch bar, the name screen, the level list, then
// the game scene. Each stage needs the one before it, so the order of clicks and frames matters.
TEST(MenuScene, AFirstRunAsksForANameAndAChosenLevelOpensTheGameScene) {
    const auto path = scene_path_for_index(0);
    if (!path || !std::filesystem::exists(*path)) GTEST_SKIP() << "no menu scene";
    test::TestWorld tw;
    // A save that has reached Level 5, with no name yet: an earlier level can be chosen.
    tw.prefs().set_int("levelload", 4);
    tw.load(*path);
    EXPECT_EQ(tw.obj("loading_bar")->get_component<Image>()->fill(), 0.0f);
    EXPECT_EQ(tw.obj("play_loading_bar")->get_component<Image>()->fill(), 0.0f);
    // 500 frames are a little over 8 s at 60 frames per second, the time given to the launch bar
    // to fill and the menu to move on.
    tw.step(500);
    EXPECT_EQ(Menu_Code::Number, 1) << "the launch bar is full: the name screen of a first run";
    auto* name = tw.obj("name_input")->get_component<InputField>();
    // The text has 22 characters and the field keeps 14, so "Skywalker of the North" is cut to
    // "Skywalker of t", which is also what ends up in the prefs.
    name->set_text("Skywalker of the North");
    EXPECT_EQ(name->text().size(), 14u);
    ASSERT_TRUE(tw.obj("ok_button")->get_component<Button>()->click());
    tw.step();
    EXPECT_EQ(Menu_Code::Number, 2);
    EXPECT_EQ(tw.prefs().get_string("playerName"), "Skywalker of t");

    ASSERT_TRUE(tw.obj("play_button")->get_component<Button>()->click());
    tw.step();
    // The buttons count from 1 and the save from 0: with 4 saved, "level_5" is the furthest one
    // reached and "level_6" must refuse the click. The pref is read afterwards to show that the
    // refused click changed nothing.
    EXPECT_FALSE(tw.obj("level_6")->get_component<Button>()->click()) << "not reached yet";
    EXPECT_EQ(tw.prefs().get_int("levelload"), 4);
    // An earlier level is accepted, and the button's number less one is stored: "level_3" saves 2.
    ASSERT_TRUE(tw.obj("level_3")->get_component<Button>()->click());
    EXPECT_EQ(tw.prefs().get_int("levelload"), 2);
    tw.step(520);
    ASSERT_NE(tw.find<Player>(), nullptr) << "the play bar filled and the game scene opened";
    tw.step();
    EXPECT_EQ(Play_Screen::Number, 3);
    // The same id now names something else. In the menu "level_3" was a button, while here it is
    // the level's group in the game scene, so the choice made in the menu has carried over.
    EXPECT_TRUE(tw.obj("level_3")->active_self());
}

}  // namespace
}  // namespace sk
