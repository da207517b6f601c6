#pragma once
// Registers every game component type with the engine's registry.
#include "platform/core/Registry.h"

namespace sk {
void register_game_types(Registry& r);
}
