/*
 * Runs the main menu as a small state machine around the shared screen number. Click handlers
 * change Number, the character on show or the preference store, and update turns that state into
 * visible screens, labels and shop buttons on every frame, so handlers need not refresh them.
 * Coins and ownership live only in the preference store and are read afresh, which is why a
 * purchase shows up without further calls. start must run first, because it fills the model list
 * that select and the shop work on. The chosen character and level pass to the play scene through
 * the store, where Play_Screen reads them.
 */
#include "game/screens/Menu_Code.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/ads/BannerV2.h"
#include "game/screens/agetext.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"

namespace sk::game {

int Menu_Code::Number = 0;
int Menu_Code::lvl_number = 0;

namespace {

// Given to the name field on each update; SetUserName does no length check of its own.
constexpr int kNameLimit = 14;
// Added once per update, not per second, so loading time depends on the frame rate: an empty bar
// needs about 495 updates to reach 0.99.
constexpr float kLoadingStep = 0.002f;

void set_active(const ObjRef& obj, bool on) {
    if (GameObject* o = obj.get()) o->set_active(on);
}

// Takes a long long so that prices from price_of, which are computed in 64 bits, reach the label
// without narrowing.
void set_text(const Ref<Text>& text, long long n) {
    if (Text* t = text.get()) t->text = std::to_string(n);
}

}  // namespace

void Menu_Code::start() {
    // The time scale may still be 0 on arrival, since the play scene stops time on some of its
    // panels.
    world().clock().set_time_scale(1.0f);
    set_active(NOcoins, false);
    // Number is static and keeps its last value across scene loads. Without this, coming back
    // after a game would find it at 5 and run the play loading bar again. The call also plays the
    // click sound.
    Onclick_Selecttion(0);
    // Rebuilt from the children, so entries set in the scene are dropped and a model's index is
    // its child position. Each model is hidden first, then the one at selectionindex is shown; an
    // index out of range shows none.
    models.clear();
    for (GameObject* child : game_object().children()) {
        models.emplace_back(child);
        child->set_active(false);
    }
    if (GameObject* shown = model(selectionindex)) shown->set_active(true);
    userName = prefs_of(world()).get_string(keys::player_name);
    if (InputField* field = inputField.get()) field->set_text("");
}

void Menu_Code::update() {
    // The latch switches the banner once per change between screens 2/3 and the others.
    const bool banner_free_screen = Number == 2 || Number == 3;
    if (banner_free_screen && !banner_Bool) {
        banner_off();
        banner_Bool = true;
    } else if (!banner_free_screen && banner_Bool) {
        banner_Bool = false;
        banner_on();
    }

    if (InputField* field = inputField.get()) field->set_character_limit(kNameLimit);
    // The confirm button takes a name of any length, typed or not.
    set_active(ok_btn, true);
    if (Text* name = Naame_readonly.get()) name->text = userName;

    Prefs& prefs = prefs_of(world());
    if (Slider* music = Music_slider.get()) prefs.set_float(keys::music, music->value());
    if (Slider* sound = Sound_slider.get()) prefs.set_float(keys::sound, sound->value());
    if (AudioSource* source = Audio_source.get()) source->set_volume(prefs.get_float(keys::sound));

    // The bar's own fill is the progress counter, so screen 0 moves on only when loading_bar is
    // set. At 0.99 the stored screen_on flag picks the next screen: 1, written by SetUserName,
    // goes to the main screen, and 0 goes to the name screen. Any other value stays here.
    if (Number == 0) {
        if (Image* bar = loading_bar.get()) {
            bar->set_fill(bar->fill() + kLoadingStep);
            if (static_cast<double>(bar->fill()) >= 0.99) {
                const int screen_on = prefs.get_int(keys::screen_on);
                if (screen_on == 1)
                    Number = 2;
                else if (screen_on == 0)
                    Number = 1;
            }
        }
    }
    if (Number == 5) {
        if (Image* bar = Play_Loadingbar.get()) {
            if (static_cast<double>(bar->fill()) < 0.99) {
                bar->set_fill(bar->fill() + kLoadingStep);
            } else {
                // The latch in update has the banner on for screen 5, so it is taken down
                // explicitly before the scene changes.
                banner_off();
                world().load_scene(1);
            }
        }
    }

    // Runs after the loading steps above, so a change of Number made there is shown in the same
    // frame. A Number that matches no entry hides every screen.
    for (std::size_t i = 0; i < Screen.size(); ++i)
        set_active(Screen[i], static_cast<long long>(i) == Number);

    set_text(Buy_coins, price_of(selectionindex));
    const int coins = prefs.get_int(keys::coins);
    set_text(Player_coins, coins);
    set_text(menucoins, coins);

    shop_state();
}

// Sets all four shop objects in every branch, so nothing is left over from the character shown
// before. Character 0 needs no unlock entry: without one it falls through to the last branch,
// which gives the same result as being owned.
void Menu_Code::shop_state() {
    if (prefs_of(world()).get_int(keys::unlock(selectionindex)) == 1) {
        set_active(buy, false);
        set_active(start_button, true);
        set_active(pricebox, false);
        set_active(Locked, false);
    } else if (selectionindex != 0) {
        set_active(Locked, true);
        set_active(buy, true);
        set_active(start_button, false);
        set_active(pricebox, true);
    } else {
        set_active(Locked, false);
        set_active(buy, false);
        set_active(start_button, true);
        set_active(pricebox, false);
    }
}

// Returns null for an index outside the list or an entry whose object is gone, so callers test the
// pointer and need no range check.
GameObject* Menu_Code::model(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= models.size()) return nullptr;
    return models[static_cast<std::size_t>(index)].get();
}

