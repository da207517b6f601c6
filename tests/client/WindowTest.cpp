// `skykin play` for real: a window under a virtual X server (xvfb-run) with software OpenGL, run
// for a fixed number of frames, its last frame saved and read back. The scene puts widgets where
// the picture can be checked: a magenta square in the bottom-left corner (the layout's y flip
// and the read-back's row order), a slider a scripted click moves to its end (a click reaches
// the button's binding). Without xvfb-run on the machine the test is skipped.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "client/Png.h"

namespace sk::client {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string t = (fs::temp_directory_path() / "skykin-window-XXXXXX").string();
        if (mkdtemp(t.data())) path_ = t;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs argv (no shell) with `env` as its whole environment, output to files in `dir`.
Outcome spawn_wait(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const fs::path& dir) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> a, e;
    std::vector<std::string> args = argv, envs = env;
    for (auto& s : args) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : envs) e.push_back(s.data());
    e.push_back(nullptr);
    pid_t pid = 0;
    Outcome r;
    if (posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data()) != 0) {
        posix_spawn_file_actions_destroy(&fa);
        return r;
    }
    posix_spawn_file_actions_destroy(&fa);
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
}

bool on_path(const std::string& prog) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    for (std::string d; std::getline(ss, d, ':');)
        if (!d.empty() && access((fs::path(d) / prog).c_str(), X_OK) == 0) return true;
    return false;
}

// Runs `args` under a virtual X server. Parallel tests each look for a free display from their
// own starting number, and a server that lost the race for one is started again.
Outcome under_xvfb(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const fs::path& dir) {
    Outcome r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int first = 100 + static_cast<int>((getpid() * 7 + attempt * 131) % 800);
        std::vector<std::string> argv{
            "xvfb-run", "-a", "-n", std::to_string(first), "-s", "-screen 0 1280x720x24"};
        argv.insert(argv.end(), args.begin(), args.end());
        r = spawn_wait(argv, env, dir);
        if (r.err.find("Xvfb failed to start") == std::string::npos) break;
    }
    return r;
}

std::vector<std::string> base_env() {
    // Leaks inside the GL driver are not ours: a sanitizer build's child would fail on them.
    std::vector<std::string> env{"LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy",
                                 "ASAN_OPTIONS=detect_leaks=0"};
    for (const char* k : {"PATH", "HOME", "TMPDIR"})
        if (const char* v = std::getenv(k)) env.push_back(std::string(k) + "=" + v);
    return env;
}

struct Pixel {
    int r, g, b;
};

// A picture read back from a run, for checks of what is drawn where.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    Pixel at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)) *
                              3;
        return Pixel{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    int brightness(int x, int y) const {
        const Pixel p = at(x, y);
        return (p.r + p.g + p.b) / 3;
    }
    // The brightest pixel in [x0, x1) x [y0, y1).
    int brightest(int x0, int y0, int x1, int y1) const {
        int m = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) m = std::max(m, brightness(x, y));
        return m;
    }
    // The share of pixels in the box that differ from `other` by more than 30 in a channel.
    double changed_from(const Picture& other, int x0, int y0, int x1, int y1) const {
        int n = 0, changed = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const Pixel a = at(x, y), b = other.at(x, y);
                if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 30)
                    ++changed;
            }
        return n ? static_cast<double>(changed) / n : 0.0;
    }
};

Picture load_picture(const fs::path& p) {
    Picture pic;
    EXPECT_TRUE(decode_stored_png(read_file(p), pic.w, pic.h, pic.rgb)) << p;
    return pic;
}

