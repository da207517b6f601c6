/*
 * Builds one registry by registering the platform's types, then the game's, then the caller's, and
 * returns it read-only.
 */
#include "app/AppRegistry.h"

#include "game/Types.h"
#include "platform/Types.h"

namespace sk {

using game::register_game_types;

std::shared_ptr<const Registry> make_registry(const std::function<void(Registry&)>& extend) {
    auto r = std::make_shared<Registry>();
    register_platform_types(*r);
    register_game_types(*r);
    if (extend) extend(*r);
    return r;
}

}  // namespace sk
