#pragma once
// The state of a world as JSON (every object, its transform and its components' registered
// fields) and a hash of it, for determinism checks and bug reports.
#include <cstdint>

#include "platform/core/FieldTraits.h"

namespace sk {

class World;
class GameObject;

Json dump_object(GameObject& obj);
Json dump_world(World& world);
// FNV-1a over the dump, plus the clock: equal for equal runs, bit for bit.
std::uint64_t state_hash(World& world);

}  // namespace sk
