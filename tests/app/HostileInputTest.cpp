// Files built to hurt the engine: sizes Recast or Bullet cannot grid, navigation settings that ask
// for gigabytes, templates that fan out, nesting that would overflow the stack, numbers beyond
// every type. Each is refused with one line (file, pointer, reason) and exit status 2, the same
// by `skykin check` as by `skykin run`, and nothing crashes or runs for minutes.
#include <gtest/gtest.h>

#include "support/WebSkip.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppTestSupport.h"
#include "platform/prefs/Prefs.h"

namespace sk {
namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A ground box of the given size, with an agent so that the scene needs a navigation surface.
std::string ground(const std::string& size, const std::string& settings = "{}") {
    return R"({"settings": )" + settings + R"(, "objects": [
        {"id": "ground", "components": [{"type": "BoxCollider", "size": )" +
           size + R"(}]},
        {"id": "dog", "position": [0, 1, 0], "components": [{"type": "NavAgent"}]}]})";
}

// Nine templates, each instancing the one before ten times: 10^8 objects if expanded.
std::string fan_out() {
    std::string t = R"({"id": "f0"})";
    for (int i = 1; i < 9; ++i) {
        t += R"(, {"id": "f)" + std::to_string(i) + R"(", "children": [)";
        for (int k = 0; k < 10; ++k)
            t += std::string(k ? ", " : "") + R"({"template": "f)" + std::to_string(i - 1) + "\"}";
        t += "]}";
    }
    return R"({"templates": [)" + t + R"(], "objects": [{"template": "f8"}]})";
}

struct Case {
    const char* name;
    std::string scene;
    std::string where;   // the line starts with the file name, then this
    std::string reason;  // and says this
};

TEST(HostileInput, EveryClassIsRefusedWithOneLineByCheckAndByRun) {
    SKYKIN_SKIP_ON_WEB("runs the skykin program as a child process");
    const Case cases[] = {
        {"ground of 1e9 m", ground("[1e9, 1, 80]"), ":/objects/0/components/0: ",
         "BoxCollider reaches x = -500000000.0 m, beyond the 100000 m"},
        {"scales that multiply past the limit",
         R"({"objects": [{"scale": 1000, "children": [{"scale": 1000, "components": [{"type": "SphereCollider"}]}]}]})",
         ":/objects/0/children/0/components/0: ", "beyond the 100000 m"},
        {"a far position", R"({"objects": [{"position": [0, 0, 2e5]}]})",
         ":/objects/0/position: ", "200000.0 is beyond the 100000 m"},
        {"a scale of 1e30", R"({"objects": [{"scale": 1e30}]})",
         ":/objects/0/scale: ", "beyond the 100000 m"},
        {"a float beyond the float range",
         R"({"objects": [{"components": [{"type": "NavAgent", "speed": 1e39}]}]})",
         ":/objects/0/components/0/speed: ", "expected a finite number"},
        {"a ground too large for its cells", ground("[5000, 1, 5000]"), ":/: navigation surface: ",
         "cells of cell_size 0.3 m, more than 67108864; raise cell_size"},
        {"tiles of 13 GB each",
         ground("[200, 1, 200]", R"({"nav": {"cell_size": 0.05, "tile_size": 2048}})"),
         ":/settings/nav: navigation surface: ",
         "40960 cells of cell_size 0.05 m a side, more than 1024"},
        {"a tall geometry", ground("[10, 3000, 10]"),
         ":/: navigation surface: ", "m tall, more than"},
        {"a bad navigation setting", ground("[10, 1, 10]", R"({"nav": {"cell_size": 1e400}})"),
         ":/settings/nav/cell_size: ", "out of range"},
        {"a bad ads setting", R"({"settings": {"ads": {"nonsense": 1}}, "objects": []})",
         ":/settings/ads/nonsense: ", "unknown ads setting"},
        {"template fan-out", fan_out(), ":/templates/",
         "more than 200000 objects once templates are expanded"},
        {"1e400 anywhere", R"({"objects": [], "_note": 1e400})", ":/_note: ", "1e400"},
        {"children nested 10,000 deep",
         R"({"objects": [)" + repeat(R"({"children": [)", 10000) + repeat("]}", 10000) + "]}",
         ":/objects/0", "nested deeper than 256"},
        {"a field value nested 130,000 deep",
         R"({"objects": [{"components": [{"type": "NavAgent", "speed": )" + repeat("[", 130000) +
             repeat("]", 130000) + "}]}]}",
         ":/objects/0/components/0/speed", "nested deeper than 256"},
        {"settings nested 130,000 deep",
         R"({"settings": {"x": )" + repeat(R"({"a": )", 130000) + "1" + repeat("}", 130000) +
             R"(}, "objects": []})",
         ":/settings/x", "nested deeper than 256"},
    };
    test::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = "case" + std::to_string(n++);
        const auto scene = dir.write(stem + ".json", c.scene);
        const auto scenario =
            dir.write(stem + "_run.json",
                      R"({"scene": ")" + stem + R"(.json", "steps": [{"frames": 2}], "get": []})");
        for (const auto& args : {std::vector<std::string>{"check", scene.string()},
                                 std::vector<std::string>{"run", scenario.string()}}) {
            SCOPED_TRACE(args[0]);
            const test::Exec r = test::run_skykin(args, dir / "data");
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_EQ(r.err.rfind(scene.string() + c.where, 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
            EXPECT_EQ(r.out, "");
        }
    }
}

// A chain of template files, each instancing the next, 300 long: refused at the depth limit
// instead of recursing through every file.
TEST(HostileInput, AChainOfTemplateFilesIsCutAtTheDepthLimit) {
    SKYKIN_SKIP_ON_WEB("runs the skykin program as a child process");
    test::TempDir dir;
    std::filesystem::create_directories(dir / "scenes" / "templates");
    for (int i = 0; i < 300; ++i)
        dir.write("scenes/templates/t" + std::to_string(i) + ".json",
                  i == 299
                      ? std::string(R"({"id": "leaf"})")
                      : R"({"children": [{"template": "t)" + std::to_string(i + 1) + R"("}]})");
    const auto scene = dir.write("chain.json", R"({"objects": [{"template": "t0"}]})");
    const std::string old = std::getenv("SKYKIN_ASSETS") ? std::getenv("SKYKIN_ASSETS") : "";
    ::setenv("SKYKIN_ASSETS", dir.path().c_str(), 1);
    const test::Exec r = test::run_skykin({"check", scene.string()}, dir / "data");
    if (old.empty())
        ::unsetenv("SKYKIN_ASSETS");
    else
        ::setenv("SKYKIN_ASSETS", old.c_str(), 1);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.rfind(scene.string() + ":/objects/0/template: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("deeper than 256"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
}

// `skykin run` was asked to read a scene outside the game's assets: it writes nothing beside it.
TEST(HostileInput, AScenarioSceneOutsideTheAssetsIsCachedUnderTheUserCacheFolder) {
    SKYKIN_SKIP_ON_WEB("runs the skykin program as a child process");
    test::TempDir dir;
    const auto scene = dir.write("level.json", ground("[40, 1, 40]"));
    const auto scenario =
        dir.write("run.json", R"({"scene": "level.json", "steps": [{"frames": 2}], "get": []})");
    const std::string old = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    ::setenv("XDG_CACHE_HOME", (dir / "xdg").c_str(), 1);
    const test::Exec r = test::run_skykin({"run", scenario.string()}, dir / "data");
    if (old.empty())
        ::unsetenv("XDG_CACHE_HOME");
    else
        ::setenv("XDG_CACHE_HOME", old.c_str(), 1);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "level.navcache"));
    int cached = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "xdg" / "skykin"))
        cached += e.path().extension() == ".navcache";
    EXPECT_EQ(cached, 1);
}

