#pragma once
// The registry a test world starts from. Each test program links its own definition: the engine's
// tests register the engine's types alone (tests/platform/EngineTestRegistry.cpp), so an engine
// test cannot lean on a game component; the game's tests register the game's too
// (tests/game/GameTestRegistry.cpp).
#include <functional>
#include <memory>

#include "platform/core/Registry.h"

namespace sk::test {
// `extend`, when given, adds more types after the program's own (stand-ins for real types).
std::shared_ptr<const Registry> test_registry(const std::function<void(Registry&)>& extend = {});
}  // namespace sk::test