void Menu_Code::play_click() {
    if (AudioSource* source = Audio_source.get()) source->play_one_shot(button_click);
}

void Menu_Code::banner_on() {
    GameObject* ads = Adsmanager.get();
    if (!ads) return;
    ads->set_active(true);
    if (BannerV2* banner = ads->get_component<BannerV2>()) {
        banner->set_enabled(true);
        banner->Show_Banner2();
    }
}

void Menu_Code::banner_off() {
    GameObject* ads = Adsmanager.get();
    if (!ads) return;
    ads->set_active(false);
    if (BannerV2* banner = ads->get_component<BannerV2>()) {
        banner->set_enabled(false);
        banner->Hide_Banner2();
    }
}

void Menu_Code::Onclick_Selecttion(int numValue) {
    play_click();
    Number = numValue;
}

// The old model is hidden before selectionindex moves, because model() is looked up by that index.
// Negative, unchanged and too large indices are ignored, so next and previous controls stop at the
// ends of the list.
void Menu_Code::select(int index) {
    if (index < 0 || index == selectionindex || static_cast<std::size_t>(index) >= models.size())
        return;
    if (GameObject* shown = model(selectionindex)) shown->set_active(false);
    selectionindex = index;
    if (GameObject* next = model(index)) next->set_active(true);
}

void Menu_Code::BuyUnicorn() {
    play_click();
    // A negative index would have a negative price and pay the buyer.
    if (selectionindex < 0) return;
    Prefs& prefs = prefs_of(world());
    const std::string key = keys::unlock(selectionindex);
    // Owned already: a second tap before the shop hides the buy button must not charge again.
    if (prefs.get_int(key) == 1) return;
    // With a step of 500, character 3 costs 1500, so 2000 coins leave 500. The comparison is done
    // in 64 bits, so a large index cannot overflow the price.
    const long long price = price_of(selectionindex);
    const int coins = prefs.get_int(keys::coins);
    if (coins < price) {
        set_active(NOcoins, true);
        // Runs NoCoins after a delay of 1 to take the message down again. Neither the balance nor
        // the unlock entry has been touched at this point.
        invoke(&Menu_Code::NoCoins, 1.0);
        return;
    }
    prefs.set_int(keys::coins, static_cast<int>(coins - price));
    prefs.set_int(key, 1);
}

void Menu_Code::NoCoins() { set_active(NOcoins, false); }

// Stores the character for Play_Screen::awake, which picks the material by this index, then starts
// the play loading bar.
void Menu_Code::Horse_Selection_next() {
    play_click();
    prefs_of(world()).set_int(keys::selected_unicorn, selectionindex);
    Number = 5;
}

// Keeps the level in memory only; the saved level changes when Lvl_Load writes it. Calling
// Lvl_Load without a choice stores whatever lvl_number last held, 0 at launch.
void Menu_Code::Onclick_lvl_Selection(int Lvl_Value) {
    lvl_number = Lvl_Value;
    play_click();
}

void Menu_Code::Lvl_Load() {
    play_click();
    prefs_of(world()).set_int(keys::levelload, lvl_number);
    Number = 5;
}

// Without an input field the name already held is saved again. Setting screen_on to 1 makes later
// launches skip the name screen.
void Menu_Code::SetUserName() {
    if (InputField* field = inputField.get()) userName = field->text();
    prefs_of(world()).set_string(keys::player_name, userName);
    Onclick_Selecttion(2);
    prefs_of(world()).set_int(keys::screen_on, 1);
}

