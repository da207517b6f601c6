// A bad scene list stops every command that starts the game with one line naming the file, the
// place and the reason, and exit status 2, like any other bad game file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "support/WebSkip.h"

namespace sk {
namespace {

TEST(SceneListCommand, ABadListIsBadInputForTheCommandsThatStartTheGame) {
    SKYKIN_SKIP_ON_WEB("runs the skykin program as a child process");
    test::TempDir dir;
    std::filesystem::create_directories(dir / "scenes");
    const auto list = dir.write("scenes/build.json", R"({"scenes": ["menu.json", 7]})");
    const std::optional<std::string> old =
        std::getenv("SKYKIN_ASSETS") ? std::optional<std::string>(std::getenv("SKYKIN_ASSETS"))
                                     : std::nullopt;
    ::setenv("SKYKIN_ASSETS", dir.path().c_str(), 1);
    const auto scenario =
        dir.write("level.json", R"({"scene": 1, "steps": [{"frames": 1}], "get": []})");
    const std::vector<std::vector<std::string>> commands = {{"demo"}, {"run", scenario.string()}};
    std::vector<test::Exec> runs;
    for (const auto& args : commands) runs.push_back(test::run_skykin(args, dir / "data"));
    if (old)
        ::setenv("SKYKIN_ASSETS", old->c_str(), 1);
    else
        ::unsetenv("SKYKIN_ASSETS");
    for (const test::Exec& r : runs) {
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(list.string() + ":/scenes/1: expected a scene file name"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

}  // namespace
}  // namespace sk