// The level-clear panel, as the game scene lays it out at 640x360 (half the reference height):
// a 55 % black cover over everything, "Level clear" at the top, and its four buttons stacked
// 130 x 35 px about the middle with white labels: the first (Next, the way on) filled green,
// the others dark with light borders; the HUD is gone.
void expect_level_clear_panel(const Picture& clear, const Picture& hud, const std::string& which) {
    SCOPED_TRACE(which);
    // Away from the widgets the scene is only seen through the cover, where in the HUD shot it
    // shows in full.
    const int covered =
        std::max(clear.brightest(100, 100, 240, 140), clear.brightest(400, 250, 455, 330));
    EXPECT_LE(covered, 125);
    EXPECT_GT(std::max(hud.brightest(100, 100, 240, 140), hud.brightest(400, 250, 455, 330)),
              covered + 40);
    EXPECT_GT(clear.brightest(280, 48, 360, 62), 200) << "the title";
    for (int y : {160, 200, 240, 280}) {
        const int label = clear.brightest(300, y - 5, 340, y + 5);
        // Under the label, above the bottom edge: the button's own fill.
        const int inside = clear.brightest(300, y + 10, 340, y + 13);
        const int border = clear.brightest(253, y - 10, 259, y + 10);
        EXPECT_GT(label, 200) << "the label of the button at y " << y;
        if (y == 160) {
            const Pixel fill = clear.at(320, y + 11);
            EXPECT_GT(fill.g, fill.r + 40) << "the main button is green";
            EXPECT_GT(fill.g, fill.b + 20) << "the main button is green";
            continue;
        }
        EXPECT_LE(inside, 110) << "the button at y " << y;
        EXPECT_GT(border, inside + 30) << "the border of the button at y " << y;
    }
    // The health bar is not drawn; where the buttons are, the picture is another.
    const Pixel health = clear.at(90, 44);
    EXPECT_FALSE(health.r > 150 && health.g < 100);
    EXPECT_GT(clear.changed_from(hud, 255, 142, 385, 298), 0.3);
}

TEST(ClientWindow, DrawsTheSceneAndItsWidgetsAndTakesScriptedClicks) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path shot = tmp / "last.png", early = tmp / "early.png", middle = tmp / "middle.png";
    const fs::path scene = fs::path(__FILE__).parent_path() / "fixtures" / "window.json";
    const Outcome r =
        under_xvfb({SKYKIN_BINARY, "play", "--data-dir", (tmp / "data").string(), "--scene",
                    scene.string(), "--window", "640x360", "--frames", "30", "--shot",
                    "2:" + early.string(), "--shot", "20:" + middle.string(),
                    // The tap lands on "Louder" (bottom right, 80 x 30 points at half scale).
                    "--tap", "10:590,335", "--click", "25:quieter", "--screenshot", shot.string()},
                   base_env(), tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frames per second"), std::string::npos) << r.out;

    auto load = [](const fs::path& p, std::vector<std::uint8_t>& rgb) {
        int w = 0, h = 0;
        EXPECT_TRUE(decode_stored_png(read_file(p), w, h, rgb)) << p;
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 360);
        return w == 640 && h == 360;
    };
    std::vector<std::uint8_t> last, first, mid;
    ASSERT_TRUE(load(shot, last));
    ASSERT_TRUE(load(early, first));
    ASSERT_TRUE(load(middle, mid));
    auto px = [](const std::vector<std::uint8_t>& img, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
        return Pixel{img[i], img[i + 1], img[i + 2]};
    };

    // Not blank: sky, ground, shapes and widgets make many colours.
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < last.size(); i += 3 * 7)
        colours.insert(last[i] << 16 | last[i + 1] << 8 | last[i + 2]);
    EXPECT_GT(colours.size(), 50u);
    const Pixel sky = px(last, 320, 40), ground = px(last, 320, 330);
    EXPECT_GT(sky.b, sky.r);        // blue above
    EXPECT_GT(ground.g, ground.b);  // green below

    // The magenta square: 10..60 px from the bottom-left corner at half the reference height.
    const Pixel m = px(last, 35, 325);
    EXPECT_GT(m.r, 200);
    EXPECT_LT(m.g, 60);
    EXPECT_GT(m.b, 200);

    // The slider's track at 70 %: empty at first, filled (blue) after the tap on "Louder", empty
    // again after the scripted click on "Quieter" set it to the middle; at 30 % it stays filled.
    const Pixel before = px(first, 582, 20), tapped = px(mid, 582, 20), halved = px(last, 582, 20);
    EXPECT_GT(tapped.b, 200);
    EXPECT_LT(before.b + 40, tapped.b);
    EXPECT_LT(halved.b + 40, tapped.b);
    EXPECT_GT(px(last, 528, 20).b, 200);
}