// PP_Next becomes 1 for either choice, so it tells that a choice was made but not which one; that
// shows only in which of the two marks is active.
void Menu_Code::Male_On() {
    PP_Next = 1;
    set_active(Male, true);
    set_active(Female, false);
}

void Menu_Code::Female_On() {
    PP_Next = 1;
    set_active(Male, false);
    set_active(Female, true);
}

// Adds 50 coins. The sum is widened before the addition, so a balance 10 below the int maximum
// ends at the maximum.
void Menu_Code::watchvideo() {
    Prefs& prefs = prefs_of(world());
    // Saturates rather than wrapping round to a negative balance.
    const long long coins = static_cast<long long>(prefs.get_int(keys::coins)) + 50;
    prefs.set_int(keys::coins,
                  static_cast<int>(std::min<long long>(coins, std::numeric_limits<int>::max())));
    play_click();
}

// The stored rate_page setting comes first and store_page is its fallback; with both empty no page
// is opened.
void Menu_Code::Rate_us() {
    const std::string page = prefs_of(world()).get_string("rate_page", store_page);
    if (page.empty()) {
        log("no page set for Rate us");
        return;
    }
    device_of(world()).open_url(page);
}

void Menu_Code::QuitTheGame() {
    play_click();
    device_of(world()).quit();
    log("Game is exiting");
}

// Without a preference store the result is empty, which keeps an unknown balance apart from a
// balance of 0.
std::optional<int> Menu_Code::story_coins() const {
    if (!has_prefs(world())) return std::nullopt;
    return prefs_of(world()).get_int(keys::coins, 0);
}

// Registers fields and operations by name. The private helpers, such as shop_state and model, are
// not registered.
void Menu_Code::describe(TypeBuilder<Menu_Code>& t) {
    using M = Menu_Code;
    t.field("Screen", &M::Screen, Field::Required);
    t.field("value", &M::value);
    t.field("loading_bar", &M::loading_bar, Field::Required);
    t.field("Play_Loadingbar", &M::Play_Loadingbar, Field::Required);
    t.field("Music_slider", &M::Music_slider, Field::Required);
    t.field("Sound_slider", &M::Sound_slider, Field::Required);
    t.field("rotatespeed", &M::rotatespeed);
    t.field("startingPosition", &M::startingPosition);
    t.field("Locked", &M::Locked, Field::Required);
    t.field("models", &M::models);
    t.field("selectionindex", &M::selectionindex);
    t.field("price_step", &M::price_step);
    t.field("rotSpeed", &M::rotSpeed);
    t.field("menucoins", &M::menucoins, Field::Required);
    t.field("Player_coins", &M::Player_coins, Field::Required);
    t.field("Buy_coins", &M::Buy_coins, Field::Required);
    t.field("NOcoins", &M::NOcoins, Field::Required);
    t.field("buy", &M::buy, Field::Required);
    t.field("start", &M::start_button, Field::Required);
    t.field("pricebox", &M::pricebox, Field::Required);
    t.field("ok_btn", &M::ok_btn, Field::Required);
    t.field("button_click", &M::button_click);
    t.field("Audio_source", &M::Audio_source, Field::Required);
    t.field("userName", &M::userName);
    t.field("inputField", &M::inputField, Field::Required);
    t.field("Naame_readonly", &M::Naame_readonly, Field::Required);
    t.field("PP_Next", &M::PP_Next);
    t.field("Male", &M::Male, Field::Required);
    t.field("Female", &M::Female, Field::Required);
    t.field("agescript", &M::agescript, Field::Required);
    t.field("Adsmanager", &M::Adsmanager, Field::Required);
    t.field("banner_Bool", &M::banner_Bool);
    t.field("store_page", &M::store_page);
    t.static_field("Number", &M::Number, 0);
    t.static_field("lvl_number", &M::lvl_number, 0);
    t.op("Onclick_Selecttion", &M::Onclick_Selecttion);
    t.op("select", &M::select);
    t.op("BuyUnicorn", &M::BuyUnicorn);
    t.op("NoCoins", &M::NoCoins);
    t.op("Horse_Selection_next", &M::Horse_Selection_next);
    t.op("Onclick_lvl_Selection", &M::Onclick_lvl_Selection);
    t.op("Lvl_Load", &M::Lvl_Load);
    t.op("SetUserName", &M::SetUserName);
    t.op("Male_On", &M::Male_On);
    t.op("Female_On", &M::Female_On);
    t.op("watchvideo", &M::watchvideo);
    t.op("Rate_us", &M::Rate_us);
    t.op("QuitTheGame", &M::QuitTheGame);
}

}  // namespace sk::game
