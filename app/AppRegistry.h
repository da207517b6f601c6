#pragma once
// The registry of every component type the game knows: the engine's and the game's own.
#include <functional>
#include <memory>

#include "platform/core/Registry.h"

namespace sk {
// `extend`, when given, adds more types after the game's (tests use it for stand-ins).
std::shared_ptr<const Registry> make_registry(const std::function<void(Registry&)>& extend = {});
}  // namespace sk
