#pragma once
// Ad-network handlers that call a component's member only while the component still exists:
// the networks keep handlers for as long as the ad lives, which may outlast the component.
#include <string>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk::game {

template <class C, class... A>
auto ad_handler(C* owner, void (C::*fn)(A...)) {
    return [self = Ref<C>(owner), fn](const std::decay_t<A>&... args) {
        if (C* c = self.get()) (c->*fn)(args...);
    };
}

// The unit id the game asks for: on Android the published test id while `use_test` is set,
// else the configured one; on any other platform none.
inline std::string choose_unit_id(bool android, bool use_test, const std::string& test_id,
                                  const std::string& configured) {
    if (!android) return std::string();
    return use_test ? test_id : configured;
}

}  // namespace sk::game