// The shipped scenes, played as a person would with scripted clicks: the menu's loading screen,
// the name screen, the character shop, then Level 1 with its HUD. Each picture must differ from
// the one before, and the HUD's health and water bars must be where the layout puts them.
TEST(ClientWindow, PlaysFromTheMenuIntoLevelOne) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path loading = tmp / "loading.png", name = tmp / "name.png", shop = tmp / "shop.png",
                   level = tmp / "level1.png";
    // The launch bar fills in 496 frames, the play bar in 496 more after the start button.
    const Outcome r = under_xvfb({SKYKIN_BINARY, "play",
                                  "--data-dir",  (tmp / "data").string(),
                                  "--window",    "640x360",
                                  "--frames",    "1120",
                                  "--shot",      "20:" + loading.string(),
                                  "--shot",      "505:" + name.string(),
                                  "--click",     "510:name_screen/ok_button",
                                  "--click",     "525:main_screen/characters_button",
                                  "--shot",      "540:" + shop.string(),
                                  "--click",     "550:character_screen/start",
                                  "--click",     "1080:objective_play",
                                  "--shot",      "1110:" + level.string()},
                                 base_env(), tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;

    std::vector<std::vector<std::uint8_t>> shots;
    for (const fs::path& p : {loading, name, shop, level}) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(decode_stored_png(read_file(p), w, h, rgb)) << p;
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 360);
        std::set<int> colours;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3 * 5)
            colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
        EXPECT_GT(colours.size(), 8u) << p << " is blank";
        shots.push_back(std::move(rgb));
    }
    for (std::size_t k = 1; k < shots.size(); ++k) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i + 2 < shots[k].size(); i += 3) {
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(shots[k][i + c] - shots[k - 1][i + c]));
            if (d > 30) ++changed;
        }
        EXPECT_GT(changed, shots[k].size() / 3 / 20) << "picture " << k << " is the one before it";
    }
    // Health (red) above water (blue), 12..172 px from the left, 38..51 and 55..65 px down.
    auto px = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
        return Pixel{shots[3][i], shots[3][i + 1], shots[3][i + 2]};
    };
    const Pixel health = px(90, 44), water = px(90, 60);
    EXPECT_GT(health.r, 150);
    EXPECT_LT(health.g, 100);
    EXPECT_GT(water.b, 150);
    EXPECT_LT(water.r, 120);
}

// In Level 1: health (red) above water (blue), where the layout puts them.
void expect_level_bars(const Picture& hud) {
    const Pixel health = hud.at(90, 44), water = hud.at(90, 60);
    EXPECT_GT(health.r, 150);
    EXPECT_LT(health.g, 100);
    EXPECT_GT(water.b, 150);
    EXPECT_LT(water.r, 120);
}

// The same way in with the keyboard alone: the focus ring starts on each screen's primary control
// and moves among the menus' controls. Tab shows it on the empty name field, the typed name goes
// in and Return confirms it (the focus goes on to OK); the main menu's Down shows the ring on
// Play; on the level screen Left leaves Level 1 for Back and Right comes back; Space plays the
// objective panel. The name is saved as typed and the level's HUD is up.
TEST(ClientWindow, PlaysFromTheMenuIntoLevelOneWithKeysAlone) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path name = tmp / "name.png", levels = tmp / "levels.png", level = tmp / "level1.png";
    std::vector<std::string> args{SKYKIN_BINARY, "play",
                                  "--data-dir",  (tmp / "data").string(),
                                  "--window",    "640x360",
                                  "--frames",    "1130",
                                  "--shot",      "515:" + name.string(),
                                  "--shot",      "546:" + levels.string(),
                                  "--shot",      "1125:" + level.string()};
    for (const auto& [frame, key] : std::vector<std::pair<int, std::string>>{{505, "Tab"},
                                                                             {508, "K"},
                                                                             {510, "A"},
                                                                             {512, "I"},
                                                                             {520, "Return"},
                                                                             {525, "Return"},
                                                                             {530, "Down"},
                                                                             {535, "Return"},
                                                                             {540, "Right"},
                                                                             {543, "Left"},
                                                                             {548, "Right"},
                                                                             {554, "Return"},
                                                                             {1080, "Space"}})
        for (const char* way : {":down", ":up"}) {
            args.push_back("--key");
            args.push_back(std::to_string(frame + (way[1] == 'u' ? 1 : 0)) + ":" + key + way);
        }
    const Outcome r = under_xvfb(args, base_env(), tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;

    // The ring: a warm yellow outline round the name field (x 190..450, y 94..126 at half
    // scale), and on the level screen round Back (top left) after Left, not round Level 1.
    const Picture typed = load_picture(name), menu = load_picture(levels);
    auto ring_at = [](const Picture& p, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Pixel c = p.at(x, y);
                if (c.r > 200 && c.g > 150 && c.g < 230 && c.b < 120) return true;
            }
        return false;
    };
    EXPECT_TRUE(ring_at(typed, 186, 88, 194, 132)) << "no ring on the name field";
    EXPECT_TRUE(ring_at(menu, 6, 6, 14, 46)) << "no ring on Back";
    EXPECT_FALSE(ring_at(menu, 58, 110, 66, 170)) << "a ring left on Level 1";

    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2((tmp / "data" / "progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT sval FROM prefs WHERE key = 'playerName'", -1, &st, nullptr),
        SQLITE_OK);
    std::string saved;
    if (sqlite3_step(st) == SQLITE_ROW)
        saved = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(saved, "kai");

    expect_level_bars(load_picture(level));
}

