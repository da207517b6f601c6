/*
 * Runs the story from one stored number, the saved level, and one stage counter, count. Set-up
 * turns the saved level into a start marker, an opening panel and bar fills, and leaves a second
 * placement to a delayed call. After that, every frame runs the first level's staged errand if it
 * applies, then the tests for the later levels. In those tests the saved level picks the condition
 * and a stage of 0 lets it fire. A win changes both values, so it is not paid twice and the next
 * level stays shut until set-up runs again.
 */
#include "game/levels/Levels_script.h"

#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/Partner.h"
#include "game/creatures/floating_clan.h"
#include "game/creatures/floating_enemy.h"
#include "game/levels/check_points.h"
#include "game/player/Player.h"
#include "game/screens/Play_Screen.h"
#include "game/state/Keys.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"

namespace sk::game {

namespace {

// One past the last playable level, and also the bound that keeps start inside its array of ten
// markers. Change the two together.
constexpr int kStoryComplete = 10;
// Paid once per level, so a story played from saved level 0 to 10 brings 10 x 70 = 700 coins.
constexpr int kWinCoins = 70;
constexpr int kCourseLength = 14;

// A bar that is missing never counts as run down, so a half-wired level cannot be won by accident.
template <class Creature>
bool bar_below(const Ref<Creature>& creature, double threshold) {
    // The comparison is strict and made in double: a bar at exactly 0.1f widens to slightly more
    // than 0.1 and so is not yet below that threshold.
    const Creature* c = creature.get();
    if (c == nullptr) return false;
    const Image* bar = c->healthbar.get();
    return bar != nullptr && static_cast<double>(bar->fill()) < threshold;
}

// Follows both references without a test, so the caller must have checked them first.
float distance_between(const ObjRef& a, const ObjRef& b) {
    return distance(a->transform().position(), b->transform().position());
}

}  // namespace

int Levels_script::saved_level() const { return prefs_of(world()).get_int(keys::levelload); }

// If the player or the marker is missing, the player stays where it is. The delayed placement
// passes false for the turn, so the facing taken from the start marker survives it.
void Levels_script::move_player_to(const ObjRef& marker, bool turn) {
    GameObject* player = Player.get();
    GameObject* at = marker.get();
    if (player == nullptr || at == nullptr) return;
    player->transform().set_position(at->transform().position());
    // A level opens with the player looking the way its start marker looks (open ground).
    if (turn) player->transform().set_rotation(at->transform().rotation());
}

// Player::start reads these three values back from saved level 1 on. It runs before this class's
// start, so a start marker, where there is one, has the last word.
void Levels_script::store_player_position() {
    GameObject* player = Player.get();
    if (player == nullptr) return;
    Prefs& prefs = prefs_of(world());
    prefs.set_float(keys::plr_x, player->transform().position().x);
    prefs.set_float(keys::plr_y, player->transform().position().y);
    prefs.set_float(keys::plr_z, player->transform().position().z);
}

// Callers must have tested that count is 0. For example, 30 coins at saved level 4 become 100
// coins, stage 1 and saved level 5; without the stage change, the test for level 5 could already
// fire in the same frame.
void Levels_script::win_step() {
    Prefs& prefs = prefs_of(world());
    prefs.set_int(keys::coins, prefs.get_int(keys::coins) + kWinCoins);
    count = 1;
    prefs.set_int(keys::levelload, prefs.get_int(keys::levelload) + 1);
    store_player_position();
}

void Levels_script::start() {
    const int level = saved_level();
    // Indexed by saved level, which is one less than the number in the marker's name: saved level
    // 0 takes Lvl_1_pos.
    const ObjRef* markers[] = {&Lvl_1_pos, &Lvl_2_pos, &Lvl_3_pos, &Lvl_4_pos, &Lvl_5_pos,
                               &Lvl_6_pos, &Lvl_7_pos, &Lvl_8_pos, &Lvl_9_pos, &Lvl_10_pos};
    // A saved level below 0 or above 10 matches neither branch and leaves the player unplaced by
    // the markers.
    if (level >= 0 && level < kStoryComplete) {
        move_player_to(*markers[level], true);
    } else if (level == kStoryComplete) {
        // There is no eleventh marker, so a completed story reuses the last level's.
        move_player_to(Lvl_10_pos, true);
        if (NEXT) NEXT->set_active(false);
        if (gamecompletetext) gamecompletetext->set_active(true);
    }
    invoke(&Levels_script::player_pos_func, 0.1);
    // Opens the stage guards again, whatever value the field was given before set-up.
    count = 0;
    Play_Screen* screen = play_Screen.get();
    // Saved level 10 enters neither branch below, so a completed story asks for no objective
    // panel.
    if (level == 0) {
        if (Text* text = objective.get()) text->text = "Level 1: Find Your Son He Needs You";
        // The qualifier is needed because the member named Player hides the class of that name
        // here.
        if (auto* player = world().find_component<game::Player>())
            if (Image* bar = player->healthbar.get()) bar->set_fill(0.8f);
        if (screen != nullptr) screen->Onclick_Playscreen(3);
        // A start of 0.3 lies under both feeding marks, 0.5 and 0.9, so the son has to be fed
        // through both stages.
        if (Partner* son = Player_son.get())
            if (Image* bar = son->Phealthbar.get()) bar->set_fill(0.3f);
    } else if (level >= 1 && level < kStoryComplete) {
        count = 0;
        if (level == 3 && BAR_TEXT) BAR_TEXT->set_active(true);
        if (screen != nullptr) screen->Onclick_Playscreen(3);
    }
}

void Levels_script::update() {
    // Tested every frame because the last win raises the saved level from 9 to 10 while the scene
    // is still running; the next frame then hides the button.
    if (saved_level() == kStoryComplete && NEXT) NEXT->set_active(false);
    if (BAR_TEXT) BAR_TEXT->set_active(saved_level() == 3);
    // A win in this call leaves saved level 1 with count at 4. The level 1 test that follows in
    // the same frame needs count 0, so it stays shut.
    if (saved_level() == 0) first_level_check();
    story_level_check();
}

// Walks count from 0 to 4, each step demanding the stage left by the one before, so its messages
// and effects happen once. The steps are separate tests rather than alternatives: a son found
// within 10 m of home passes the first two in one frame. Nothing is measured or advanced while the
// player, the son or the home is missing.
void Levels_script::first_level_check() {
    Partner* son = Player_son.get();
    if (!Player || son == nullptr || !home) return;
    const ObjRef son_object(&son->game_object());
    distance_level_1 = distance_between(Player, son_object);
    distance_level_1_ = distance_between(son_object, home);
    Play_Screen* screen = play_Screen.get();
    Image* bar = son->Phealthbar.get();

    if (distance_level_1 <= 10.0f && count == 0) {
        count = 1;
        if (Particle_lvl_1) Particle_lvl_1->set_active(true);
        if (screen != nullptr) screen->Player_Thoghts("Now get him to Home", 8.0f);
        son->IsWith_Player = true;
    }
    // Needs stage 1, so a son who already stands near home does not count as led there until the
    // player has found him.
    if (distance_level_1_ <= 10.0f && count == 1) {
        count = 2;
        if (screen != nullptr) screen->Player_Thoghts("Home Reached.. Now Get Food For Him", 10.0f);
        if (Particle_lvl_1) Particle_lvl_1->set_active(false);
        if (foodParticle_lvl_1) foodParticle_lvl_1->set_active(true);
        son->IsWith_Player = false;
    }
    if (bar != nullptr && bar->fill() >= 0.5f && count == 2) {
        count = 3;
        if (screen != nullptr) screen->Player_Thoghts("he's Hungry Give Him More Food", 5.0f);
    }
    // Compared in double, where 0.9f is slightly less than 0.9: a bar set to exactly 0.9f does not
    // finish the level yet.
    if (bar != nullptr && static_cast<double>(bar->fill()) >= 0.9 && count == 3) {
        if (foodParticle_lvl_1) foodParticle_lvl_1->set_active(false);
        count = 4;
        if (screen != nullptr) screen->Clear_screen(0.0f);
        Prefs& prefs = prefs_of(world());
        prefs.set_int(keys::levelload, prefs.get_int(keys::levelload) + 1);
        prefs.set_int(keys::coins, prefs.get_int(keys::coins) + kWinCoins);
        store_player_position();
    }
}

// At most one level is won per call, since every win needs count 0 and leaves it at 1.
void Levels_script::story_level_check() {
    Play_Screen* screen = play_Screen.get();
    // Without a screen the message is dropped, but the win is still paid and saved.
    auto thought = [screen](const char* text) {
        if (screen != nullptr) screen->Player_Thoghts(text, 3.0f);
    };
    auto clear_after = [screen](float seconds) {
        if (screen != nullptr) screen->Clear_screen(seconds);
    };

    if (saved_level() == 1 && count == 0 && bar_below(hayena_1, 0.1) && bar_below(hayena2, 0.1) &&
        bar_below(hayena3, 0.1)) {
        // The second level pays in its own order: stage first, then coins and level.
        count = 1;
        Prefs& prefs = prefs_of(world());
        prefs.set_int(keys::coins, prefs.get_int(keys::coins) + kWinCoins);
        prefs.set_int(keys::levelload, prefs.get_int(keys::levelload) + 1);
        store_player_position();
        clear_after(0.0f);
    }
    if (saved_level() == 2 && count == 0 && bar_below(hayena1_LEVL_3, 0.1) &&
        bar_below(hayena2_LEVL_3, 0.1)) {
        thought("Revenge Taken");
        win_step();
        clear_after(4.0f);
    }
    // Testing level and stage first limits the search for the course to frames in which it can
    // still be won.
    if (saved_level() == 3 && count == 0) {
        const check_points* course = world().find_component<check_points>();
        if (course != nullptr && course->Checkpoint_Counter == kCourseLength) {
            win_step();
            clear_after(4.0f);
        }
    }
    // The three references are tested before the distances, which would follow them unchecked. The
    // player must be less than 10 m from both clan members in the same frame: 9 and 10 is not
    // enough.
    if (saved_level() == 4 && count == 0 && Player && fly_clan1_level5 && fly_clan2_level5 &&
        distance_between(Player, fly_clan1_level5) < 10.0f &&
        distance_between(Player, fly_clan2_level5) < 10.0f) {
        thought("Clan Found");
        win_step();
        clear_after(2.0f);
    }
    // The stage is left out of this outer test, so winning saved level 4 just above sets the
    // allies following in that same frame.
    if (saved_level() == 5) {
        // The allies follow for the whole level, also once it is won.
        if (floating_clan* ally = fly_clan1_level6.get()) ally->IsWith_Player = true;
        if (floating_clan* ally = fly_clan2_level6.get()) ally->IsWith_Player = true;
        if (count == 0 && bar_below(Armoured_men1, 0.1) && bar_below(Armoured_men2, 0.1) &&
            bar_below(Armoured_men3, 0.1)) {
            thought("Queen Saved");
            if (GameObject* cage = Cage6.get()) world().destroy(cage);
            win_step();
            clear_after(3.0f);
        }
    }
    if (saved_level() == 6 && count == 0 && bar_below(Dragon, 0.1) && bar_below(Dragon2, 0.1)) {
        win_step();
        clear_after(3.0f);
    }
    if (saved_level() == 7 && count == 0 && bar_below(girrafe_1, 0.1) &&
        bar_below(girrafe_2, 0.1)) {
        win_step();
        clear_after(3.0f);
    }
    if (saved_level() == 8 && count == 0 && bar_below(Eagle_1, 0.1) && bar_below(Eagle_2, 0.1)) {
        win_step();
        clear_after(3.0f);
    }
    // These four count as beaten below a fifth of their bar: 0.15 is enough here, but not for the
    // eagles above. The win makes the saved level 10, which no test in this method matches.
    if (saved_level() == 9 && count == 0 && bar_below(cheetah_1, 0.2) &&
        bar_below(cheetah_2, 0.2) && bar_below(cheetah_3, 0.2) && bar_below(cheetah_4, 0.2)) {
        win_step();
        clear_after(3.0f);
    }
}

// Runs after the marker placement and overrides its position. The index is compared as a signed
// number, so a negative saved level matches no entry. With three entries and saved level 4, the
// player stays at the start marker.
void Levels_script::player_pos_func() {
    const int level = saved_level();
    for (std::size_t i = 0; i < player_positions.size(); ++i)
        if (static_cast<long long>(i) == level) move_player_to(player_positions[i], false);
}

// Does nothing before the story is complete, so a press midway cannot wipe progress. Coins and the
// stored position are kept, and the player is not moved until start runs again.
void Levels_script::last_level() {
    if (saved_level() == kStoryComplete) prefs_of(world()).set_int(keys::levelload, 0);
}

void Levels_script::describe(TypeBuilder<Levels_script>& t) {
    using L = Levels_script;
    t.field("Lvl_1_pos", &L::Lvl_1_pos, Field::Required);
    t.field("Lvl_2_pos", &L::Lvl_2_pos, Field::Required);
    t.field("Lvl_3_pos", &L::Lvl_3_pos, Field::Required);
    t.field("Lvl_4_pos", &L::Lvl_4_pos, Field::Required);
    t.field("Lvl_5_pos", &L::Lvl_5_pos, Field::Required);
    t.field("Lvl_6_pos", &L::Lvl_6_pos, Field::Required);
    t.field("Lvl_7_pos", &L::Lvl_7_pos, Field::Required);
    t.field("Lvl_8_pos", &L::Lvl_8_pos, Field::Required);
    t.field("Lvl_9_pos", &L::Lvl_9_pos, Field::Required);
    t.field("Lvl_10_pos", &L::Lvl_10_pos, Field::Required);
    t.field("player_positions", &L::player_positions);
    t.field("Player", &L::Player, Field::Required);
    t.field("play_Screen", &L::play_Screen, Field::Required);
    // A value given here does not outlast set-up, because start writes 0.
    t.field("count", &L::count);
    t.field("objective", &L::objective, Field::Required);
    t.field("food_items", &L::food_items);
    t.field("fly_up_down", &L::fly_up_down);
    t.field("Player_son", &L::Player_son, Field::Required);
    t.field("home", &L::home, Field::Required);
    t.field("distance_level_1", &L::distance_level_1);
    t.field("distance_level_1_", &L::distance_level_1_);
    t.field("Particle_lvl_1", &L::Particle_lvl_1, Field::Required);
    t.field("foodParticle_lvl_1", &L::foodParticle_lvl_1, Field::Required);
    t.field("clan_men1", &L::clan_men1);
    t.field("clan_men2", &L::clan_men2);
    t.field("hayena_1", &L::hayena_1, Field::Required);
    t.field("hayena2", &L::hayena2, Field::Required);
    t.field("hayena3", &L::hayena3, Field::Required);
    t.field("last_point_level_2", &L::last_point_level_2);
    t.field("hayena1_LEVL_3", &L::hayena1_LEVL_3, Field::Required);
    t.field("hayena2_LEVL_3", &L::hayena2_LEVL_3, Field::Required);
    t.field("BAR_TEXT", &L::BAR_TEXT, Field::Required);
    t.field("fly_clan1_level5", &L::fly_clan1_level5, Field::Required);
    t.field("fly_clan2_level5", &L::fly_clan2_level5, Field::Required);
    t.field("Armoured_men1", &L::Armoured_men1, Field::Required);
    t.field("Armoured_men2", &L::Armoured_men2, Field::Required);
    t.field("Armoured_men3", &L::Armoured_men3, Field::Required);
    t.field("fly_clan1_level6", &L::fly_clan1_level6, Field::Required);
    t.field("fly_clan2_level6", &L::fly_clan2_level6, Field::Required);
    t.field("Cage6", &L::Cage6, Field::Required);
    t.field("Dragon", &L::Dragon, Field::Required);
    t.field("Dragon2", &L::Dragon2, Field::Required);
    t.field("girrafe_1", &L::girrafe_1, Field::Required);
    t.field("girrafe_2", &L::girrafe_2, Field::Required);
    t.field("Eagle_1", &L::Eagle_1, Field::Required);
    t.field("Eagle_2", &L::Eagle_2, Field::Required);
    t.field("cheetah_1", &L::cheetah_1, Field::Required);
    t.field("cheetah_2", &L::cheetah_2, Field::Required);
    t.field("cheetah_3", &L::cheetah_3, Field::Required);
    t.field("cheetah_4", &L::cheetah_4, Field::Required);
    t.field("NEXT", &L::NEXT, Field::Required);
    t.field("gamecompletetext", &L::gamecompletetext, Field::Required);
    t.op("player_pos_func", &L::player_pos_func);
    t.op("last_level", &L::last_level);
    // Set-up order is fixed: Player, then Play_Screen, then Levels_script, so for the first level
    // the objective panel asked for here is the one left showing.
    t.start_order(2);
}

}  // namespace sk::game
