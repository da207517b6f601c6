#pragma once
// The reload scene's one piece of logic: after a short wait it loads the game scene again, so
// that the in-game reload button restarts the saved level from a fresh scene. The wait counts
// unscaled time, so it ends even if time was left stopped.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk::game {

class SceneReloader : public Component {
public:
    // Build index to load (1, the game scene).
    int scene = 1;
    // Seconds of real time before the load.
    float delay = 0.5f;

    void update() override;

    static void describe(TypeBuilder<SceneReloader>& t);

private:
    double waited_ = 0.0;
    bool requested_ = false;
};

}  // namespace sk::game