// And with a gamepad alone (its buttons pushed as SDL reports them, "Pad " and SDL's name): the
// d-pad's first push shows the ring on the name field, the next go down past Male and the age
// slider to OK; A presses OK, then each screen's primary control (Play, Level 1, the objective's
// Play), which A presses with no ring shown.
TEST(ClientWindow, PlaysFromTheMenuIntoLevelOneWithAGamepadAlone) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path name = tmp / "name.png", level = tmp / "level1.png";
    std::vector<std::string> args{SKYKIN_BINARY, "play",
                                  "--data-dir",  (tmp / "data").string(),
                                  "--window",    "640x360",
                                  "--frames",    "1130",
                                  "--shot",      "517:" + name.string(),
                                  "--shot",      "1125:" + level.string()};
    for (const auto& [frame, button] : std::vector<std::pair<int, std::string>>{{505, "dpdown"},
                                                                                {508, "dpdown"},
                                                                                {511, "dpdown"},
                                                                                {514, "dpdown"},
                                                                                {520, "a"},
                                                                                {530, "a"},
                                                                                {540, "a"},
                                                                                {1080, "a"}})
        for (const char* way : {":down", ":up"}) {
            args.push_back("--key");
            args.push_back(std::to_string(frame + (way[1] == 'u' ? 1 : 0)) + ":Pad " + button +
                           way);
        }
    const Outcome r = under_xvfb(args, base_env(), tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;

    // The ring round OK (x 265..375, y 233..267 at half scale), none left on the field.
    const Picture typed = load_picture(name);
    auto ring_at = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Pixel c = typed.at(x, y);
                if (c.r > 200 && c.g > 150 && c.g < 230 && c.b < 120) return true;
            }
        return false;
    };
    EXPECT_TRUE(ring_at(258, 236, 266, 264)) << "no ring on OK";
    EXPECT_FALSE(ring_at(183, 98, 191, 122)) << "a ring left on the name field";

    expect_level_bars(load_picture(level));
}

// The autopilot plays in the window through the same controls: from a fresh store it wins Level 1
// (the saved level advances), on the simulated networks (the frames below follow their ads'
// timing) closes the rewarded ad with its close box once it has ended, and
// reads the level-clear panel before pressing next; the panel is where the layout puts it.
TEST(ClientWindow, TheAutopilotWinsLevelOneInTheWindowAndReachesTheLevelClearPanel) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path clear = tmp / "clear.png", hud = tmp / "hud.png";
    const Outcome r =
        under_xvfb({SKYKIN_BINARY, "play", "--autopilot", "--ads", "simulated", "--data-dir",
                    (tmp / "data").string(), "--window", "640x360", "--frames", "2490", "--shot",
                    "1100:" + hud.string(), "--shot", "2490:" + clear.string()},
                   base_env(), tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::ostringstream out, err;
    ASSERT_EQ(run_cli({"prefs", "--data-dir", (tmp / "data").string(), "get", "levelload"},
                      CliEnv{out, err, false}),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "1\n") << "Level 1 won";
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(decode_stored_png(read_file(clear), w, h, rgb));
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3 * 5)
        colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    EXPECT_GT(colours.size(), 8u);
    // Read from frame 2474 to 2503.
    const Picture in_level = load_picture(hud), panel = load_picture(clear);
    ASSERT_EQ(in_level.w, 640);
    ASSERT_EQ(panel.w, 640);
    expect_level_clear_panel(panel, in_level, "Level 1 on screen");
}