// Control bytes in ids, type names and paths come back as \xNN: the error stays one line and a
// terminal is never sent an escape sequence from a file.
TEST(HostileInput, EchoedBytesArePrintable) {
    SKYKIN_SKIP_ON_WEB("runs the skykin program as a child process");
    test::TempDir dir;
    const std::string files[] = {
        R"({"objects": [{"id": "a\nb"}]})",
        R"({"objects": [{"components": [{"type": "Image\u001b[2J\nfake: ok"}]}]})",
        R"({"scene": 0, "steps": [], "get": ["\n\t"]})",
        R"({"settings": {"nav": {"\u001b[31m": 1}}, "objects": []})",
    };
    int n = 0;
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        const auto file = dir.write("ctrl" + std::to_string(n++) + ".json", text);
        const test::Exec r = test::run_skykin({"check", file.string()}, dir / "data");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        for (std::size_t i = 0; i + 1 < r.err.size(); ++i)
            EXPECT_GE(static_cast<unsigned char>(r.err[i]), 0x20)
                << "byte " << i << " of " << r.err;
        EXPECT_NE(r.err.find("\\x"), std::string::npos) << r.err;
    }
}

// Text that is not UTF-8 never gets into the store through the command line; a store that holds
// some anyway (another program wrote it) is still read by every command, the bad bytes escaped.
TEST(HostileInput, TextThatIsNotUtf8IsRefusedOnTheWayInAndReadBackEscaped) {
    SKYKIN_SKIP_ON_WEB("runs the skykin program as a child process");
    test::TempDir dir;
    const std::string bad = "\xff\xfe";
    const test::Exec set = test::run_skykin(
        {"prefs", "set", "--data-dir", (dir / "d").string(), "playerName", bad}, dir / "d");
    EXPECT_EQ(set.status, 2);
    EXPECT_NE(set.err.find("not valid UTF-8"), std::string::npos) << set.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "d" / "progress.db")) << "nothing written";
    {
        auto prefs = Prefs::open(dir / "d");
        prefs->set_string("playerName", bad);
        prefs->set_string(bad, "key");
        ASSERT_TRUE(prefs->commit());
    }
    const auto scenario =
        dir.write("one.json", R"({"scene": 0, "steps": [{"frames": 1}], "get": []})");
    for (const auto& args : {std::vector<std::string>{"prefs", "list"},
                             std::vector<std::string>{"prefs", "get", "playerName"},
                             std::vector<std::string>{"prefs", "export"},
                             std::vector<std::string>{"run", scenario.string()}}) {
        SCOPED_TRACE(args[1]);
        std::vector<std::string> full = args;
        full.insert(full.begin() + (args[0] == "run" ? 1 : 2),
                    {"--data-dir", (dir / "d").string()});
        const test::Exec r = test::run_skykin(full, dir / "d");
        EXPECT_EQ(r.status, 0) << r.err;
        if (args[0] == "prefs") {
            EXPECT_NE(r.out.find("\\\\xff\\\\xfe"), std::string::npos) << r.out;
        }
    }
}

