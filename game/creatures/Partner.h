#pragma once
// The family partner (the son or mate that follows the player). So far it carries its class
// static (the pending request that a partner near the player start following) and its damage
// entry point with the health bar that the enemies strike and read. Following, fighting and
// eating come with the partner work.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Image.h"

namespace sk {

class Partner : public Component {
public:
    // Health (and hunger) bar; enemies read its fill to tell when to give the partner up.
    Ref<Image> Phealthbar;
    // Current health in points; its scene value is the maximum.
    float Health = 0.0f;
    // Copied from Health before the first frame.
    float Maxhealth = 0.0f;

    // A follow request that survives scene loads until a follow zone takes it.
    static bool is_player;

    void start() override;

    // The damage entry point: lowers Health and redraws the bar as Health / Maxhealth. Death is
    // left to the per-frame work.
    void Power(float damage);

    static void describe(TypeBuilder<Partner>& t);
};

}  // namespace sk