// Pushed key events steer as a player's keys do: a held arrow key moves the stick's knob (the
// window tracks keys from its events; SDL's own keyboard state never sees pushed ones), two keys
// make a diagonal, letting go centres it, and Return clicks the button named ok.
TEST(ClientWindow, ScriptedKeysHoldTheStickAndClickAButton) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path right = tmp / "right.png", diagonal = tmp / "diagonal.png",
                   centred = tmp / "centred.png", last = tmp / "last.png";
    const fs::path scene = fs::path(__FILE__).parent_path() / "fixtures" / "keys.json";
    const Outcome r = under_xvfb({SKYKIN_BINARY,  "play",
                                  "--data-dir",   (tmp / "data").string(),
                                  "--scene",      scene.string(),
                                  "--window",     "640x360",
                                  "--frames",     "30",
                                  "--key",        "5:Right:down",
                                  "--shot",       "10:" + right.string(),
                                  "--key",        "12:Right:up",
                                  "--key",        "15:W:down",
                                  "--key",        "15:Left:down",
                                  "--shot",       "20:" + diagonal.string(),
                                  "--key",        "22:W:up",
                                  "--key",        "22:Left:up",
                                  "--shot",       "24:" + centred.string(),
                                  "--key",        "25:Return:down",
                                  "--key",        "25:Return:up",
                                  "--screenshot", last.string()},
                                 base_env(), tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture a = load_picture(right), b = load_picture(diagonal), c = load_picture(centred),
                  d = load_picture(last);
    for (const Picture* p : {&a, &b, &c, &d}) ASSERT_EQ(p->w, 640);
    // The stick: centre (80, 280), the knob 36 px out at full deflection.
    EXPECT_GT(a.brightness(116, 280), a.brightness(44, 280) + 60)
        << "Right held: the knob to the right";
    EXPECT_GT(b.brightness(55, 255), b.brightness(105, 305) + 60)
        << "W and Left held: the knob up and left";
    EXPECT_LT(std::abs(c.brightness(116, 280) - c.brightness(44, 280)), 30)
        << "let go: the knob centred";
    // The slider's track at 70 %: empty until Return clicked ok.
    EXPECT_LT(c.at(582, 20).b + 40, d.at(582, 20).b);
    EXPECT_GT(d.at(582, 20).b, 200);
}

// The pause panel's Settings opens the window's Settings screen while time stays stopped; a click
// on the attack row and a key press there move attack to that key, saved in the store; Esc goes
// back to the pause panel.
TEST(ClientWindow, SettingsFromThePausePanelRemapAKeyAndGoBackToThePanel) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path page = tmp / "page.png", paused = tmp / "paused.png";
    const std::string data = (tmp / "data").string();
    const Outcome r = under_xvfb({SKYKIN_BINARY, "play",
                                  "--data-dir",  data,
                                  "--scene",     "1",
                                  "--window",    "640x360",
                                  "--frames",    "150",
                                  "--key",       "100:Return:down",
                                  "--key",       "101:Return:up",
                                  "--key",       "110:Escape:down",
                                  "--key",       "111:Escape:up",
                                  "--click",     "115:pause_settings",
                                  "--tap",       "120:320,55",
                                  "--tap",       "125:526,163",
                                  "--key",       "130:L:down",
                                  "--key",       "131:L:up",
                                  "--shot",      "135:" + page.string(),
                                  "--key",       "138:Escape:down",
                                  "--key",       "139:Escape:up",
                                  "--shot",      "145:" + paused.string()},
                                 base_env(), tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::ostringstream out, err;
    ASSERT_EQ(run_cli({"prefs", "--data-dir", data, "get", "key_attack"}, CliEnv{out, err, false}),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "\"L\"\n");
    const Picture a = load_picture(page), b = load_picture(paused);
    ASSERT_EQ(a.w, 640);
    ASSERT_EQ(b.w, 640);
    // The Keys tab, chosen, is gold on the page; back on the pause panel the scene is there again.
    const Pixel tab = a.at(320, 55);
    EXPECT_TRUE(tab.r > 200 && tab.g > 150 && tab.b < 120) << "the Keys tab chosen";
    EXPECT_GT(b.changed_from(a, 0, 0, 640, 360), 0.3) << "Esc left the page";
    const Pixel under = b.at(320, 55);
    EXPECT_FALSE(under.r > 200 && under.g > 150 && under.b < 120) << "no tab over the pause panel";
}

