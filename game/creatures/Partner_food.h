#pragma once
// The trigger zone at the partner's mouth. Food that comes in (any object tagged "pick", which
// the player carries and drops) is taken into the mouth: made a child of `slot_partner` and
// frozen there. While it stays, every physics report plays the eating animation, adds 0.3 to
// the partner's bar (its hunger bar too) and shrinks the food toward (0.001, 0.001, 1) by a
// tenth of the step; a food already 0.1 or less on all three axes is swallowed (destroyed).
// Any other collider in the zone (ground, the partner's own body, the player) stops "eat".
//
// Sits on a trigger child of the partner; see assets/scenes/templates/son.json.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk::game {

class Partner_food : public Component {
public:
    // The partner whose Phealthbar the food fills (scene).
    ObjRef partner;
    // Where food is held (the mouth); cleared once a food has been eaten, so later foods are
    // eaten where they lie (scene, then code).
    ObjRef slot_partner;
    // A food has come in and is being eaten; one flag for all foods.
    bool eating = false;
    // The partner's state machine; bool parameter "eat" (scene).
    Ref<Animator> anim;

    void on_trigger_enter(Collider& other) override;
    void on_trigger_stay(Collider& other) override;

    static void describe(TypeBuilder<Partner_food>& t);

private:
    void set_eat(bool on);
};

}  // namespace sk::game
