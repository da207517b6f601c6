/*
 * Controls the play scene's panels, clock, banner and saved level. Handlers and timers set the
 * shared panel number, and update applies it each frame to the panels, the time scale, the map and
 * the banner. awake dresses the player in the character chosen in the menu, then start opens panel
 * 0 and, for levels after the first, schedules the objective panel. The saved level is a
 * zero-based index in the preference store, read again at each use, so a change to it switches the
 * active level group on the next update.
 */
#include "game/screens/Play_Screen.h"

#include <string>

#include "game/ads/Ads_Manager.h"
#include "game/ads/BannerV2.h"
#include "game/creatures/Partner.h"
#include "game/levels/Levels_script.h"
#include "game/player/Player.h"
#include "game/state/Keys.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"

namespace sk::game {

// Static, so it outlives a scene load; start puts it back to 0.
int Play_Screen::Number = 0;
int Play_Screen::scene = 0;

namespace {

// The body of a character: the first skinned renderer on it or below it.
Renderer* skinned_renderer(GameObject& obj) {
    for (Renderer* r : obj.get_components<Renderer>())
        if (r->skinned) return r;
    for (GameObject* child : obj.children())
        if (Renderer* r = skinned_renderer(*child)) return r;
    return nullptr;
}

// The index is zero-based while the texts count from one: a saved level of 3 gives the "Level 4"
// line. Outside 0 to 9 the result is null, and the caller leaves its text alone.
const char* objective_text(int level) {
    static constexpr const char* kTexts[] = {
        "Get full Health And Find Your Baby Dragon ",
        "Level 2: Cheetah clan Killing Villigers Go And Fight Kill all Cheetah",
        "Level 3: Cheetah Clan Killed Your son Go And Defeat Cheetah clan",
        "Level 4: Take Check Points",
        "Level 5: Go To Sand Island Find 2 Clan Member",
        "Level 6: Go Other Island With Clan Members Save Queen By Defeating Armoured Men",
        "Level 7: Dragon Approaching Sand Island Go And Defeat Him",
        "Level 8: Now Go To Your Home Defeat 2 Crocodiles Near River",
        "Level 9: Villagers are Upset Go To village Defeat Armed Men",
        "Level 10: Go and Defeat All Cheetah Clan Around Home",
    };
    return level >= 0 && level < 10 ? kTexts[level] : nullptr;
}

// Shared by Onclick_Playscreen and update so that both agree on which panels stop the clock.
bool stops_time(int number) { return number == 1 || number == 2; }

}  // namespace

int Play_Screen::saved_level() const { return prefs_of(world()).get_int(keys::levelload); }

void Play_Screen::play_click() {
    if (AudioSource* source = audio_source.get()) source->play_one_shot(button_click);
}

void Play_Screen::awake() {
    world().clock().set_time_scale(1.0f);
    // Written by the menu's Horse_Selection_next. An index with no matching entry in
    // Selected_Dragon changes no material.
    Unicorn_Selection = prefs_of(world()).get_int(keys::selected_unicorn);
    GameObject* player = Player.get();
    Renderer* body = player != nullptr ? skinned_renderer(*player) : nullptr;
    for (std::size_t i = 0; i < Selected_Dragon.size(); ++i) {
        // An empty slot leaves the scene's material rather than clearing it.
        if (static_cast<long long>(i) == Unicorn_Selection && body != nullptr && Selected_Dragon[i])
            body->set_material(Selected_Dragon[i].get());
    }
}

void Play_Screen::start() {
    // Resets the panel number left from an earlier run, and plays the click sound as it does so.
    Onclick_Playscreen(0);
    world().clock().set_time_scale(1.0f);
    if (Text* text = coinss.get())
        text->text = std::to_string(prefs_of(world()).get_int(keys::coins));
    // For the first level the level script writes the objective itself.
    if (saved_level() != 0) invoke(&Play_Screen::levelload, 0.0);
}

void Play_Screen::update() {
    // One group at most is active, the one whose index equals the saved level: with 3 stored,
    // levels[3] is on and the others are off. A saved level beyond the list turns them all off.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (GameObject* group = levels[i].get())
            group->set_active(static_cast<long long>(i) == saved_level());
    Prefs& prefs = prefs_of(world());
    if (Text* text = coinss.get()) text->text = std::to_string(prefs.get_int(keys::coins));
    if (AudioSource* source = audio_source.get()) source->set_volume(prefs.get_float(keys::music));
    for (std::size_t i = 0; i < PlayScreen.size(); ++i)
        if (GameObject* panel = PlayScreen[i].get())
            panel->set_active(static_cast<long long>(i) == Number);
    // The latch makes the banner switch once per change between play and any other panel.
    if (Number != 0 && banner_Bool) {
        banner_Bool = false;
        banner_on();
    } else if (Number == 0 && !banner_Bool) {
        banner_Bool = true;
        banner_off();
    }
    const bool stopped = stops_time(Number);
    world().clock().set_time_scale(stopped ? 0.0f : 1.0f);
    // The map is visible only while the clock runs.
    if (Map) Map->set_active(!stopped);
}

void Play_Screen::banner_on() {
    GameObject* ads = Adsmanager.get();
    if (ads == nullptr) return;
    ads->set_active(true);
    if (auto* banner = ads->get_component<BannerV2>()) {
        banner->set_enabled(true);
        banner->Show_Banner2();
    }
}

// The component is fetched and its banner hidden while the object is still active; only then are
// the object and the component switched off.
void Play_Screen::banner_off() {
    GameObject* ads = Adsmanager.get();
    if (ads == nullptr) return;
    auto* banner = ads->get_component<BannerV2>();
    if (banner != nullptr) banner->Hide_Banner2();
    ads->set_active(false);
    if (banner != nullptr) banner->set_enabled(false);
}

// Applies the time scale at once, so the clock is already right before the next update shows the
// panel.
void Play_Screen::Onclick_Playscreen(int numValue) {
    play_click();
    Number = numValue;
    world().clock().set_time_scale(stops_time(numValue) ? 0.0f : 1.0f);
}

// Opens panel 3 and fills in the objective for the saved level. Panel 3 is not one that stops
// time, so the clock keeps running behind it.
void Play_Screen::levelload() {
    world().clock().set_time_scale(1.0f);
    Onclick_Playscreen(3);
    if (const char* line = objective_text(saved_level()))
        if (Text* text = objective.get()) text->text = line;
}

void Play_Screen::Level_Clear_next() {
    // The lines below still use objects of the current scene, so they rely on it not being torn
    // down before this call returns.
    world().load_scene(1);
    Levels_script* script = Count_Check.get();
    // Levels count from zero, so this is the third level. The partner's health bar is refilled to
    // full, provided the script, the partner and the bar are all present.
    if (saved_level() == 2 && script != nullptr)
        if (Partner* son = script->Player_son.get())
            if (Image* bar = son->Phealthbar.get()) bar->set_fill(1.0f);
    if (auto* player = world().find_component<game::Player>())
        if (GameObject* fly = player->fly_button.get()) fly->set_active(saved_level() > 3);
    if (script != nullptr) script->count = 0;
    play_click();
    world().clock().set_time_scale(1.0f);
}

void Play_Screen::Clear_screen(float time) { invoke(&Play_Screen::Clear, time); }

// Sets Number directly instead of going through Onclick_Playscreen, so no click sound plays. The
// ad is requested only when the world has an Ads_Manager.
void Play_Screen::Clear() {
    Number = 4;
    if (auto* ads = world().find_component<Ads_Manager>()) ads->ShowRewardedInterstitialAd();
    world().clock().set_time_scale(0.0f);
}

// Shows a line in the level and schedules Text_null to clear it after the given time.
void Play_Screen::Player_Thoghts(const std::string& Thoghts, float time) {
    if (Text* text = in_level_objText.get()) text->text = Thoghts;
    invoke(&Play_Screen::Text_null, time);
}

void Play_Screen::Text_null() {
    if (Text* text = in_level_objText.get()) text->text.clear();
}

// Takes the banner down by itself, since it can be called from a panel where the banner is on, and
// then loads scene 2.
void Play_Screen::Reload_scen() {
    if (GameObject* ads = Adsmanager.get()) {
        auto* banner = ads->get_component<BannerV2>();
        if (banner != nullptr) banner->Hide_Banner2();
        ads->set_active(false);
        if (banner != nullptr) banner->set_enabled(false);
    }
    world().load_scene(2);
    world().clock().set_time_scale(1.0f);
}

// Returns to the menu, scene 0. The clock is started first because the panel it is called from may
// have stopped it.
void Play_Screen::Home() {
    world().clock().set_time_scale(1.0f);
    if (GameObject* ads = Adsmanager.get()) {
        ads->set_active(false);
        auto* banner = ads->get_component<BannerV2>();
        if (banner != nullptr) {
            banner->set_enabled(false);
            banner->Hide_Banner2();
        }
    }
    world().load_scene(0);
}

// Adds 60 coins to the stored balance; update copies the new value to the label.
void Play_Screen::watchvideo() {
    Prefs& prefs = prefs_of(world());
    prefs.set_int(keys::coins, prefs.get_int(keys::coins) + 60);
}

// Moves the saved level itself, in the store. There is no clamp here or in minus: an index outside
// the lists matches no level group and has no objective text.
void Play_Screen::plus() {
    Prefs& prefs = prefs_of(world());
    prefs.set_int(keys::levelload, prefs.get_int(keys::levelload) + 1);
}

void Play_Screen::minus() {
    Prefs& prefs = prefs_of(world());
    prefs.set_int(keys::levelload, prefs.get_int(keys::levelload) - 1);
}

// Records the number in lvl_number only; the saved level, which decides the active group, stays as
// it is.
void Play_Screen::Onclick_lvl_Selection(int Lvl_Value) {
    lvl_number = Lvl_Value;
    play_click();
}

// Reports panel 2 as a failed level and panel 4 as a cleared one; the other panels, including play
// itself, count as Other.
StoryPanel Play_Screen::story_panel() const {
    if (Number == 2) return StoryPanel::Failed;
    if (Number == 4) return StoryPanel::Cleared;
    return StoryPanel::Other;
}

// Empty when there is no preference store, so the caller can tell that from having no coins.
std::optional<int> Play_Screen::story_coins() const {
    if (!has_prefs(world())) return std::nullopt;
    return prefs_of(world()).get_int(keys::coins, 0);
}

void Play_Screen::describe(TypeBuilder<Play_Screen>& t) {
    using P = Play_Screen;
    t.field("PlayScreen", &P::PlayScreen);
    t.field("levels", &P::levels);
    t.field("Player", &P::Player);
    t.field("Unicorn_Selection", &P::Unicorn_Selection);
    t.field("Selected_Dragon", &P::Selected_Dragon);
    t.field("value", &P::value);
    t.field("lvl_number", &P::lvl_number);
    t.field("audio_source", &P::audio_source);
    t.field("coinss", &P::coinss);
    t.field("Map", &P::Map);
    t.field("button_click", &P::button_click);
    t.field("Count_Check", &P::Count_Check);
    t.field("in_level_objText", &P::in_level_objText);
    t.field("objective", &P::objective);
    t.field("Adsmanager", &P::Adsmanager);
    t.field("banner_Bool", &P::banner_Bool);
    t.static_field("Number", &P::Number, 0);
    t.static_field("scene", &P::scene, 0);
    // Text_null is not registered; within this class it is reached through the timer that
    // Player_Thoghts sets.
    t.op("Onclick_Playscreen", &P::Onclick_Playscreen);
    t.op("levelload", &P::levelload);
    t.op("Level_Clear_next", &P::Level_Clear_next);
    t.op("Clear_screen", &P::Clear_screen);
    t.op("Clear", &P::Clear);
    t.op("Player_Thoghts", &P::Player_Thoghts);
    t.op("Reload_scen", &P::Reload_scen);
    t.op("Home", &P::Home);
    t.op("watchvideo", &P::watchvideo);
    t.op("plus", &P::plus);
    t.op("minus", &P::minus);
    t.op("Onclick_lvl_Selection", &P::Onclick_lvl_Selection);
    // Set-up order is fixed: Player, then Play_Screen, then Levels_script, then scene order.
    t.start_order(1);
}

}  // namespace sk::game