// The requirement's proof: from a fresh store, through the menu (clicked on screen: no key is
// bound to its buttons), the autopilot wins Levels 1 and 2 with key events only: every click,
// hold and stick movement in the game scene is a key. The level-clear panel after each level is
// where the layout puts it.
TEST(ClientWindow, TheAutopilotWinsLevelsOneAndTwoWithTheKeyboard) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path hud = tmp / "hud.png", clear1 = tmp / "clear1.png", clear2 = tmp / "clear2.png";
    // The run is the same every time (fixed frames, the same seed): Level 1's panel shows from
    // frame 2466, when its ad has closed, to about 2490, Level 2's about 3715 to 3740 (`--verbose`
    // says when the autopilot sets out to press next, in game seconds: 60 frames each).
    const Outcome r =
        under_xvfb({SKYKIN_BINARY, "play", "--autopilot", "--keyboard", "--ads", "simulated",
                    "--data-dir", (tmp / "data").string(), "--window", "640x360", "--frames",
                    "3760", "--shot", "1100:" + hud.string(), "--shot", "2478:" + clear1.string(),
                    "--shot", "3725:" + clear2.string()},
                   base_env(), tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("autopilot keys: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("of those in the game scene: 0"), std::string::npos) << r.out;
    std::ostringstream out, err;
    ASSERT_EQ(run_cli({"prefs", "--data-dir", (tmp / "data").string(), "get", "levelload"},
                      CliEnv{out, err, false}),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "2\n") << "Levels 1 and 2 won";
    const Picture h = load_picture(hud);
    ASSERT_EQ(h.w, 640);
    ASSERT_EQ(h.h, 360);
    const Pixel health = h.at(90, 44);
    EXPECT_TRUE(health.r > 150 && health.g < 100) << "the HUD's health bar in Level 1";
    for (const auto& [file, which] : {std::pair{clear1, "Level 1"}, std::pair{clear2, "Level 2"}}) {
        const Picture c = load_picture(file);
        ASSERT_EQ(c.w, 640);
        ASSERT_EQ(c.h, 360);
        expect_level_clear_panel(c, h, which);
    }
}

// The controls card of a first entry to Level 1, asked for in a scripted run: it is drawn over
// the game, the first key closes it, and F1 brings it back.
TEST(ClientWindow, TheControlsCardShowsOnEnteringLevelOneClosesOnAKeyAndF1BringsItBack) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path open_shot = tmp / "open.png", closed_shot = tmp / "closed.png";
    const Outcome r = under_xvfb({SKYKIN_BINARY,     "play",
                                  "--data-dir",      (tmp / "data").string(),
                                  "--scene",         "1",
                                  "--window",        "640x360",
                                  "--controls-hint", "keyboard",
                                  "--frames",        "30",
                                  "--key",           "10:J:down",
                                  "--key",           "11:J:up",
                                  "--key",           "25:F1:down",
                                  "--key",           "26:F1:up",
                                  "--shot",          "5:" + open_shot.string(),
                                  "--shot",          "20:" + closed_shot.string()},
                                 base_env(), tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("play: controls card shown at frame 1 (keyboard)"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("play: controls card closed at frame 10"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("play: controls card shown at frame 25"), std::string::npos) << r.out;
    // The card's navy fills the middle-left of the window while it is up, and only then.
    const auto navy = [](const Picture& p) {
        const Pixel c = p.at(80, 200);
        return std::abs(c.r - 24) < 10 && std::abs(c.g - 34) < 10 && std::abs(c.b - 56) < 12;
    };
    EXPECT_TRUE(navy(load_picture(open_shot)));
    EXPECT_FALSE(navy(load_picture(closed_shot)));
    // A scripted run remembers nothing.
    std::ostringstream out, err;
    EXPECT_NE(run_cli({"prefs", "--data-dir", (tmp / "data").string(), "get", "controls_hint_seen"},
                      CliEnv{out, err, false}),
              0);
}

// Every shader program compiles and links at each quality (the window would not open
// otherwise), the closing line says which quality drew, a scripted run takes the saved
// preference and never writes one, and the low and high pictures differ but both show sky above
// ground.
TEST(ClientWindow, EachQualityDrawsAndAScriptedRunReadsTheSavedOneWithoutWritingIt) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path scene = fs::path(__FILE__).parent_path() / "fixtures" / "window.json";
    const std::string data = (tmp / "data").string();
    auto run = [&](std::vector<std::string> extra, const fs::path& shot) {
        std::vector<std::string> args{SKYKIN_BINARY, "play",         "--data-dir",   data,
                                      "--scene",     scene.string(), "--window",     "640x360",
                                      "--frames",    "15",           "--screenshot", shot.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return under_xvfb(args, base_env(), tmp.path());
    };
    auto saved = [&] {
        std::ostringstream out, err;
        run_cli({"prefs", "--data-dir", data, "get", "quality"}, CliEnv{out, err, false});
        return out.str();
    };
    std::vector<Picture> pictures;
    for (const char* q : {"low", "medium", "high"}) {
        SCOPED_TRACE(q);
        const fs::path shot = tmp / (std::string(q) + ".png");
        const Outcome r = run({"--quality", q}, shot);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("quality ") + q + ")"), std::string::npos) << r.out;
        pictures.push_back(load_picture(shot));
        ASSERT_EQ(pictures.back().w, 640);
        const Pixel sky = pictures.back().at(320, 40), ground = pictures.back().at(320, 330);
        EXPECT_GT(sky.b, sky.r);
        EXPECT_GT(ground.g, ground.b);
    }
    EXPECT_GT(pictures[2].changed_from(pictures[0], 0, 0, 640, 360), 0.0);
    EXPECT_EQ(saved(), "") << "a scripted run remembers no quality";

    std::ostringstream out, err;
    ASSERT_EQ(
        run_cli({"prefs", "--data-dir", data, "set", "quality", "low"}, CliEnv{out, err, false}), 0)
        << err.str();
    const Outcome r = run({}, tmp / "saved.png");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("quality low)"), std::string::npos) << r.out;
    EXPECT_EQ(saved(), "\"low\"\n");
}

