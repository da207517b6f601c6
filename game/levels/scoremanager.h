#pragma once
// The running score counter shown on screen. For now it only carries its class static; counting
// and showing the score come with the score work.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

class scoremanager : public Component {
public:
    // The running score; survives scene loads.
    static int score;

    static void describe(TypeBuilder<scoremanager>& t);
};

}  // namespace sk
