/*
 * Builds the tests' registry by handing extend to make_registry unchanged.
 */
#include "app/AppRegistry.h"
#include "support/TestRegistry.h"

namespace sk::test {

std::shared_ptr<const Registry> test_registry(const std::function<void(Registry&)>& extend) {
    return make_registry(extend);
}

}  // namespace sk::test
