// `skykin demo`: the autopilot plays the story headless, from the menu (or, with --data-dir, from
// the saved level), and the command prints a line per level won and a summary.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "app/Commands.h"
#include "app/HeadlessApp.h"
#include "app/autopilot/Autopilot.h"
#include "game/levels/Levels_script.h"
#include "game/state/Keys.h"
#include "platform/core/Printable.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

namespace sk {

using game::Levels_script;

namespace {

// A level the bot cannot win in this much game time ends the run: something is wrong with it.
constexpr double kLevelLimitSeconds = 12.0 * 60.0;

std::string fixed(double v, int decimals) {
    char buf[64];
    // The size argument keeps the text within the 64 bytes, terminator included, so an overlong
    // value is cut short. 12.34 with one decimal gives "12.3".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The story-complete line the game shows, or a plain one.
std::string complete_message(World& world) {
    // Any link may be missing: the script, the object it refers to, the Text component or the text
    // itself. Each of these falls through to the plain line.
    if (const auto* script = world.find_component<Levels_script>())
        if (const GameObject* o = script->gamecompletetext.get())
            if (const auto* t = o->get_component<Text>(); t && !t->text.empty()) return t->text;
    return "The story is complete";
}

}  // namespace

int demo_command(std::shared_ptr<const Registry> registry, const DemoOptions& options,
                 std::ostream& out, std::ostream& err) {
    // Written as "not above 0" so that NaN is refused as well, because each comparison with it is
    // false and "fps <= 0" would let it pass. The value must be right before 1.0 / fps becomes the
    // frame step: 50 fps gives 0.02 s.
    if (!(options.fps > 0.0) || options.fps > 10000.0) {
        err << "skykin demo: --fps: expected frames per second above 0 (at most 10000)\n";
        return 2;
    }
    // The same form refuses NaN. Infinity passes and switches the overall limit off, which leaves
    // the limit per level.
    if (!(options.max_minutes > 0.0)) {
        err << "skykin demo: --max-minutes: expected minutes above 0\n";
        return 2;
    }
    std::unique_ptr<HeadlessApp> app;
    try {
        app = std::make_unique<HeadlessApp>(
            registry, HeadlessApp::Options{options.data_dir, options.seed, 1.0 / options.fps,
                                           options.huge_pages});
    } catch (const std::exception& e) {
        err << "skykin demo: " << e.what() << "\n";
        return 2;
    }
    World& world = app->world();
    const int start_level = app->prefs().get_int(keys::levelload);
    // levelload counts from 0 while the messages count from 1, so a stored 3 is announced as Level
    // 4, and 10 or more leaves nothing to play.
    if (start_level >= 10) {
        out << "demo: the saved story is already complete (levelload " << start_level
            << "); nothing to play\n";
        return 0;
    }
    // The story starts in the menu, as a player's does; without a menu scene, in the game scene.
    const bool has_menu = scene_path_for_index(0).has_value();
    world.load_scene(has_menu ? 0 : 1);
    out << "demo: the autopilot plays from Level " << start_level + 1
        << (has_menu ? ", starting in the menu" : "") << " (seed " << options.seed << ", "
        << fixed(options.fps, 0) << " fps)\n";

    Autopilot::Options bot_options;
    if (options.verbose) bot_options.trace = &out;
    Autopilot bot(world, bot_options);
    const auto wall_start = std::chrono::steady_clock::now();
    // Minutes become seconds to match the world clock: 60 minutes give 3600.
    const double limit = options.max_minutes * 60.0;
    std::size_t reported = 0;
    int status = 0;
    while (!bot.story_complete()) {
        // The bot acts first and a single frame follows, so each frame runs on a fresh decision
        // and the checks below see its outcome at once.
        bot.act();
        if (const auto stop = app->run_frames(1); stop != HeadlessApp::Stop::None) {
            err << "skykin demo: " << app->stop_line(stop) << "\n";
            status = HeadlessApp::exit_code(stop);
            // Stopping before the story is complete is a failure here, even for a stop whose exit
            // code is 0.
            if (status == 0) status = 1;
            break;
        }
        // reported is the index of the first result without a line yet. The loop catches up from
        // there, so two wins in one frame would both be printed, and none twice.
        for (; reported < bot.results().size(); ++reported) {
            const auto& r = bot.results()[reported];
            out << "Level " << r.level << ": \"" << r.objective << "\" won in "
                << fixed(r.game_seconds, 1) << " s, coins " << r.coins << ", health "
                << fixed(r.health, 0) << "\n";
        }
        const double t = world.clock().time();
        // Measured in game time and after the frame, so the result does not depend on how fast the
        // machine is, and a run can pass the limit by up to one frame.
        if (t > limit) {
            err << "skykin demo: stopped after " << fixed(options.max_minutes, 1)
                << " minutes of game time at Level " << bot.playing_level() + 1 << " ("
                << bot.doing() << ")\n";
            status = 1;
            break;
        }
        // A negative playing_level() is left out of this test, so the 720 s apply only while the
        // bot has a level to play.
        if (bot.playing_level() >= 0 && bot.level_time() > kLevelLimitSeconds) {
            err << "skykin demo: Level " << bot.playing_level() + 1 << " not won within "
                << fixed(kLevelLimitSeconds / 60.0, 0) << " minutes of game time (" << bot.doing()
                << ")\n";
            status = 1;
            break;
        }
    }
    // Taken before the commit below, so the time spent saving does not lower the speed shown.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const double played = world.clock().time();
    // The summary must not claim what the store does not hold: one more try, then say so.
    const bool saved = app->prefs().commit();
    if (!saved) {
        err << "skykin demo: " << printable(app->prefs().file().string())
            << ": progress not saved (the last commit failed)\n";
        // A status set by an earlier stop is kept; the failed save only turns a success into 1.
        if (status == 0) status = 1;
    }
    // Asked again because the loop can also end through one of its breaks.
    if (bot.story_complete()) out << complete_message(world) << "\n";
    // The speed is game time over wall time: 600 s played in 20 s prints 30x. When the clock
    // measured no time at all, 0 is printed instead of dividing by zero.
    out << "demo: " << bot.results().size() << " level" << (bot.results().size() == 1 ? "" : "s")
        << " won, " << app->prefs().get_int(keys::coins) << " coins, " << bot.deaths() << " death"
        << (bot.deaths() == 1 ? "" : "s") << ", levelload " << app->prefs().get_int(keys::levelload)
        << ", " << fixed(played, 1) << " s of game time in " << fixed(wall, 2) << " s ("
        << fixed(wall > 0.0 ? played / wall : 0.0, 0) << "x real time)"
        << (saved ? "" : "; progress not saved") << "\n";
    return status;
}

}  // namespace sk
