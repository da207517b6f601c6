#pragma once
// A test world holding the story fixture (tests/fixtures/game/story/story.json): the real player,
// level script and in-game screen, with every creature held (bar and health only, no behaviour)
// so a test sets the bars and distances a win condition reads and nothing else moves them.
#include <cmath>
#include <string>

#include "game/creatures/HeldStandIns.h"
#include "game/creatures/floating_clan.h"
#include "game/levels/Levels_script.h"
#include "game/screens/Play_Screen.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudio.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk::test {

using game::Ai_Enemy;
using game::floating_clan;
using game::floating_enemy;
using game::Levels_script;
using game::Partner;
using game::Play_Screen;

// A clan ally that only carries its follow flag.
struct HeldClan final : floating_clan {
    void start() override {}
    void update() override {}
    static void describe(TypeBuilder<HeldClan>& /*t*/) {}
};

inline void hold_story_creatures(Registry& r) {
    hold<Ai_Enemy>(r, "Ai_Enemy");
    hold<floating_enemy>(r, "floating_enemy");
    hold<Partner>(r, "Partner");
    r.add<HeldClan>("floating_clan");
}

struct StoryWorld {
    TestWorld tw;
    Levels_script* script = nullptr;
    Play_Screen* screen = nullptr;
    GameObject* player = nullptr;

    // `saved_level` is stored before the scene loads, as the menu would leave it.
    explicit StoryWorld(int saved_level = 0, double frame_time = 1.0 / 60.0)
        : tw(frame_time, 1, hold_story_creatures) {
        tw.prefs().set_int("levelload", saved_level);
        load();
    }
    // A new game scene with the same store (what loading build index 1 does).
    void load() {
        tw.load(fixture("game/story/story.json"));
        refresh();
    }
    // Handles into the scene now loaded.
    void refresh() {
        script = tw.find<Levels_script>();
        screen = tw.find<Play_Screen>();
        player = tw.obj("player");
    }

    int saved_level() { return tw.prefs().get_int("levelload"); }
    int coins() { return tw.prefs().get_int("coins"); }
    Image* bar_of(const std::string& creature) {
        return tw.obj(creature)->find_child("bar")->get_component<Image>();
    }
    Image* son_bar() { return tw.obj("son/bar")->get_component<Image>(); }
    Partner* son() { return tw.obj("son")->get_component<Partner>(); }
    std::string text(const std::string& id) { return tw.obj(id)->get_component<Text>()->text; }
    std::string thought() { return text("thought"); }
    void place(const std::string& id, Vec3 p) { tw.obj(id)->transform().set_position(p); }
    std::uint64_t clicks() { return AudioSystem::of(tw.world())->record()->plays("click"); }
};

// The float just below / above a single-precision value.
inline float below(float f) { return std::nextafter(f, 0.0f); }
inline float above(float f) { return std::nextafter(f, 2.0f); }

}  // namespace sk::test
