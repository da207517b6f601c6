#pragma once
// A pickup lying in the world: when the player touches it, it leaves its effect behind and
// disappears. Nothing else changes, no store value and no player value; other objects (the
// partner, enemies) pass through it.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk::game {

class PowerUp : public Component {
public:
    // Left at the pickup's place; this component does not remove it.
    TemplateRef particle_effect;

    void on_trigger_enter(Collider& other) override;

    static void describe(TypeBuilder<PowerUp>& t);

private:
    void Pickup();
};

}  // namespace sk::game
