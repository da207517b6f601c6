#pragma once
// Removes its object a set time after creation (scaled time): for effects that nothing else
// destroys, so a long session does not gather sparks and puffs.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

class Lifetime : public Component {
public:
    // Seconds of game time; 0 or less keeps the object.
    float seconds = 1.0f;

    void awake() override;
    static void describe(TypeBuilder<Lifetime>& t) { t.field("seconds", &Lifetime::seconds); }
};

}  // namespace sk
