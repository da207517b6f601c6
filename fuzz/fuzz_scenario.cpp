// Fuzz entry point: bytes as a scenario file (its scene by build index, or "scene.json" beside
// the corpus file is not reachable here, so paths fail cleanly), read and checked as `skykin
// check` does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/AppRegistry.h"
#include "app/Scenario.h"
#include "platform/core/JsonInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto registry = sk::make_registry();
    try {
        const sk::Json doc = sk::JsonInput::parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "<fuzz>");
        if (sk::looks_like_scenario(doc))
            (void)sk::load_scenario(doc, "<fuzz>", "/nonexistent", *registry);
    } catch (const sk::SceneError&) {
    } catch (const sk::ScenarioError&) {
    }
    return 0;
}
