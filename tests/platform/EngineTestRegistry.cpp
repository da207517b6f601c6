/*
 * Builds a new registry per call, platform types first, then whatever the optional callback adds.
 */
#include "platform/Types.h"
#include "support/TestRegistry.h"

namespace sk::test {

std::shared_ptr<const Registry> test_registry(const std::function<void(Registry&)>& extend) {
    auto r = std::make_shared<Registry>();
    register_platform_types(*r);
    if (extend) extend(*r);
    return r;
}

}  // namespace sk::test
