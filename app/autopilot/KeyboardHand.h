#pragma once
// The autopilot's hand on a keyboard: every click, hold and stick deflection becomes presses and
// releases of the keys the window's key table (client/Controls) gives those controls, sent
// through a function that queues them as key events. The window then handles them as a player's
// keys, so a bot with this hand proves that the levels can be played with the keyboard alone.
//
// A click looks for the key that would click the very button the bot means (the one showing of
// a pair); a button no key reaches (the menu's) is clicked on screen and counted, so a run can
// tell what still needs a mouse. The stick's 8 key directions (and no key) stand in for any
// deflection by error diffusion over frames: each frame presses the direction nearest to the
// wanted one plus what earlier frames fell short by, so a light push is a key tapped now and then
// and a direction between two keys alternates them. The arrow keys steer: they sit in the same
// place on every keyboard layout.
#if SKYKIN_HAS_CLIENT
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/autopilot/Hand.h"

namespace sk::autopilot {

class KeyboardHand : public Hand {
public:
    // Queues a press (true) or release of a key by its SDL name.
    using PushKey = std::function<void(std::string_view key, bool down)>;

    KeyboardHand(World& world, PushKey push);

    bool click(std::string_view call, std::optional<int> arg = std::nullopt) override;
    void hold(HoldButton* button, bool held) override;
    void stick(VirtualJoystick* stick, Vec2 value) override;
    void release(VirtualJoystick* stick) override;
    void close_ad() override;
    void frame_done() override;

    std::uint64_t key_presses() const { return presses_; }
    // Operations clicked on screen because no key reaches their button, with how often.
    const std::map<std::string, std::uint64_t, std::less<>>& screen_clicks() const {
        return screen_;
    }
    // How many of those clicks were in the game scene (build index 1): its levels and panels.
    std::uint64_t screen_clicks_in_game() const { return screen_in_game_; }
    // One line for the end of a run: the key presses and what was clicked on screen.
    std::string summary() const;

private:
    void key(std::string_view name, bool down);
    void tap(std::string_view name);
    void on_screen(std::string_view what);

    World& world_;
    PushKey push_;
    ScreenHand screen_hand_;
    std::set<std::string, std::less<>> down_;   // keys held now
    std::set<std::string, std::less<>> fresh_;  // pressed this frame, not seen by the game yet
    // The stick the bot wants (none: let go), the stick's dead zone, and the diffused error.
    std::optional<Vec2> wanted_;
    float dead_zone_ = 0.0f;
    Vec2 owed_{0.0f};
    std::uint64_t presses_ = 0;
    std::map<std::string, std::uint64_t, std::less<>> screen_;
    std::uint64_t screen_in_game_ = 0;
};

}  // namespace sk::autopilot
#endif
