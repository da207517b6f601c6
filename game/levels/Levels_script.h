#pragma once
// The story director of the game scene. All ten levels are played in the one game scene; the
// saved level ("levelload", 0..9, 10 once the story is complete) says which. Before the first
// frame it puts the player at the saved level's start marker and asks the in-game screen for the
// objective panel; every frame it tests the saved level's win condition on the enemies' and the
// son's bars, on distances or on the checkpoint count. A win pays 70 coins, advances the saved
// level, stores the player's position and asks the screen for the level-clear panel; the next
// level starts with the next load of the game scene, which reads the advanced saved level.
//
// The saved level is read afresh at every test, so a win seen early in a frame is already the
// next level for the tests that follow it in the same frame.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/present/StoryFacts.h"
#include "platform/ui/Text.h"

namespace sk::game {

class Ai_Enemy;
class Partner;
class Play_Screen;
class floating_clan;
class floating_enemy;

class Levels_script : public Component, public StoryFacts {
public:
    // The window's music while a level runs.
    StoryMood story_mood() const override { return StoryMood::Level; }

    // Start markers of levels 1 to 10 (saved level 0 to 9).
    ObjRef Lvl_1_pos;
    ObjRef Lvl_2_pos;
    ObjRef Lvl_3_pos;
    ObjRef Lvl_4_pos;
    ObjRef Lvl_5_pos;
    ObjRef Lvl_6_pos;
    ObjRef Lvl_7_pos;
    ObjRef Lvl_8_pos;
    ObjRef Lvl_9_pos;
    ObjRef Lvl_10_pos;
    // Second set of start markers by saved level, applied 0.1 s after set-up.
    std::vector<ObjRef> player_positions;
    // The player animal.
    ObjRef Player;
    Ref<Play_Screen> play_Screen;
    // Stage of the running level: first level 0 find, 1 lead home, 2 feed, 3 feed more, 4 won;
    // other levels 0 playing, 1 won.
    int count = 0;
    // The first level writes its objective here.
    Ref<Text> objective;
    ObjRef food_items;
    ObjRef fly_up_down;
    // The son; his bar is both his health and his hunger.
    Ref<Partner> Player_son;
    // Where the son must be led in the first level.
    ObjRef home;
    // Last measured distances in the first level, player to son and son to home, m.
    float distance_level_1 = 0.0f;
    float distance_level_1_ = 0.0f;
    // Shown while the son must be led home, and while he must be fed.
    ObjRef Particle_lvl_1;
    ObjRef foodParticle_lvl_1;
    ObjRef clan_men1;
    ObjRef clan_men2;
    Ref<Ai_Enemy> hayena_1;
    Ref<Ai_Enemy> hayena2;
    Ref<Ai_Enemy> hayena3;
    ObjRef last_point_level_2;
    Ref<Ai_Enemy> hayena1_LEVL_3;
    Ref<Ai_Enemy> hayena2_LEVL_3;
    // Shown only during the checkpoint course (saved level 3).
    ObjRef BAR_TEXT;
    // The two clan members to be found in level 5.
    ObjRef fly_clan1_level5;
    ObjRef fly_clan2_level5;
    Ref<Ai_Enemy> Armoured_men1;
    Ref<Ai_Enemy> Armoured_men2;
    Ref<Ai_Enemy> Armoured_men3;
    // Clan allies that follow the player through level 6.
    Ref<floating_clan> fly_clan1_level6;
    Ref<floating_clan> fly_clan2_level6;
    // Destroyed when level 6 is won.
    ObjRef Cage6;
    Ref<floating_enemy> Dragon;
    Ref<floating_enemy> Dragon2;
    Ref<Ai_Enemy> girrafe_1;
    Ref<Ai_Enemy> girrafe_2;
    Ref<Ai_Enemy> Eagle_1;
    Ref<Ai_Enemy> Eagle_2;
    Ref<Ai_Enemy> cheetah_1;
    Ref<Ai_Enemy> cheetah_2;
    Ref<Ai_Enemy> cheetah_3;
    Ref<Ai_Enemy> cheetah_4;
    // The level-clear panel's next button; hidden once the story is complete.
    ObjRef NEXT;
    ObjRef gamecompletetext;

    void start() override;
    void update() override;

    // Places the player at the saved level's entry of player_positions, if there is one.
    void player_pos_func();
    // Bound to a control: once the story is complete, start it again from the first level.
    void last_level();

    static void describe(TypeBuilder<Levels_script>& t);

private:
    int saved_level() const;
    // Puts the player on the marker; `turn`: facing the marker's way too.
    void move_player_to(const ObjRef& marker, bool turn);
    void store_player_position();
    // Coins, stage, saved level and position of a won level, in that order.
    void win_step();
    void first_level_check();
    // Levels 2 to 10, each test in saved-level order with the saved level read afresh.
    void story_level_check();
};

}  // namespace sk::game
