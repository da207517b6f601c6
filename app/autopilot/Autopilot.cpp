/*
 * Plays the game unattended, choosing the goal afresh on each act() call and pressing controls
 * through a hand that the options supply or the bot owns. decide() sends the frame to the menu or
 * game handling by scene index; in the game, open panels come first, then thirst and hunger, then
 * the level's own goal. Goals are carried out by go_to, face, strike and stop, which turn world
 * positions into stick and button input. The handles in scene_ and the per-level counters are
 * filled together by new_game_scene(), and a few timestamps carry detours, strikes and food drops
 * across frames.
 */
#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/autopilot/Controls.h"
#include "app/autopilot/Hand.h"
#include "game/creatures/Damageable.h"
#include "game/creatures/Partner.h"
#include "game/creatures/Partner_food.h"
#include "game/levels/Levels_script.h"
#include "game/levels/check_points.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/screens/Menu_Code.h"
#include "game/screens/Play_Screen.h"
#include "game/state/Keys.h"
#include "game/state/Tags.h"
#include "platform/ads/AdNetworks.h"
#include "platform/input/HoldButton.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace sk {

using game::check_points;
using game::Damageable;
using game::DamageKind;
using game::find_damageable;
using game::Levels_script;
using game::Menu_Code;
using game::Partner_food;
using game::Play_Screen;
using game::Player;
using game::PlayerMovement;

