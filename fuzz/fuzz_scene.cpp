// Fuzz entry point: bytes as a scene file, read and checked the way `skykin check` does (JSON
// with its limits, the scene reader, the engine services' checks). Refusals are fine; a crash,
// a hang or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/AppRegistry.h"
#include "platform/core/JsonInput.h"
#include "platform/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto registry = sk::make_registry();
    try {
        const sk::Json doc = sk::JsonInput::parse(
            std::string_view(reinterpret_cast<const char*>(data), size), "<fuzz>");
        sk::SceneLoader loader(*registry);
        const auto scene = loader.load_json(doc, "<fuzz>");
        loader.check_services(*scene);
    } catch (const sk::SceneError&) {
    }
    return 0;
}
