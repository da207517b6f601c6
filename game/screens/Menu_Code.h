#pragma once
// The main menu's screen controller (scene 0). Exactly one menu screen is shown at a time, the
// one whose index is the shared number `Number`: 0 the launch loading bar, 1 the name screen of
// the first run, 2 the main screen, 5 the play loading bar that ends by loading the game scene,
// the rest whatever the scene's controls open. It keeps the player's name and gender mark,
// stores the music and sound volumes, shows the coin balance, and runs the character shop:
// character i (the i-th child of this object) costs `price_step` (500) × i coins and is owned
// once "unlock" + i reads 1; character 0 is always owned. It also switches the second banner
// (BannerV2 on the `Adsmanager` object) off on screens 2 and 3 and on elsewhere.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/present/StoryFacts.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace sk::game {

class agetext;

class Menu_Code : public Component, public StoryFacts {
public:
    // The window's menu music and its coin ring.
    StoryMood story_mood() const override { return StoryMood::Menu; }
    std::optional<int> story_coins() const override;

    // Entry i is shown while Number is i.
    std::vector<ObjRef> Screen;
    int value = 0;
    Ref<Image> loading_bar;
    Ref<Image> Play_Loadingbar;
    Ref<Slider> Music_slider;
    Ref<Slider> Sound_slider;
    float rotatespeed = 10.0f;
    float startingPosition = 0.0f;
    // Lock mark over a character that is not bought yet.
    ObjRef Locked;
    // The character models: the direct children of this object, in order, taken at set-up.
    std::vector<ObjRef> models;
    // The character on show.
    int selectionindex = 0;
    float rotSpeed = 80.0f;
    Ref<Text> menucoins;
    Ref<Text> Player_coins;
    // Price of the character on show.
    Ref<Text> Buy_coins;
    // What each step along the shop costs: character i is `price_step` × i coins.
    int price_step = 500;
    // "Not enough coins", shown for a second.
    ObjRef NOcoins;
    ObjRef buy;
    // Shown instead of `buy` when the character on show is owned. The scene's field "start"
    // (the set-up hook has that name in C++).
    ObjRef start_button;
    ObjRef pricebox;
    ObjRef ok_btn;
    AudioClip button_click;
    // Plays the click; its volume follows "sound".
    Ref<AudioSource> Audio_source;
    std::string userName;
    Ref<InputField> inputField;
    Ref<Text> Naame_readonly;
    // 1 once a gender has been chosen.
    int PP_Next = 0;
    ObjRef Male;
    ObjRef Female;
    Ref<agetext> agescript;
    // Carries the BannerV2 component.
    ObjRef Adsmanager;
    // True after this menu has switched the second banner off.
    bool banner_Bool = false;
    // The game's own page that Rate_us opens; the "rate_page" setting in the store wins. Neither
    // set: Rate_us only says so.
    std::string store_page;

    // Index of the one menu screen shown; survives scene loads.
    static int Number;
    // The level chosen on the level-select screen (saved-level index 0 to 9).
    static int lvl_number;

    void start() override;
    void update() override;

    void Onclick_Selecttion(int numValue);
    void select(int index);
    void BuyUnicorn();
    void NoCoins();
    void Horse_Selection_next();
    void Onclick_lvl_Selection(int Lvl_Value);
    void Lvl_Load();
    void SetUserName();
    void Male_On();
    void Female_On();
    void watchvideo();
    void Rate_us();
    void QuitTheGame();

    // What character `index` costs: `price_step` × index.
    long long price_of(int index) const { return static_cast<long long>(price_step) * index; }

    static void describe(TypeBuilder<Menu_Code>& t);

private:
    void play_click();
    void banner_on();
    void banner_off();
    void shop_state();
    GameObject* model(int index) const;
};

}  // namespace sk::game
