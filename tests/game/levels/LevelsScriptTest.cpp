// The level script: set-up by saved level (start marker, objective panel, the story-complete
// state), the second start markers 0.1 s later, the first level's four stages, the nine other win
// conditions with their payment, their once-only firing and the clear delay, the threshold edges
// (double-precision bars, single-precision 0.5 and distances), the exact-14 checkpoint count, the
// level-6 allies following, and the restart from a complete story.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppRegistry.h"
#include "game/levels/StoryWorld.h"
#include "game/levels/check_points.h"
#include "game/player/Player.h"
#include "platform/core/Scene.h"

namespace sk::game {
namespace {

using test::above;
using test::below;
using test::StoryWorld;

Vec3 pos(StoryWorld& w, const std::string& id) { return w.tw.obj(id)->transform().position(); }

void expect_at(StoryWorld& w, const std::string& id, Vec3 expected) {
    const Vec3 p = pos(w, id);
    EXPECT_FLOAT_EQ(p.x, expected.x);
    EXPECT_FLOAT_EQ(p.y, expected.y);
    EXPECT_FLOAT_EQ(p.z, expected.z);
}

TEST(LevelsScriptSetUp, PlacesThePlayerAndAsksForTheObjectivePanel) {
    struct Case {
        int level;
        Vec3 start;  // after the first frame
        Vec3 later;  // after player_pos_func
        int panel;   // after the first frame
        bool bar_text;
        bool next;
        bool complete;
    };
    const Vec3 stored{7.0f, 8.0f, 9.0f};
    const Case cases[] = {
        {0, {100, 0, 0}, {0, 5, 0}, 3, false, true, false},
        {1, {200, 0, 0}, {0, 5, 100}, 3, false, true, false},
        {2, {300, 0, 0}, {0, 5, 200}, 3, false, true, false},
        {3, {400, 0, 0}, {400, 0, 0}, 3, true, true, false},
        {9, {1000, 0, 0}, {1000, 0, 0}, 3, false, true, false},
        // The screen asks for the objective panel itself whenever the saved level is not 0.
        {10, {1000, 0, 0}, {1000, 0, 0}, 3, false, false, true},
        // Out of range: only the player's own start-up moves it (to the stored position).
        {11, stored, stored, 3, false, true, false},
        {-1, {0, 0, 0}, {0, 0, 0}, 3, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("saved level " + std::to_string(c.level));
        StoryWorld w(c.level);
        w.tw.prefs().set_float("plr_x", stored.x);
        w.tw.prefs().set_float("plr_y", stored.y);
        w.tw.prefs().set_float("plr_z", stored.z);
        w.tw.step();
        expect_at(w, "player", c.start);
        EXPECT_EQ(Play_Screen::Number, c.panel);
        EXPECT_EQ(w.tw.obj("bar_text")->active_self(), c.bar_text);
        EXPECT_EQ(w.tw.obj("next")->active_self(), c.next);
        EXPECT_EQ(w.tw.obj("game_complete")->active_self(), c.complete);
        EXPECT_EQ(w.script->count, 0);
        w.tw.step_seconds(0.05);
        expect_at(w, "player", c.start);
        w.tw.step_seconds(0.1);
        expect_at(w, "player", c.later);
    }
}

// Runs after the level script's set-up and before anyone's first frame step.
struct SetUpProbe : Component {
    float health_bar = -1.0f;
    float son_bar = -1.0f;
    void start() override {
        health_bar = world().find_component<Player>()->healthbar->fill();
        son_bar = world().find_by_id("son/bar")->get_component<Image>()->fill();
    }
};

TEST(LevelsScriptSetUp, TheFirstLevelStartsWithTheObjectiveAndLowBars) {
    StoryWorld w(0);
    // Made after the scene's objects, so its set-up comes last.
    auto* probe = w.tw->create_object("probe")->add_component<SetUpProbe>();
    w.tw.step();
    EXPECT_EQ(w.text("objective"), "Level 1: Find Your Son He Needs You");
    EXPECT_FLOAT_EQ(probe->son_bar, 0.3f);
    EXPECT_FLOAT_EQ(w.son_bar()->fill(), 0.3f);
    // The player's own first step redraws the health bar from the stored full health.
    EXPECT_FLOAT_EQ(probe->health_bar, 0.8f);
    EXPECT_FLOAT_EQ(w.tw.obj("healthbar")->get_component<Image>()->fill(), 1.0f);
    EXPECT_EQ(Play_Screen::Number, 3);
}

TEST(LevelsScriptFirstLevel, FindLeadFeedAndFeedMore) {
    StoryWorld w(0);
    w.tw.prefs().set_int("coins", 5);
    // Past player_pos_func, which moves the player once.
    w.tw.step_seconds(0.2);
    GameObject* lead = w.tw.obj("lead_effect");
    GameObject* food = w.tw.obj("food_effect");

    // Just over 10 m from the son: nothing; exactly 10 m: found.
    w.place("player", {39.99f, 0, 0});
    w.tw.step();
    EXPECT_EQ(w.script->count, 0);
    EXPECT_NEAR(w.script->distance_level_1, 10.01f, 1e-4f);
    w.place("player", {40, 0, 0});
    w.tw.step();
    EXPECT_EQ(w.script->count, 1);
    EXPECT_TRUE(lead->active_self());
    EXPECT_TRUE(w.son()->IsWith_Player);
    EXPECT_EQ(w.thought(), "Now get him to Home");

    // Home is 50 m away; at exactly 10 m the son is home.
    w.place("son", {50, 0, 40});
    w.tw.step();
    EXPECT_EQ(w.script->count, 2);
    EXPECT_FLOAT_EQ(w.script->distance_level_1_, 10.0f);
    EXPECT_FALSE(lead->active_self());
    EXPECT_TRUE(food->active_self());
    EXPECT_FALSE(w.son()->IsWith_Player);
    EXPECT_EQ(w.thought(), "Home Reached.. Now Get Food For Him");

    // Feeding: 0.5 in single precision, 0.9 in double precision.
    struct Feed {
        float bar;
        int count;
    };
    for (const Feed f : {Feed{below(0.5f), 2}, Feed{0.5f, 3}, Feed{0.9f, 3}}) {
        SCOPED_TRACE(f.bar);
        w.son_bar()->set_fill(f.bar);
        w.tw.step();
        EXPECT_EQ(w.script->count, f.count);
    }
    EXPECT_EQ(w.thought(), "he's Hungry Give Him More Food");
    EXPECT_EQ(w.saved_level(), 0);
    EXPECT_EQ(w.coins(), 5);

    w.place("player", {12.5f, 3.0f, -7.0f});
    w.son_bar()->set_fill(above(0.9f));
    w.tw.step();
    EXPECT_EQ(w.script->count, 4);
    EXPECT_FALSE(food->active_self());
    EXPECT_EQ(w.saved_level(), 1);
    EXPECT_EQ(w.coins(), 75);
    EXPECT_FLOAT_EQ(w.tw.prefs().get_float("plr_x"), 12.5f);
    EXPECT_FLOAT_EQ(w.tw.prefs().get_float("plr_y"), 3.0f);
    EXPECT_FLOAT_EQ(w.tw.prefs().get_float("plr_z"), -7.0f);
    // Cleared after 0 s: in the same frame.
    EXPECT_EQ(Play_Screen::Number, 4);
    w.tw.step(30);
    EXPECT_EQ(w.coins(), 75);
    EXPECT_EQ(w.saved_level(), 1);
}

TEST(LevelsScriptFirstLevel, ASonAlreadyHomeIsFoundAndHomeInOneFrame) {
    StoryWorld w(0);
    w.place("son", {50, 0, 45});
    w.tw.step_seconds(0.2);
    EXPECT_EQ(w.script->count, 0);
    w.place("player", {50, 0, 38});
    w.tw.step();
    EXPECT_EQ(w.script->count, 2);
    EXPECT_FALSE(w.tw.obj("lead_effect")->active_self());
    EXPECT_TRUE(w.tw.obj("food_effect")->active_self());
    EXPECT_FALSE(w.son()->IsWith_Player);
    EXPECT_EQ(w.thought(), "Home Reached.. Now Get Food For Him");
}

// Every creature a level's win condition reads, with the threshold it must go below.
struct Level {
    int saved;
    std::vector<std::string> bars;
    float threshold;
    const char* thought;
    double clear_after;
};

const std::vector<Level>& story_levels() {
    static const std::vector<Level> levels = {
        {1, {"hayena_1", "hayena2", "hayena3"}, 0.1f, "", 0.0},
        {2, {"hayena1_LEVL_3", "hayena2_LEVL_3"}, 0.1f, "Revenge Taken", 4.0},
        {3, {}, 0.0f, "", 4.0},
        {4, {}, 0.0f, "Clan Found", 2.0},
        {5, {"Armoured_men1", "Armoured_men2", "Armoured_men3"}, 0.1f, "Queen Saved", 3.0},
        {6, {"Dragon", "Dragon2"}, 0.1f, "", 3.0},
        {7, {"girrafe_1", "girrafe_2"}, 0.1f, "", 3.0},
        {8, {"Eagle_1", "Eagle_2"}, 0.1f, "", 3.0},
        {9, {"cheetah_1", "cheetah_2", "cheetah_3", "cheetah_4"}, 0.2f, "", 3.0},
    };
    return levels;
}

// Makes the level's condition hold except for its last part; `finish` completes it.
void nearly_win(StoryWorld& w, const Level& l) {
    for (std::size_t i = 0; i + 1 < l.bars.size(); ++i) w.bar_of(l.bars[i])->set_fill(0.0f);
    if (l.saved == 3) w.tw.find<check_points>()->Checkpoint_Counter = 13;
    if (l.saved == 4) {
        w.place("player", {500, 0, 0});
        w.place("clan5_1", {500, 0, 5});
        w.place("clan5_2", {500, 0, 10});  // exactly 10 m: not yet
    }
}
void finish(StoryWorld& w, const Level& l) {
    if (!l.bars.empty()) w.bar_of(l.bars.back())->set_fill(0.0f);
    if (l.saved == 3) w.tw.find<check_points>()->Checkpoint_Counter = 14;
    if (l.saved == 4) w.place("clan5_2", {500, 0, 9.99f});
}

TEST(LevelsScriptWins, EachLevelPaysAdvancesStoresAndClearsAfterItsDelay) {
    for (const Level& l : story_levels()) {
        SCOPED_TRACE("saved level " + std::to_string(l.saved));
        StoryWorld w(l.saved);
        w.tw.prefs().set_int("coins", 5);
        w.tw.step_seconds(0.2);
        nearly_win(w, l);
        w.tw.step(3);
        EXPECT_EQ(w.script->count, 0);
        EXPECT_EQ(w.coins(), 5);

        const Vec3 at = l.saved == 4 ? Vec3{500, 0, 0} : Vec3{12.5f, 3.0f, -7.0f};
        w.place("player", at);
        finish(w, l);
        w.tw.step();
        EXPECT_EQ(w.script->count, 1);
        EXPECT_EQ(w.coins(), 75);
        EXPECT_EQ(w.saved_level(), l.saved + 1);
        EXPECT_FLOAT_EQ(w.tw.prefs().get_float("plr_x"), at.x);
        EXPECT_FLOAT_EQ(w.tw.prefs().get_float("plr_y"), at.y);
        EXPECT_FLOAT_EQ(w.tw.prefs().get_float("plr_z"), at.z);
        EXPECT_EQ(w.thought(), l.thought);
        if (l.saved == 5) {
            w.tw.step();
            EXPECT_EQ(w.tw.obj("cage"), nullptr);
        }
        if (l.clear_after > 0.0) {
            EXPECT_EQ(Play_Screen::Number, 3);
            w.tw.step_seconds(l.clear_after - 0.1);
            EXPECT_EQ(Play_Screen::Number, 3);
            w.tw.step_seconds(0.15);
        }
        EXPECT_EQ(Play_Screen::Number, 4);

        // Once only: the next level's condition does not fire in this scene.
        for (const Level& other : story_levels()) {
            nearly_win(w, other);
            finish(w, other);
        }
        w.tw.step(10);
        EXPECT_EQ(w.coins(), 75);
        EXPECT_EQ(w.saved_level(), l.saved + 1);
    }
}

TEST(LevelsScriptWins, BarThresholdsCompareInDoublePrecision) {
    struct Case {
        int saved;
        float bar;
        bool wins;
    };
    const Case cases[] = {
        {1, 0.1f, false}, {1, below(0.1f), true}, {1, 0.15f, false},
        {6, 0.1f, false}, {6, below(0.1f), true}, {8, 0.1f, false},
        {9, 0.2f, false}, {9, below(0.2f), true}, {9, 0.15f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("saved level " + std::to_string(c.saved) + ", bar " + std::to_string(c.bar));
        StoryWorld w(c.saved);
        w.tw.step();
        for (const Level& l : story_levels())
            if (l.saved == c.saved)
                for (const std::string& b : l.bars) w.bar_of(b)->set_fill(c.bar);
        w.tw.step();
        EXPECT_EQ(w.saved_level(), c.wins ? c.saved + 1 : c.saved);
    }
}

TEST(LevelsScriptWins, TheCourseIsWonOnlyOnAFrameWithExactly14) {
    StoryWorld w(3);
    w.tw.step();
    auto* course = w.tw.find<check_points>();
    for (int n : {13, 15, 20}) {
        course->Checkpoint_Counter = n;
        w.tw.step();
        EXPECT_EQ(w.saved_level(), 3) << n;
    }
    course->Checkpoint_Counter = 14;
    w.tw.step();
    EXPECT_EQ(w.saved_level(), 4);
}

TEST(LevelsScriptWins, BarTextShowsOnlyDuringTheCourse) {
    StoryWorld w(3);
    w.tw.step();
    EXPECT_TRUE(w.tw.obj("bar_text")->active_self());
    w.tw.find<check_points>()->Checkpoint_Counter = 14;
    // Shown on the winning frame, whose check began on the course; gone from the next.
    w.tw.step();
    EXPECT_TRUE(w.tw.obj("bar_text")->active_self());
    w.tw.step();
    EXPECT_FALSE(w.tw.obj("bar_text")->active_self());
}

TEST(LevelsScriptWins, TheLevelSixAlliesFollowFromTheFrameLevelFiveIsWon) {
    StoryWorld w(4);
    auto* ally1 = w.tw.obj("ally1")->get_component<floating_clan>();
    auto* ally2 = w.tw.obj("ally2")->get_component<floating_clan>();
    w.tw.step(5);
    EXPECT_FALSE(ally1->IsWith_Player);
    w.place("player", {500, 0, 0});
    w.place("clan5_1", {500, 0, 9});
    w.place("clan5_2", {500, 0, -9});
    w.tw.step();
    EXPECT_EQ(w.saved_level(), 5);
    EXPECT_TRUE(ally1->IsWith_Player);
    EXPECT_TRUE(ally2->IsWith_Player);
    // Every frame of level 6, won or not.
    ally1->IsWith_Player = false;
    w.tw.step();
    EXPECT_TRUE(ally1->IsWith_Player);
}

TEST(LevelsScriptStoryComplete, NextStaysHiddenNoWinRunsAndLastLevelRestarts) {
    StoryWorld w(10);
    w.tw.step();
    w.tw.obj("next")->set_active(true);
    for (const Level& l : story_levels()) {
        nearly_win(w, l);
        finish(w, l);
    }
    w.tw.step();
    EXPECT_FALSE(w.tw.obj("next")->active_self());
    EXPECT_EQ(w.saved_level(), 10);
    EXPECT_EQ(w.coins(), 0);
    w.script->last_level();
    EXPECT_EQ(w.saved_level(), 0);

    // Anywhere else it does nothing.
    for (int level : {9, 11, -1}) {
        w.tw.prefs().set_int("levelload", level);
        w.script->last_level();
        EXPECT_EQ(w.saved_level(), level);
    }
}

TEST(LevelsScriptLoad, AMissingOrWrongReferenceIsRejectedAtLoad) {
    struct Case {
        const char* field;
        Json value;  // null: the field is left out
        const char* reason;
    };
    const Case cases[] = {
        {"play_Screen", nullptr, "play_Screen"},        {"cheetah_4", nullptr, "cheetah_4"},
        {"Lvl_10_pos", nullptr, "Lvl_10_pos"},          {"hayena_1", "home", "has no Ai_Enemy"},
        {"Dragon", "hayena2", "has no floating_enemy"},
    };
    const auto file = test::fixture("game/story/story.json");
    const auto registry = make_registry(test::hold_story_creatures);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Json doc = read_json_file(file);
        for (Json& obj : doc["objects"])
            if (obj["id"] == "script") {
                Json& script = obj["components"][0];
                if (c.value.is_null())
                    script.erase(c.field);
                else
                    script[c.field] = c.value;
            }
        SceneLoader loader(*registry);
        try {
            loader.load_json(doc, file.string());
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            const std::string line = e.what();
            EXPECT_EQ(line.rfind(file.string() + ":/objects/", 0), 0u) << line;
            EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace sk::game