// Another program holding the store's write lock: the game keeps playing and retrying, and the
// player sees a red notice at the foot of the screen that progress is not being saved. (The first
// run on a store writes the menu's first values, so the locked run comes first.)
TEST(ClientWindow, AStoreThatCannotBeSavedIsShownToThePlayer) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path data = tmp / "data";
    std::ostringstream out, err;
    ASSERT_EQ(run_cli({"prefs", "--data-dir", data.string(), "set", "coins", "5"},
                      CliEnv{out, err, false}),
              0)
        << err.str();
    auto run = [&](const fs::path& shot) {
        return under_xvfb({SKYKIN_BINARY, "play", "--data-dir", data.string(), "--window",
                           "640x360", "--frames", "40", "--screenshot", shot.string()},
                          base_env(), tmp.path());
    };
    // The share of strongly red pixels in the strip where the notice goes.
    auto red_share = [](const Picture& p) {
        int red = 0, n = 0;
        for (int y = p.h - 60; y < p.h; ++y)
            for (int x = p.w / 4; x < 3 * p.w / 4; ++x, ++n) {
                const Pixel c = p.at(x, y);
                if (c.r > 110 && c.g < 50 && c.b < 50) ++red;
            }
        return n ? static_cast<double>(red) / n : 0.0;
    };
    sqlite3* holder = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2((data / "progress.db").c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Outcome locked = run(tmp / "locked.png");
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(holder);
    ASSERT_EQ(locked.status, 0) << locked.err;
    EXPECT_NE(locked.err.find("cannot save progress"), std::string::npos) << locked.err;
    EXPECT_GT(red_share(load_picture(tmp / "locked.png")), 0.1);

    // Once the lock is gone the changes go in and the notice goes away.
    const Outcome saving = run(tmp / "saving.png");
    ASSERT_EQ(saving.status, 0) << saving.err;
    EXPECT_EQ(saving.err.find("cannot save progress"), std::string::npos) << saving.err;
    EXPECT_LT(red_share(load_picture(tmp / "saving.png")), 0.02);
}

