// Fuzz entry point: bytes as a scene file together with template files of its own. The input is
// the scene's text, then any number of "--- NAME" lines, each starting the text of
// templates/NAME.json (NAME of letters, digits and '_'; other lines beginning "--- " are kept as
// text). The files are written as they are, not re-serialised, so the mutations reach the JSON
// reader of a template file as well as template nesting, loops, ids and references across files.
// The scene is read and checked as `skykin check` does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/AppRegistry.h"
#include "platform/core/JsonInput.h"
#include "platform/core/Scene.h"

namespace {

namespace fs = std::filesystem;

bool template_name(std::string_view s) {
    if (s.empty() || s.size() > 40) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

void write_file(const fs::path& p, std::string_view text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto registry = sk::make_registry();
    static const fs::path dir = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(
                fs::temp_directory_path() / ("skykin-fuzz-templates-" + std::to_string(::getpid())),
                ec);
        });
        return fs::temp_directory_path() / ("skykin-fuzz-templates-" + std::to_string(::getpid()));
    }();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);

    const std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string_view scene;
    std::string name;  // "" while reading the scene
    std::size_t start = 0;
    auto close_part = [&](std::size_t end) {
        const std::string_view text = in.substr(start, end - start);
        if (name.empty())
            scene = text;
        else
            write_file(dir / (name + ".json"), text);
    };
    for (std::size_t pos = 0; pos <= in.size();) {
        const std::size_t eol = std::min(in.find('\n', pos), in.size());
        const std::string_view line = in.substr(pos, eol - pos);
        if (line.substr(0, 4) == "--- " && template_name(line.substr(4))) {
            close_part(pos);
            name = std::string(line.substr(4));
            start = eol + 1 <= in.size() ? eol + 1 : in.size();
        }
        pos = eol + 1;
    }
    close_part(in.size());

    try {
        const sk::Json doc = sk::JsonInput::parse(scene, "<fuzz>");
        sk::SceneLoader loader(*registry);
        loader.set_templates_dir(dir);
        const auto desc = loader.load_json(doc, "<fuzz>");
        loader.check_services(*desc);
    } catch (const sk::SceneError&) {
    }
    return 0;
}
