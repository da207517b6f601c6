#pragma once
// Collects coins: it sits on the collecting object (the player animal) and, when a "coin" object
// enters one of its trigger contacts, pays 20 coins into the store, leaves a short effect, removes
// the coin and advances the coin bar. Every frame it shows the stored balance. The coin's tag is
// cleared in the same step, so a coin meeting two of the collector's colliders pays once.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sk::game {

class coin_pickup : public Component {
public:
    // Collection effect, removed after 1 s.
    TemplateRef particle;
    // Where the effect appears.
    ObjRef posi;
    // Shows the coin balance.
    Ref<Text> Player_coins;
    // Advances by 0.08 per coin; the bar's clamp keeps it at 1 once full.
    Ref<Image> coins_bar;

    void update() override;
    void on_trigger_enter(Collider& other) override;

    static void describe(TypeBuilder<coin_pickup>& t);
};

}  // namespace sk::game