TEST(ClientWindow, ASceneThatFailsToLoadEndsTheRunWithItsOneLine) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path bad = tmp / "bad.json";
    std::ofstream(bad) << R"({"objects": [{"id": "x", "components": [{"type": "NoSuchType"}]}]})";
    const Outcome r = under_xvfb({SKYKIN_BINARY, "play", "--data-dir", (tmp / "data").string(),
                                  "--scene", bad.string(), "--window", "320x180"},
                                 base_env(), tmp.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("NoSuchType"), std::string::npos) << r.err;
}

// No sound card: one line says so (ALSA's own complaints stay off the terminal) and the game
// plays on silent.
TEST(ClientWindow, WithoutASoundDeviceItSaysSoInOneLineAndPlaysOn) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const std::vector<std::vector<std::string>> devices = {
        {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:9"},  // ALSA without that card
        {"SDL_AUDIODRIVER=no-such-driver"},
    };
    for (const auto& device : devices) {
        SCOPED_TRACE(device.front());
        TempDir tmp;
        std::vector<std::string> env;
        for (const std::string& e : base_env())
            if (e.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(e);
        env.insert(env.end(), device.begin(), device.end());
        const Outcome r = under_xvfb({SKYKIN_BINARY, "play", "--data-dir", (tmp / "data").string(),
                                      "--window", "320x180", "--frames", "20"},
                                     env, tmp.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "no audio device; sound off\n");
        EXPECT_NE(r.out.find("play: 20 frames"), std::string::npos) << r.out;
    }
}

TEST(ClientWindow, WithoutADisplayItSaysSoAndSuggestsTheHeadlessDemo) {
    TempDir tmp;
    std::vector<std::string> env = base_env();  // no DISPLAY, no WAYLAND_DISPLAY
    const Outcome r =
        spawn_wait({SKYKIN_BINARY, "play", "--data-dir", (tmp / "data").string()}, env, tmp.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("skykin demo"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Nothing was opened: no store was made.
    EXPECT_FALSE(fs::exists(tmp / "data"));
}

TEST(ClientWindow, BadArgumentsAreRefusedBeforeAnyWindowOpens) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"play", "--window", "0x720"}, "--window"},
        {{"play", "--window", "wide"}, "--window"},
        {{"play", "--shot", "0:x.png", "--frames", "3"}, "--shot"},
        {{"play", "--click", "7", "--frames", "3"}, "--click"},
        {{"play", "--tap", "7:10", "--frames", "3"}, "--tap"},
        {{"play", "--screenshot", "x.png"}, "--frames"},
        {{"play", "--scene", "9"}, "--scene"},
        {{"play", "--key", "5:W", "--frames", "9"}, "--key"},
        {{"play", "--key", "0:W:down", "--frames", "9"}, "--key"},
        {{"play", "--key", "5:W:press", "--frames", "9"}, "--key"},
        {{"play", "--key", "5::down", "--frames", "9"}, "--key"},
        {{"play", "--key", "5:NoSuchKey:down", "--frames", "9"}, "NoSuchKey"},
        {{"play", "--key", "5:Pad nosuchbutton:down", "--frames", "9"}, "Pad nosuchbutton"},
        {{"play", "--key", "5:W:down"}, "--frames"},
        {{"play", "--keyboard"}, "--autopilot"},
        {{"play", "--verbose"}, "--autopilot"},
        {{"play", "--quality", "ultra"}, "--quality"},
        {{"play", "--quality", "High"}, "--quality"},
        {{"play", "--controls-hint", "mouse"}, "--controls-hint"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(run_cli(c.args, CliEnv{out, err, false}), 2) << c.says;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        const std::string e = err.str();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
}

}  // namespace
}  // namespace sk::client
#endif
