#include "game/creatures/Partner.h"

namespace sk {

bool Partner::is_player = false;

void Partner::describe(TypeBuilder<Partner>& t) {
    t.static_field("is_player", &Partner::is_player, false);
}

}  // namespace sk
