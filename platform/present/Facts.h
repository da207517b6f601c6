#pragma once
// Finding the components that answer a front end's facts (PlayerFacts, FoeFacts ...). The facts
// are interfaces a game's component classes implement, so a look-up goes through the registry's
// types: those whose components implement the interface, in the registry's (name) order, and
// within a type in scene order.
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sk {

// Every component of the world that answers I, active or not.
template <class I>
std::vector<const I*> facts_of(const World& world) {
    std::vector<const I*> out;
    std::unordered_set<std::type_index> seen;
    for (const auto& [name, info] : world.registry().types()) {
        if (!seen.insert(info->type).second) continue;
        const std::vector<Component*>& all = world.components_of_type(info->type);
        if (all.empty() || !dynamic_cast<const I*>(all.front())) continue;
        for (const Component* c : all) out.push_back(dynamic_cast<const I*>(c));
    }
    return out;
}

// The first component on an active object that answers I; nullptr when there is none.
template <class I>
const I* first_facts(const World& world) {
    for (const auto& [name, info] : world.registry().types()) {
        const std::vector<Component*>& all = world.components_of_type(info->type);
        if (all.empty() || !dynamic_cast<const I*>(all.front())) continue;
        for (const Component* c : all)
            if (c->game_object().active_in_hierarchy()) return dynamic_cast<const I*>(c);
    }
    return nullptr;
}

// The object a fact's component sits on.
template <class I>
const GameObject& object_of(const I& facts) {
    return dynamic_cast<const Component&>(facts).game_object();
}

}  // namespace sk
