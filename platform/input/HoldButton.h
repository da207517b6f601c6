#pragma once
// An on-screen button that counts while it is held (climb, descend, run), where a Button acts
// once per click. Front ends call press() when the finger or key goes down and release() when
// it comes up; readers ask held() every step, or pressed_this_frame() for the press itself.
// Like a Button it does nothing unless interactable and active in the scene, and hiding it (or
// switching interactable off) lets go of it.
//
//     {"id": "up", "components": [{"type": "HoldButton", "label": "Up"}]}
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

class HoldButton : public Component {
public:
    bool interactable = true;
    // Label drawn on the button by the window.
    std::string label;

    // An inactive or non-interactable button ignores the press.
    void press();
    void release();

    bool held() const;
    // True in the frame a press arrived in (a press between frames counts for the next one),
    // even when the button was let go again before that frame: a quick tap is not lost.
    bool pressed_this_frame() const;
    std::uint64_t presses() const { return presses_; }

    void late_update() override;
    void on_active_changed(bool active) override;

    static void describe(TypeBuilder<HoldButton>& t);

private:
    bool usable() const;
    // For scenarios: `{"set": "up:HoldButton.held", "value": true}`.
    void set_held(bool on);

    bool held_ = false;
    bool edge_ = false;
    std::uint64_t presses_ = 0;
};

}  // namespace sk
