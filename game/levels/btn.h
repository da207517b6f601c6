#pragma once
// An action-prompt zone: a trigger that offers the player the buttons for what is nearby. A food
// or carryable item ("pick") shows pick and eat, a drinking place ("water", not the surface tag
// "Water") shows drink, and the family partner ("partner") shows follow while it does not follow
// yet. It also completes the follow handshake: the follow button only raises the class-wide
// request Partner::is_player, and the next stay report of a partner that is not following, in
// any zone, attaches that partner, clears the request and hides the button again.
//
// It keeps no state: what is shown follows the contacts. The buttons' own bindings are scene
// data (see assets/scenes/templates/prompt_zone.json).
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk::game {

class btn : public Component {
public:
    // The four buttons it shows and hides (scene).
    ObjRef drink_button;
    ObjRef pick;
    ObjRef eat;
    ObjRef Follow_Btn;

    void on_trigger_enter(Collider& other) override;
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void describe(TypeBuilder<btn>& t);

private:
    static void show(const ObjRef& button, bool on);
    void show_items(const GameObject& what, bool on);
};

}  // namespace sk::game
