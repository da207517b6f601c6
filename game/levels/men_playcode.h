#pragma once
// Counts a checkpoint of the course each time a collider of its object enters a trigger contact
// with a "Check_point" object (once per collider pair, so an object entering with two colliders
// counts two), and offers the two buttons that leave the game scene or load it again.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk::game {

class men_playcode : public Component {
public:
    void on_trigger_enter(Collider& other) override;

    // Loads the main menu (build index 0).
    void EXIT();
    // Loads the game scene again (build index 1).
    void RELOAD();

    static void describe(TypeBuilder<men_playcode>& t);
};

}  // namespace sk::game
