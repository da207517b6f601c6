/*
 * Keeps named bools in a map, seeded from the scene's parameter list and grown by any later write
 * to a new name.
 */
#include "platform/anim/Animator.h"

namespace sk {

void Animator::awake() {
    // try_emplace leaves an existing entry alone, so a value set before awake survives the
    // seeding.
    for (const auto& p : parameters) bools_.try_emplace(p, false);
}

void Animator::set_bool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end())
        bools_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::get_bool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("parameters", &Animator::parameters);
    t.op("SetBool", &Animator::set_bool_op);
}

}  // namespace sk
