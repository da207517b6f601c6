#pragma once
// The running score counter shown on screen: it restarts at 989959 whenever a scoremanager is
// created and grows by one every frame, also while time is stopped, since it counts frames. All
// scoremanagers share the one counter.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace sk::game {

class scoremanager : public Component {
public:
    // The text on the same object, found at creation.
    Ref<Text> text;

    // The running score; survives scene loads.
    static int score;

    void awake() override;
    void update() override;

    static void describe(TypeBuilder<scoremanager>& t);
};

}  // namespace sk::game
