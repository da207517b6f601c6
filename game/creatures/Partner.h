#pragma once
// The family partner (the son or mate that follows the player). For now it only carries its
// class static: the pending request that a partner near the player start following. Following,
// fighting and eating come with the partner work.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

class Partner : public Component {
public:
    // A follow request that survives scene loads until a follow zone takes it.
    static bool is_player;

    static void describe(TypeBuilder<Partner>& t);
};

}  // namespace sk
