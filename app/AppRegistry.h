#pragma once
// The registry of every component type the game knows: the engine's and the game's own.
#include <memory>

#include "platform/core/Registry.h"

namespace sk {
std::shared_ptr<const Registry> make_registry();
}