namespace {

// Needs: drink below this water level when a drinking place is near, and at any distance below
// the second; eat below this health.
constexpr float kDrinkWhenNear = 0.75f;
constexpr float kDrinkAlways = 0.3f;
constexpr float kNearDrink = 40.0f;
// Well above the 0.75 that starts a trip, so the bot doesn't turn back to the well right after
// drinking.
constexpr float kDrinkFull = 0.97f;
constexpr float kEatBelow = 0.5f;
// Flying pays off beyond this distance; the cruise height above the ground.
constexpr float kFlyBeyond = 45.0f;
// go_to adds this to the target's y, so the height flown depends on the destination, not on the
// terrain passed over.
constexpr float kCruise = 12.0f;
// Strikes at most this often (game seconds), within this reach (metres, capped by the rays).
constexpr double kStrikeEvery = 0.35;
constexpr float kStrikeReach = 2.6f;

float horizontal(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// A missing bar reads as empty, which needs() treats as the strongest need.
float fill_of(const Ref<Image>& bar) { return bar ? bar->fill() : 0.0f; }

// Accepts null so that fight() can be handed references that name no object.
bool shown(const GameObject* o) { return o != nullptr && o->active_in_hierarchy(); }

// The bar of a ground or flying enemy, whichever it is (a ground enemy's first).
const Image* enemy_bar(const GameObject& o) {
    // The first kind that matches decides: if its health_bar() is null, that null is returned and
    // the other kind isn't tried.
    for (const DamageKind kind : {DamageKind::GroundEnemy, DamageKind::FlyingEnemy})
        if (const Damageable* e = find_damageable(o, kind)) return e->health_bar();
    return nullptr;
}

}  // namespace

// The parameter is moved from here, so the body must read options_ and not options.
Autopilot::Autopilot(World& world, Options options) : world_(world), options_(std::move(options)) {
    if (options_.hand == nullptr) own_hand_ = std::make_unique<autopilot::ScreenHand>(world_);
    // hand_ is a plain pointer. A hand passed in the options stays the caller's and has to outlive
    // the autopilot; own_hand_ is filled only when none was passed.
    hand_ = options_.hand ? options_.hand : own_hand_.get();
}

// Defined where ScreenHand is a complete type, which own_hand_ needs in order to delete it.
Autopilot::~Autopilot() = default;

// Game seconds since new_game_scene() ran, so time spent reading the objective panel is included.
double Autopilot::level_time() const { return world_.clock().time() - level_start_; }

// decide() has several early returns; calling frame_done() from here makes sure the hand hears of
// the frame's end after each of them.
void Autopilot::act() {
    decide();
    hand_->frame_done();
}

void Autopilot::decide() {
    if (world_.pending_scene_index()) return;  // the screen is about to change
    // Only some goals fill in a detail, so last frame's text would otherwise be traced beside
    // another activity.
    detail_.clear();
    // In a window a full-screen ad covers the screen until its close box is pressed once it has
    // ended; headless runs close ads by themselves and nothing covers the controls.
    if (auto* ads = world_.system<AdNetworks>(); ads && !ads->auto_close()) {
        if (const auto shown = ads->shown_ad()) {
            if (shown->can_close) hand_->close_ad();
            doing_ = "watching an ad";
            return;
        }
    }
    switch (world_.scene_index()) {
        case 0:
            menu();
            break;
        case 1:
            game();
            break;
        default:
            // -1 stands for no level in play, as in menu().
            playing_ = -1;
            doing_ = "waiting for the game scene";
            break;
    }
    // A line is written when the activity changes and otherwise every ten game seconds: 25 seconds
    // of one activity give lines at about 0, 10 and 20. The early returns above skip the trace.
    if (options_.trace && (doing_ != traced_ || world_.clock().time() - traced_at_ >= 10.0)) {
        traced_ = doing_;
        traced_at_ = world_.clock().time();
        const Vec3 p = player_position();
        char at[128];
        const char* air = !flying() ? "" : (scene_.movement->landing() ? " landing" : " flying");
        std::snprintf(at, sizeof at, "[%8.2f s] (%.1f, %.1f, %.1f)%s ", world_.clock().time(), p.x,
                      p.y, p.z, air);
        *options_.trace << at << doing_ << (detail_.empty() ? "" : " (" + detail_ + ")") << "\n";
    }
}

// --- the menu --------------------------------------------------------------------------------

void Autopilot::menu() {
    // Emptying the handles makes game() collect new ones, and reset the level's counters, when the
    // game scene is next entered.
    playing_ = -1;
    scene_ = {};
    ++menu_frames_;
    const int screen = Menu_Code::Number;
    if (screen == 0 || screen == 5) {
        doing_ = "waiting for a loading bar";
        return;
    }
    if (screen == 1) {
        doing_ = "entering a name";
        // This runs on each frame the screen is up, so the name is typed only into an empty field.
        if (InputField* field = autopilot::input_field(world_); field && field->text().empty())
            field->type(options_.name);
        hand_->click("Menu_Code.Male_On");
        hand_->click("Menu_Code.SetUserName");
        return;
    }
    // The character screen's start button plays the chosen (free) character from the saved level.
    doing_ = "choosing a character";
    // The click reports whether the press went through. When it fails, the button's screen isn't
    // open yet and the search below finds it.
    if (hand_->click("Menu_Code.Horse_Selection_next")) return;
    // Open the screen that holds that button.
    const auto* menu = world_.find_component<Menu_Code>();
    if (menu == nullptr) return;
    for (std::size_t i = 0; i < menu->Screen.size(); ++i) {
        const GameObject* s = menu->Screen[i].get();
        if (s == nullptr) continue;
        bool holds_start = false;
        for (Button* b : world_.components_of_type<Button>()) {
            for (const Binding& bind : b->on_click)
                if (bind.call == "Menu_Code.Horse_Selection_next") {
                    // Starts at the button's own object and climbs through its parents, so the
                    // button may sit at any depth below the screen or be the screen itself.
                    for (const GameObject* p = &b->game_object(); p != nullptr; p = p->parent())
                        if (p == s) holds_start = true;
                }
        }
        if (holds_start) {
            // The argument is the screen's position in Screen. The first screen that holds the
            // button wins.
            hand_->click("Menu_Code.Onclick_Selecttion", static_cast<int>(i));
            return;
        }
    }
}

// --- the game scene --------------------------------------------------------------------------

void Autopilot::new_game_scene() {
    // Begin with no handles, so that a control this scene lacks can't keep pointing at the
    // previous scene's.
    scene_ = {};
    scene_.script = world_.find_component<Levels_script>();
    scene_.player = world_.find_component<Player>();
    if (scene_.player) scene_.movement = scene_.player->get_component<PlayerMovement>();
    if (auto* m = scene_.movement.get()) {
        scene_.stick = m->joystick;
        scene_.run = m->run_button;
        scene_.up = m->up_button;
        scene_.down = m->down_button;
    }
    // Progress at the start of the level, kept to detect a win: with 3 saved, the fourth level is
    // played, and a saved value of 4 means it was won.
    playing_ = prefs_of(world_).get_int(keys::levelload);
    level_start_ = world_.clock().time();
    level_reported_ = false;
    death_counted_ = false;
    clear_seen_frame_ = 0;
    objective_.clear();
    // Must follow the lookup of scene_.player, since player_position() gives the origin without
    // one and the first stuck check would measure from there.
    last_check_ = player_position();
    last_check_time_ = level_start_;
    detour_until_ = 0.0;
    detours_ = 0;
}

// Handles one frame of the game scene. Each open panel is dealt with and returns; play() is
// reached only with no known panel open and the saved progress still equal to playing_.
void Autopilot::game() {
    if (!scene_.script || !scene_.player) new_game_scene();
    if (!scene_.script || !scene_.player) {
        doing_ = "no player or level script in the game scene";
        return;
    }
    // Read again each frame because the game raises it during the scene, when the level is won.
    const int saved = prefs_of(world_).get_int(keys::levelload);
    const auto* screen = world_.find_component<Play_Screen>();
    // The first text that isn't empty is kept for the result; later changes of the label don't
    // replace it.
    if (screen && screen->objective && objective_.empty()) objective_ = screen->objective->text;

    switch (Play_Screen::Number) {
        case 3:
            doing_ = "reading the objective";
            stop();
            hand_->click("Play_Screen.Onclick_Playscreen", 0);
            return;
        case 1:
            doing_ = "resuming";
            hand_->click("Play_Screen.Onclick_Playscreen", 0);
            return;
        case 2:
            doing_ = "reloading after a death";
            stop();
            // The panel can stay up for several frames while the reload is pressed again, so the
            // flag keeps one death from being counted more than once. new_game_scene() clears it.
            if (!death_counted_) {
                ++deaths_;
                death_counted_ = true;
            }
            hand_->click("Play_Screen.Reload_scen");
            return;
        case 4: {
            stop();
            // Recorded once per level, and only after the saved progress has passed the value at
            // the start. The reported level counts from 1, so playing_ 0 gives level 1.
            if (!level_reported_ && saved > playing_) {
                LevelResult r;
                r.level = playing_ + 1;
                r.objective = objective_;
                r.game_seconds = level_time();
                r.coins = prefs_of(world_).get_int(keys::coins);
                r.health = prefs_of(world_).get_float(keys::health);
                results_.push_back(r);
                level_reported_ = true;
            }
            // play() has goals for 0 to 9, so a saved value of 10 leaves nothing to play and next
            // isn't pressed.
            if (saved >= 10) {
                doing_ = "story complete";
                complete_ = true;
                return;
            }
            // Read the panel for half a second, as a player would, then press next.
            if (clear_seen_frame_ == 0) clear_seen_frame_ = world_.clock().frame_count();
            doing_ = "pressing next";
            if (world_.clock().frame_count() - clear_seen_frame_ >= 30)
                hand_->click("Play_Screen.Level_Clear_next");
            return;
        }
        default:
            break;
    }
    // The scene was entered with the whole story already finished: no win can follow, so the run
    // ends without adding a result.
    if (saved >= 10 && playing_ >= 10) {
        complete_ = true;
        stop();
        return;
    }
    if (saved != playing_) {
        // Won: the level-clear panel is on its way.
        stop();
        doing_ = "waiting for the level-clear panel";
        return;
    }
    play(saved);
}

// Takes the level counted from 0. The stuck check only sets a heading offset and its end time;
// go_to() applies them, so whichever goal is chosen below moves around the obstacle.
void Autopilot::play(int level) {
    // Unstick: a bot that pushed for a second and went nowhere sidesteps for a moment.
    const double now = world_.clock().time();
    if (now - last_check_time_ >= 1.0) {
        const Vec3 here = player_position();
        // The half-way threshold keeps the light 0.2 push of face(), which hardly moves the
        // animal, from being taken for being stuck.
        const bool pushing = scene_.stick && glm::length(scene_.stick->raw_value()) > 0.5f;
        if (pushing && horizontal(here - last_check_) < 0.4f && now >= detour_until_) {
            ++detours_;
            // Sides alternate and the angle varies, so a failed detour isn't repeated at once: the
            // first four are -75, 90, -105 and 60 degrees, then the cycle starts over.
            detour_angle_ = (detours_ % 2 == 0 ? 1.0f : -1.0f) *
                            (60.0f + 15.0f * static_cast<float>(detours_ % 4));
            detour_until_ = now + 1.2;
        }
        // Moved on at every check, detour or not, so the distance is measured over about one
        // second and not since the last detour.
        last_check_ = here;
        last_check_time_ = now;
    }

    // True means that needs() has already set the controls for this frame; a level goal would
    // overwrite them.
    if (needs()) return;
    const Levels_script& s = *scene_.script;
    auto objs = [](std::initializer_list<GameObject*> l) { return std::vector<GameObject*>(l); };
    // May yield null for an empty reference; fight() skips those.
    auto obj = [](const auto& ref) -> GameObject* { return ref.object(); };
    switch (level) {
        case 0:
            level_1();
            break;
        case 1:
            // The second argument is the bar level under which an enemy no longer counts as a
            // target, here a tenth.
            fight(objs({obj(s.hayena_1), obj(s.hayena2), obj(s.hayena3)}), 0.1);
            break;
        case 2:
            fight(objs({obj(s.hayena1_LEVL_3), obj(s.hayena2_LEVL_3)}), 0.1);
            break;
        case 3:
            checkpoints();
            break;
        case 4:
            find_clan();
            break;
        case 5:
            fight(objs({obj(s.Armoured_men1), obj(s.Armoured_men2), obj(s.Armoured_men3)}), 0.1);
            break;
        case 6:
            fight(objs({obj(s.Dragon), obj(s.Dragon2)}), 0.1);
            break;
        case 7:
            fight(objs({obj(s.girrafe_1), obj(s.girrafe_2)}), 0.1);
            break;
        case 8:
            fight(objs({obj(s.Eagle_1), obj(s.Eagle_2)}), 0.1);
            break;
        case 9:
            fight(objs({obj(s.cheetah_1), obj(s.cheetah_2), obj(s.cheetah_3), obj(s.cheetah_4)}),
                  0.2);
            break;
        default:
            stop();
            break;
    }
}

// Drinking and eating come before the level's goal.
bool Autopilot::needs() {
    Player& p = *scene_.player;
    const float water = fill_of(p.waterbar);
    const float health = fill_of(p.healthbar);
    // While the mode is on, the bot stays put and returns true, so no goal can walk it away from
    // the water before the bar is full enough.
    if (p.drink) {
        doing_ = "drinking";
        stop();
        if (water >= kDrinkFull) hand_->click("Player.Drink_Off");
        return true;
    }
    if (p.eat) {
        doing_ = "eating";
        stop();
        if (health >= 0.9f || !autopilot::find_button(world_, "Player.Eat_Off"))
            hand_->click("Player.Eat_Off");
        return true;
    }
    const Vec3 here = player_position();
    GameObject* well = nearest_tagged(tags::drinking_place, here);
    const float well_distance = well ? horizontal(well->transform().position() - here) : 1e9f;
    // With the bar at 0.6, a well 30 m away is visited but one 50 m away is not; at 0.25 both are.
    if (well && (water < kDrinkAlways || (water < kDrinkWhenNear && well_distance < kNearDrink))) {
        doing_ = "going to drink";
        // Tried before moving on every frame, so arrival is recognised by the button accepting the
        // press and not by a distance.
        if (hand_->click("Player.Drink_On")) {
            stop();
            return true;
        }
        go_to(well->transform().position(), 0.5f);
        return true;
    }
    // The first level's food is for the son while he waits for it.
    const bool feeding_son = playing_ == 0 && scene_.script->count >= 2;
    // A carried object also rules out eating, so a delivery to the son isn't broken off. With no
    // food in the scene the function falls through and the level goal goes on despite low health.
    if (health < kEatBelow && !feeding_son && !p.object_picked) {
        if (GameObject* food = nearest_tagged(tags::pick, here)) {
            doing_ = "going to eat";
            if (hand_->click("Player.Eat_On")) {
                stop();
                return true;
            }
            go_to(food->transform().position(), 0.5f);
            return true;
        }
    }
    return false;
}

// The script's count selects the stage: 0 to reach the son, 1 to lead him home, anything else to
// feed him.
void Autopilot::level_1() {
    Levels_script& s = *scene_.script;
    GameObject* son = s.Player_son ? &s.Player_son->game_object() : nullptr;
    if (son == nullptr) {
        stop();
        return;
    }
    const Vec3 son_at = son->transform().position();
    const Vec3 here = player_position();
    switch (s.count) {
        case 0:
            doing_ = "finding the son";
            go_to(son_at, 6.0f);
            return;
        case 1: {
            doing_ = "leading the son home";
            const GameObject* home = s.home.get();
            if (home == nullptr) return stop();
            // Wait for him when he falls behind.
            if (horizontal(son_at - here) > 14.0f) return stop();
            go_to(home->transform().position(), 2.0f);
            return;
        }
        default: {
            // Carry food to him: the pick button turns carry mode on (the scan then takes what
            // the rays meet within reach) and, pressed again, drops what is carried.
            Player& p = *scene_.player;
            if (const GameObject* item = p.object_picked.get()) {
                doing_ = "bringing food to the son";
                // Stand beside his mouth, across his heading, so that the carried item hangs over
                // it while the pick-up rays pass in front of him: a drop waits for a ray that
                // meets nothing.
                const auto* mouth = son->get_component_in_children<Partner_food>();
                const Vec3 mouth_at = mouth ? mouth->transform().position() : son_at;
                // The item's horizontal offset from the player tells how far away to stand. If it
                // hangs 1.5 m ahead, the bot stands 1.5 m beside the mouth and faces it, which
                // puts the item over the mouth.
                Vec3 ahead = item->transform().position() - here;
                ahead.y = 0.0f;
                const float hold = horizontal(ahead);
                Vec3 son_fwd = son->transform().forward();
                son_fwd.y = 0.0f;
                // A heading that points straight up or down has no horizontal part; the fixed
                // direction avoids dividing by almost zero below.
                if (horizontal(son_fwd) < 1e-3f) son_fwd = Vec3(0.0f, 0.0f, 1.0f);
                Vec3 side = glm::cross(Vec3(0.0f, 1.0f, 0.0f), son_fwd / horizontal(son_fwd));
                // Take the side the player is already on, which saves walking around the son.
                if (glm::dot(here - mouth_at, side) < 0.0f) side = -side;
                const Vec3 spot = mouth_at + side * hold;
                if (go_to(spot, 0.2f, Flight::Walk)) {
                    face(mouth_at);
                    Vec3 fwd = scene_.player->transform().forward();
                    fwd.y = 0.0f;
                    // 0.98 allows about 11 degrees of error; beyond that the item would hang
                    // beside the mouth.
                    const bool facing = glm::dot(glm::normalize(fwd), -side) > 0.98f;
                    // The button toggles, so it is pressed only while carry mode is on. The time
                    // is noted only for a press that went through, and starts the two-second wait
                    // below.
                    if (facing && p.Pickup && hand_->click("Player.Pickup_btn"))
                        dropped_at_ = world_.clock().time();
                }
                return;
            }
            // Give him time to take what was just dropped: carry mode now would pick it straight
            // back out of his mouth. Food at his mouth is his, not ours to fetch.
            if (world_.clock().time() - dropped_at_ < 2.0) {
                doing_ = "letting the son eat";
                return stop();
            }
            const auto* mouth = son->get_component_in_children<Partner_food>();
            const Vec3 mouth_at = mouth ? mouth->transform().position() : son_at;
            GameObject* food = nearest_tagged(tags::pick, here, [&](const GameObject& o) {
                return glm::length(o.transform().position() - mouth_at) >= 1.5f;
            });
            if (food == nullptr) return stop();
            const Vec3 food_at = food->transform().position();
            doing_ = "fetching food for the son";
            // Checking Pickup first matters: a second press on the next frame would switch carry
            // mode off again.
            if (!p.Pickup && horizontal(food_at - here) < 2.5f) hand_->click("Player.Pickup_btn");
            if (go_to(food_at, 1.2f, Flight::Walk)) face(food_at);
            return;
        }
    }
}

// Goes for the nearest enemy that is visible and whose bar is at least `below`, picked anew each
// frame, so the target can change as enemies move or fall.
void Autopilot::fight(const std::vector<GameObject*>& enemies, double below) {
    const Vec3 here = player_position();
    GameObject* target = nullptr;
    float best = std::numeric_limits<float>::max();
    for (GameObject* e : enemies) {
        if (!shown(e)) continue;
        const Image* bar = enemy_bar(*e);
        // An enemy exactly at the limit still counts as a target. The negated comparison also
        // drops a fill that is not a number.
        if (bar == nullptr || !(static_cast<double>(bar->fill()) >= below)) continue;
        const float d = glm::length(e->transform().position() - here);
        if (d < best) {
            best = d;
            target = e;
        }
    }
    // Nobody is left above the limit. The bot doesn't decide the win; it waits until the saved
    // progress changes, which game() notices.
    if (target == nullptr) {
        doing_ = "waiting for the win";
        stop();
        return;
    }
    doing_ = "fighting " + target->name();
    const Vec3 at = target->transform().position();
    {
        char b[96];
        std::snprintf(b, sizeof b, "at %.1f, %.1f, %.1f, %.1f m away, bar %.2f", at.x, at.y, at.z,
                      glm::length(at - here), enemy_bar(*target)->fill());
        detail_ = b;
    }
    const Player& p = *scene_.player;
    // Staying at 80 percent of the player's range leaves a margin: a range of 3 gives 2.4 m, a
    // range of 5 is capped at 2.6 m, and a range of 0 falls back to 2.6 m.
    const float reach = p.range > 0.0f ? std::min(kStrikeReach, p.range * 0.8f) : kStrikeReach;
    // Flying enemies are met at their own height.
    const bool airborne = find_damageable(*target, DamageKind::FlyingEnemy) != nullptr;
    // Too close (on top of it, or the rays would start inside it): step back first.
    Vec3 off = here - at;
    off.y = 0.0f;
    if (!airborne && horizontal(off) < 1.2f) {
        // Standing exactly on the enemy gives no direction away from it, so a fixed one is used.
        const Vec3 away = horizontal(off) > 1e-3f ? off / horizontal(off) : Vec3(1.0f, 0.0f, 0.0f);
        // Has to come before stick_toward(), because stop() releases the stick.
        if (flying()) stop();
        stick_toward(away, 1.0f);
        return;
    }
    // A flying enemy hovers a few metres from what it hunts: meet it beside it, at the height
    // where the strike rays (chest height) cross its body.
    if (airborne && (at.y - here.y > 2.0f || flying())) {
        Vec3 side = here - at;
        side.y = 0.0f;
        side = horizontal(side) > 0.5f ? side / horizontal(side) : Vec3(1.0f, 0.0f, 0.0f);
        // The spot is 2.4 m out on the player's side, so the approach doesn't pass through the
        // enemy. An enemy at height 10 is met at 9.2.
        Vec3 spot = at + side * 2.4f;
        spot.y = at.y - 0.8f;
        // Stay keeps the animal in the air on arrival. Only horizontal distance decides arrival,
        // so a strike may come while the height is still being corrected.
        if (go_to(spot, 0.6f, Flight::Stay)) strike(at);
        return;
    }
    if (go_to(at, reach, Flight::Auto)) strike(at);
}

// Faces the enemy at `at` and strikes, the fire attack while its button is ready, at most every
// kStrikeEvery seconds.
void Autopilot::strike(const Vec3& at) {
    // Done on every call, also between strikes, so the animal keeps turning after a moving enemy.
    face(at);
    const double now = world_.clock().time();
    if (now < next_strike_) return;
    // The ordinary attack is the fallback when the fire button doesn't take the press. The delay
    // starts even if neither press went through.
    if (!hand_->click("Player.fire_Attack")) hand_->click("Player.Attack");
    next_strike_ = now + kStrikeEvery;
}

void Autopilot::checkpoints() {
    const auto* course = world_.find_component<check_points>();
    if (course == nullptr) return stop();
    const int next = course->Checkpoint_Counter;
    // The counter is the index of the next checkpoint, so it equals the list's size once the last
    // one is passed; the bot then stands still.
    if (next < 0 || next >= static_cast<int>(course->Check_Points.size())) return stop();
    const GameObject* cp = course->Check_Points[static_cast<std::size_t>(next)].get();
    if (cp == nullptr) return stop();
    doing_ = "running to checkpoint " + std::to_string(next + 1);
    // Right through it: the count goes up on contact.
    go_to(cp->transform().position(), 0.2f, Flight::Walk);
}

void Autopilot::find_clan() {
    const Levels_script& s = *scene_.script;
    const GameObject* a = s.fly_clan1_level5.get();
    const GameObject* b = s.fly_clan2_level5.get();
    if (a == nullptr || b == nullptr) return stop();
    doing_ = "looking for the clan";
    const Vec3 mid = (a->transform().position() + b->transform().position()) * 0.5f;
    // On arrival go_to() has already let go of the stick; stop() also brings the animal down if it
    // is still in the air.
    if (go_to(mid, 2.0f)) stop();
}

// --- moving ----------------------------------------------------------------------------------

bool Autopilot::flying() const { return scene_.movement && scene_.movement->flying; }

// Steers one frame toward `to` and returns true once the horizontal distance is within `reach`;
// height is not part of that test. It must be called every frame until then. Walk lands first if
// needed, Auto flies long distances and lands near the end, and Stay remains airborne at the
// target's height.
bool Autopilot::go_to(const Vec3& to, float reach, Flight flight) {
    const Vec3 here = player_position();
    Vec3 d = to - here;
    d.y = 0.0f;
    const float dist = horizontal(d);
    const bool landing = scene_.movement && scene_.movement->landing();
    // Down to the ground: the fly button when it shows, else the descend button all the way.
    auto land = [&] {
        if (!flying()) return;
        // The same button resumes flight during a landing, so it must not be pressed again once
        // the descent has begun.
        if (!landing && hand_->click("PlayerMovement.Fly")) return;
        if (!landing) {
            hand_->hold(scene_.up.get(), false);
            hand_->hold(scene_.down.get(), true);
        }
    };
    if (flight == Flight::Stay) {
        if (!flying() || landing) hand_->click("PlayerMovement.Fly");  // take off, or fly on
        // Until the animal is flying this only lets go of the climb and descend buttons.
        altitude(to.y);
    }
    if (dist <= reach) {
        if (flight != Flight::Stay) land();
        hand_->release(scene_.stick.get());
        hand_->hold(scene_.run.get(), false);
        return true;
    }
    if (flight == Flight::Walk) {
        land();
    } else if (flight == Flight::Auto) {
        const bool can_fly = autopilot::find_button(world_, "PlayerMovement.Fly") != nullptr;
        // Taking off beyond 45 m but landing under 15 m leaves a gap that prevents switching back
        // and forth. A 60 m trip is flown for about the first 45 m and finished on foot.
        if (can_fly && !flying() && dist > kFlyBeyond) hand_->click("PlayerMovement.Fly");
        if (flying()) {
            if (dist < 15.0f)
                land();
            else
                altitude(to.y + kCruise);
        }
    }
    Vec3 dir = d / dist;
    if (world_.clock().time() < detour_until_) {
        const float a = glm::radians(detour_angle_);
        // Turns the heading about the vertical axis and keeps its length: at 90 degrees, +z
        // becomes +x.
        dir = Vec3(dir.x * std::cos(a) + dir.z * std::sin(a), 0.0f,
                   -dir.x * std::sin(a) + dir.z * std::cos(a));
    }
    hand_->hold(scene_.run.get(), !flying() && dist > 10.0f);
    // Half a push over the last 3 m lowers the risk of overshooting a small reach such as 0.2 m.
    stick_toward(dir, dist > 3.0f ? 1.0f : 0.5f);
    return false;
}

void Autopilot::face(const Vec3& to) {
    Vec3 d = to - player_position();
    d.y = 0.0f;
    const float len = horizontal(d);
    // On top of the target there is no direction to turn to, and dividing by the length would
    // fail.
    if (len < 1e-3f) return stop();
    // Just past the dead zone: the animal turns to the stick and barely steps.
    stick_toward(d / len, 0.2f);
    hand_->hold(scene_.run.get(), false);
}

// Sets all four controls, so nothing an earlier goal held stays pressed.
void Autopilot::stop() {
    hand_->release(scene_.stick.get());
    hand_->hold(scene_.run.get(), false);
    hand_->hold(scene_.up.get(), false);
    // Standing still in the air means coming down: the descend button lands the animal.
    hand_->hold(scene_.down.get(), flying() && !(scene_.movement && scene_.movement->landing()));
}

// Converts a world direction into stick axes relative to the camera's heading. With the camera
// facing +x, moving toward +x gives a stick of (0, 1) times `amount`, that is, straight up.
void Autopilot::stick_toward(const Vec3& dir, float amount) {
    if (!scene_.stick) return;
    Vec3 forward{0.0f, 0.0f, 1.0f};
    if (const Camera* cam = Camera::main(world_)) {
        Vec3 f = cam->transform().forward();
        f.y = 0.0f;
        // A camera looking straight down has no usable heading, so world +z stays in use.
        if (horizontal(f) > 1e-4f) forward = f / horizontal(f);
    }
    const Vec3 right = glm::cross(Vec3(0.0f, 1.0f, 0.0f), forward);
    hand_->stick(scene_.stick.get(), Vec2(glm::dot(dir, right), glm::dot(dir, forward)) * amount);
}

// Without a height, or on the ground, both buttons are released.
void Autopilot::altitude(std::optional<float> height) {
    if (!height || !flying()) {
        hand_->hold(scene_.up.get(), false);
        hand_->hold(scene_.down.get(), false);
        return;
    }
    const float y = player_position().y;
    // Between the two limits neither button is held, which keeps the animal from bobbing. For a
    // height of 12 it climbs below 11.5 and descends above 14.
    hand_->hold(scene_.up.get(), y < *height - 0.5f);
    hand_->hold(scene_.down.get(), y > *height + 2.0f);
}

Vec3 Autopilot::player_position() const {
    // Without a player the origin is returned, so callers need no check of their own but can't
    // tell the two cases apart.
    return scene_.player ? scene_.player->transform().position() : Vec3(0.0f);
}

// Compares full distances, height included, and returns null when nothing with the tag passes. An
// empty `wanted` accepts every object; on a tie the first one found stays.
GameObject* Autopilot::nearest_tagged(std::string_view tag, const Vec3& from,
                                      const std::function<bool(const GameObject&)>& wanted) const {
    GameObject* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    for (GameObject* o : world_.find_all_with_tag(tag)) {
        if (wanted && !wanted(*o)) continue;
        const float d = glm::length(o->transform().position() - from);
        if (d < best_d) {
            best_d = d;
            best = o;
        }
    }
    return best;
}

}  // namespace sk
