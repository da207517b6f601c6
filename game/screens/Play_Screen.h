#pragma once
// The game scene's screen controller. Exactly one of its panels is shown at a time, the one whose
// index is the shared panel number `Number` (0 play, 1 pause, 2 level failed, 3 objective,
// 4 level clear), and every frame it keeps the time scale, the minimap and the second banner ad
// in step with that number: only the pause and failure panels stop time. It also activates the
// saved level's object group, shows the coin balance, gives the player the chosen character's
// material, writes each level's objective line and short thought lines, and carries out its
// panels' buttons. The level script drives it through Onclick_Playscreen, Player_Thoghts and
// Clear_screen; the player sets the number to 2 when it dies.
//
// Every reference is optional so that a scene without the screen's widgets still plays; a step
// whose reference is missing is skipped.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/present/StoryFacts.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"

namespace sk::game {

class Levels_script;

class Play_Screen : public Component, public StoryFacts {
public:
    // The window's level-clear and level-failed sounds, and its coin ring.
    StoryPanel story_panel() const override;
    std::optional<int> story_coins() const override;

    // The panels: entry i is shown while Number is i.
    std::vector<ObjRef> PlayScreen;
    // One object group per level: entry i is active while the saved level is i.
    std::vector<ObjRef> levels;
    // The player animal; its skinned renderer takes the chosen character's material.
    ObjRef Player;
    // The chosen character, read from "selectedunicorn" at creation.
    int Unicorn_Selection = 0;
    // One material per character index.
    std::vector<Ref<Material>> Selected_Dragon;
    int value = 0;
    // Last level picked with Onclick_lvl_Selection.
    int lvl_number = 0;
    // Plays the click; its volume follows "music".
    Ref<AudioSource> audio_source;
    // Coin balance.
    Ref<Text> coinss;
    // The minimap, shown while time runs.
    ObjRef Map;
    AudioClip button_click;
    Ref<Levels_script> Count_Check;
    // The thought line.
    Ref<Text> in_level_objText;
    // The level's objective line.
    Ref<Text> objective;
    // Carries the second banner (BannerV2).
    ObjRef Adsmanager;
    // True after this screen switched the second banner off, false after it switched it on.
    bool banner_Bool = false;

    // Index of the one in-game panel shown; survives scene loads.
    static int Number;
    // Declared for the screen; no operation reads it.
    static int scene;

    void awake() override;
    void start() override;
    void update() override;

    // Shows panel `numValue` with a click; the pause (1) and failure (2) panels stop time.
    void Onclick_Playscreen(int numValue);
    // The objective panel with the saved level's objective line.
    void levelload();
    // Next button of the level-clear panel: the game scene again, at the advanced saved level.
    void Level_Clear_next();
    // The level-clear panel after `time` seconds of game time.
    void Clear_screen(float time);
    // The level-clear panel now, with a rewarded interstitial.
    void Clear();
    // A thought line that empties itself after `time` seconds of game time.
    void Player_Thoghts(const std::string& Thoghts, float time);
    // Opens the reload scene, which brings the game scene back.
    void Reload_scen();
    // Back to the main menu.
    void Home();
    // Pays for a watched video.
    void watchvideo();
    // Step the saved level up or down, unbounded.
    void plus();
    void minus();
    void Onclick_lvl_Selection(int Lvl_Value);

    static void describe(TypeBuilder<Play_Screen>& t);

private:
    void Text_null();
    void play_click();
    void banner_on();
    void banner_off();
    int saved_level() const;
};

}  // namespace sk::game