// Another SQLite client holds the store's write lock for the whole run: no commit gets through,
// so neither the demo nor a scenario run may end as if the progress were saved.
TEST(HostileInput, ARunWhoseLastCommitFailedSaysProgressNotSavedAndFails) {
    SKYKIN_SKIP_ON_WEB("runs the skykin program as a child process");
    test::TempDir dir;
    const auto data = dir / "d";
    { ASSERT_TRUE(Prefs::open(data)->commit()); }
    sqlite3* holder = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2((data / "progress.db").c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const test::Exec demo = test::run_skykin({"demo", "--data-dir", data.string()}, data);
    const auto scenario = dir.write(
        "one.json", R"({"scene": 0, "steps": [{"frames": 1}], "prefs": {"coins": 5}, "get": []})");
    const test::Exec run =
        test::run_skykin({"run", scenario.string(), "--data-dir", data.string()}, data);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(holder);
    EXPECT_EQ(demo.status, 1) << demo.err;
    const std::string summary = demo.out.substr(demo.out.rfind("demo: "));
    EXPECT_NE(summary.find("; progress not saved\n"), std::string::npos) << summary;
    EXPECT_NE(demo.err.find("progress not saved"), std::string::npos) << demo.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("progress not saved"), std::string::npos) << run.err;
    EXPECT_EQ(Prefs::open(data)->get_int("levelload", -1), -1)
        << "the store holds nothing of either run";
}

// The reading commands read what is there and change nothing: an empty store stays an empty file,
// a store a game holds (its lock, and a write transaction of another program) is still read, and
// a store that is a link out of the data folder is refused by every command.
TEST(HostileInput, ReadingCommandsReadBusyAndEmptyStoresAndNoCommandFollowsALinkedStore) {
    SKYKIN_SKIP_ON_WEB("runs the skykin program as a child process");
    test::TempDir dir;
    const auto data = dir / "d";
    std::filesystem::create_directories(data);
    { std::ofstream(data / "progress.db"); }
    for (const char* cmd : {"list", "export"}) {
        const test::Exec r = test::run_skykin({"prefs", cmd, "--data-dir", data.string()}, data);
        EXPECT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(std::filesystem::file_size(data / "progress.db"), 0u)
        << "an empty store is not replaced by a reader";

    std::filesystem::remove(data / "progress.db");
    auto game = Prefs::open(data);  // holds the writer lock, as a running game does
    game->set_int("coins", 7);
    ASSERT_TRUE(game->commit());
    sqlite3* other = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2((data / "progress.db").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const test::Exec get =
        test::run_skykin({"prefs", "get", "coins", "--data-dir", data.string()}, data);
    const test::Exec list = test::run_skykin({"prefs", "list", "--data-dir", data.string()}, data);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    game.reset();
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "7\n");
    EXPECT_EQ(list.status, 0) << list.err;

    const auto linked = dir / "linked";
    std::filesystem::create_directories(linked);
    std::filesystem::create_symlink(data / "progress.db", linked / "progress.db");
    const auto size = std::filesystem::file_size(data / "progress.db");
    const auto scenario =
        dir.write("one.json", R"({"scene": 0, "steps": [{"frames": 1}], "get": []})");
    for (const auto& args :
         {std::vector<std::string>{"prefs", "list", "--data-dir", linked.string()},
          std::vector<std::string>{"prefs", "set", "--data-dir", linked.string(), "coins", "9"},
          std::vector<std::string>{"run", scenario.string(), "--data-dir", linked.string()}}) {
        SCOPED_TRACE(args[1]);
        const test::Exec r = test::run_skykin(args, linked);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("symbolic link"), std::string::npos) << r.err;
    }
    EXPECT_EQ(std::filesystem::file_size(data / "progress.db"), size);
    EXPECT_EQ(Prefs::open(data)->get_int("coins"), 7);
}

}  // namespace
}  // namespace sk
