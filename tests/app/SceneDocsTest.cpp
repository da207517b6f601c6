// The scene format's own documentation: its complete small example is a scene the game accepts,
// checked the way `skykin check` checks a file.
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <sstream>

#include "support/TestWorld.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// The first ```json block after `heading` in the markdown text, or "" when there is none.
std::string json_block_after(const std::string& markdown, const std::string& heading) {
    const auto at = markdown.find("\n" + heading + "\n");
    if (at == std::string::npos) return "";
    const auto open = markdown.find("```json\n", at);
    if (open == std::string::npos) return "";
    const auto start = open + 8;
    const auto close = markdown.find("\n```", start);
    return close == std::string::npos ? "" : markdown.substr(start, close - start + 1);
}

TEST(SceneDocs, TheCompleteSmallExamplePassesTheChecks) {
    const fs::path doc = assets_root().parent_path() / "docs" / "scene-format.md";
    std::ifstream in(doc);
    ASSERT_TRUE(in) << doc;
    std::stringstream text;
    text << in.rdbuf();
    const std::string example = json_block_after(text.str(), "## A complete small example");
    ASSERT_FALSE(example.empty()) << "no ```json block under the heading in " << doc;
    const fs::path file =
        fs::temp_directory_path() / ("skykin_docs_example_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << example;
    test::TestWorld tw;
    try {
        const auto scene = tw->loader().load_file(file);
        tw->loader().check_services(*scene);
        tw.load(file);
        tw.step(5);
    } catch (const SceneError& e) {
        ADD_FAILURE() << e.what();
    }
    fs::remove(file);
}

}  // namespace
}  // namespace sk
