/*
 * Turns an argument list into one subcommand call and an exit status. Options are first bound to
 * local variables, the parse fills those, and a chain of tests on the subcommand pointers then
 * picks the command function and hands it the caller's streams. Parse failures and scene errors
 * end in status 2 and other exceptions in status 1, with a one-line message naming the command.
 * Several subcommands bind the same variables, which works because at most one top-level
 * subcommand is accepted per run.
 */
#include "app/Cli.h"

#include "platform/core/Printable.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include <CLI/CLI.hpp>

#include "app/AppRegistry.h"
#include "app/Commands.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Scene.h"
#include "platform/device/ShutdownSignal.h"
#include "platform/prefs/Prefs.h"

namespace sk {

namespace fs = std::filesystem;

namespace {

// An option left out leaves its string empty, and this turns that into an absent path, so a
// command can tell "no folder given" from a folder. An option given with an empty argument counts
// as left out too.
std::optional<fs::path> opt_path(const std::string& s) {
    return s.empty() ? std::nullopt : std::optional<fs::path>(s);
}

// The command the user named, for one-line messages: "skykin prefs set".
std::string command_name(const CLI::App& app) {
    // Starts at the root and follows the first parsed subcommand at each level until there is
    // none: for "prefs set" the loop appends "prefs", then "set". Without a filter,
    // get_subcommands() returns the subcommands seen by the parse, so the result is plain "skykin"
    // when parsing failed before reaching one.
    std::string name = "skykin";
    const CLI::App* cur = &app;
    while (true) {
        const auto subs = cur->get_subcommands();
        if (subs.empty()) break;
        cur = subs.front();
        name += " " + cur->get_name();
    }
    return name;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, const CliEnv& env) {
    CLI::App app{"Skykin: a 3D adventure about a family of winged animals.", "skykin"};
    app.set_version_flag("--version", std::string("skykin ") + SKYKIN_VERSION);
    // Zero is allowed so that a bare "skykin" reaches the help printed at the end. The upper limit
    // of one is what lets the subcommands share variables such as data_dir.
    app.require_subcommand(0, 1);

    // Stays empty when no TYPE is given, which describe_command takes as a request for all types.
    std::optional<std::string> describe_type;
    auto* describe = app.add_subcommand(
        "describe", "Print the component types: fields, operations, class statics");
    describe->add_option("TYPE", describe_type, "Only this type");

    // Bound by prefs, run, demo and play alike. Empty means the option was not given, and what
    // happens then differs by command, as their help texts say.
    std::string data_dir;
    auto* prefs = app.add_subcommand("prefs", "Read and write the saved progress");
    // Unlike the root, prefs alone is a parse error. The dispatch further down relies on this when
    // it treats export as the one case left over.
    prefs->require_subcommand(1);
    prefs->add_option(
        "--data-dir", data_dir,
        "Data folder (default: $SKYKIN_DATA_DIR, $XDG_DATA_HOME/skykin, ~/.local/share/skykin)");
    auto* p_list = prefs->add_subcommand("list", "Every key: name, type, value");
    auto* p_get = prefs->add_subcommand("get", "Print one key's value");
    // get and set bind the same key variable, since only one of them can be parsed in a run.
    std::string key, value;
    PrefsSetOptions set_opts;
    p_get->add_option("KEY", key, "The key")->required();
    auto* p_set = prefs->add_subcommand("set",
                                        "Write a key of the game, checked against its type and "
                                        "range (levelload 0..10, coins from 0, "
                                        "music and sound 0..1 ...)");
    p_set->add_option("KEY", key, "The key")->required();
    p_set->add_option("VALUE", value, "The value (use -- before a negative number)")->required();
    p_set
        ->add_option(
            "--type", set_opts.type,
            "Store as this type (a new key's is inferred: 130 int, 130.0 float, else string)")
        ->check(CLI::IsMember({"int", "float", "string"}));
    p_set->add_flag("--new", set_opts.new_key, "Write a key the game does not define");
    p_set->add_flag("--force", set_opts.force, "Write any key and value unchecked (for testing)");
    auto* p_export =
        prefs->add_subcommand("export", "Print the store as a scenario \"prefs\" block");
    // Lets an option that the inner command does not know climb to prefs, so --data-dir is
    // accepted after "list" or "set" as well as before it.
    for (auto* s : {p_list, p_get, p_set, p_export}) s->fallthrough();

    std::string scenario, trace;
    auto* run =
        app.add_subcommand("run", "Run a scenario headless and print the final state as JSON");
    run->add_option("SCENARIO", scenario, "Scenario file (docs/scenario-format.md)")->required();
    run->add_option("--data-dir", data_dir, "Use this data folder instead of a temporary store");
    run->add_option("--trace", trace,
                    "Write every log line, prefixed with its frame number, to this file");

    std::vector<std::string> files;
    auto* check = app.add_subcommand(
        "check", "Validate scene, scenario and glTF model files without running them");
    check->add_option("FILE", files, "Scene, scenario or model (.glb, .gltf) files")->required();

    DemoOptions demo_opts;
    std::uint64_t seed = 1;
    auto* demo = app.add_subcommand(
        "demo", "Watch the autopilot play the story headless, a line per level and a summary");
    demo->add_option("--data-dir", data_dir,
                     "Continue the saved game in this data folder (default: a fresh store)");
    // capture_default_str copies the variable's current value into the help text, so a default has
    // to be in place before this call; one assigned later would not show.
    demo->add_option("--seed", seed, "Random seed")->capture_default_str();
    demo->add_option("--fps", demo_opts.fps, "Frames per second of game time")
        ->capture_default_str();
    demo->add_option("--max-minutes", demo_opts.max_minutes,
                     "Stop after this many minutes of game time")
        ->capture_default_str();
    demo->add_flag("--verbose", demo_opts.verbose,
                   "Say what the autopilot sets out to do, with game time and position");

    PlayOptions play_opts;
    // Starts from the struct's own default so that the help can show it. The text alone therefore
    // cannot tell whether the user gave a size, and the option is asked for that after the parse.
    std::string play_window = play_opts.window, play_scene, play_screenshot;
    auto* play = app.add_subcommand(
        "play", "Play in a desktop window (menu, game, HUD, mouse, touch, keys, gamepad)");
    play->add_option("--data-dir", data_dir,
                     "Data folder of the saved game (default: $SKYKIN_DATA_DIR, "
                     "$XDG_DATA_HOME/skykin, ~/.local/share/skykin)");
    play->add_option("--window", play_window,
                     "Window size WIDTHxHEIGHT (for this run; without it the saved size)")
        ->capture_default_str();
    play->add_flag("--fullscreen", play_opts.fullscreen,
                   "Start full screen (F11 or Alt+Enter toggles)");
    play->add_flag("--autopilot", play_opts.autopilot,
                   "Let the autopilot play the story in the window, through the same controls");
    play->add_flag("--keyboard", play_opts.keyboard,
                   "With --autopilot: it plays with the keys (pushed key events) instead of "
                   "touching the controls");
    play->add_flag("--verbose", play_opts.verbose,
                   "With --autopilot: say what it sets out to do, with game time and position");
    play->add_option("--scene", play_scene,
                     "Start in this scene: a build index (0 menu, 1 game), a scene of the game by "
                     "name (gallery) or a scene file");
    play->add_option("--frames", play_opts.frames,
                     "Scripted run: stop after N frames of 1/60 s and print the frame rate");
    play->add_option("--screenshot", play_screenshot, "Scripted run: save the last frame as a PNG");
    play->add_option("--shot", play_opts.shots,
                     "Scripted run: FRAME:FILE saves that frame as a PNG (repeatable)");
    play->add_option(
        "--click", play_opts.clicks,
        "Scripted run: FRAME:ID clicks the button with that id or name in that frame (repeatable)");
    play->add_option(
        "--tap", play_opts.taps,
        "Scripted run: FRAME:X,Y clicks the left mouse button at that window point (repeatable)");
    play->add_option("--key", play_opts.keys,
                     "Scripted run: FRAME:KEY:down|up presses or releases the key with that SDL "
                     "name (W, Left Shift, Space ...), or a gamepad's button as Pad and SDL's "
                     "name (Pad a, Pad dpdown ...), before that frame (repeatable)");
    play->add_option("--ads", play_opts.ads,
                     "Ads: none (the default: no ad network, as on any desktop) or simulated (the "
                     "test networks); without it the saved \"ads\" setting");
    play->add_option(
        "--controls-hint", play_opts.controls_hint,
        "Open the first-run controls card on entering Level 1 even in a scripted run, drawn for "
        "keyboard, gamepad or touch (a scripted run never opens it by itself)");
    play->add_option(
        "--quality", play_opts.quality,
        "Picture quality: low, medium or high (remembered; without it the saved one, or on a first "
        "run the one the machine's frame time allows)");

    // Large pages for the heap a scene lives in: they pay only in worlds of thousands of
    // creatures (bench_scale measures them), so the game's own levels run without them.
    std::string huge_pages = "off";
    // One variable serves the three commands that run scenes. The check admits only the two words,
    // so the later comparisons with "on" need no third case.
    for (auto* c : {run, demo, play})
        c->add_option("--huge-pages", huge_pages,
                      "on: move the heap of each loaded scene to 2 MiB pages (pays only in scenes "
                      "of thousands of creatures)")
            ->check(CLI::IsMember({"on", "off"}))
            ->capture_default_str();

    // Collects the words after "help" in order: "help prefs set" leaves "prefs" and "set" here.
    std::vector<std::string> help_topic;
    auto* help =
        app.add_subcommand("help", "Print the help of skykin or of one command (help prefs set)");
    help->add_option("COMMAND", help_topic, "The command");

    // CLI11's vector overload of parse takes the arguments last first and consumes them from the
    // back, so they are flipped here. Passed in plain order, the subcommand name would be read
    // last.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests also arrive as exceptions. Their handlers must stand before
        // the ParseError one, because both types derive from it; app.exit prints the text and
        // returns 0 for them.
        return app.exit(e, env.out, env.err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, env.out, env.err);
    } catch (const CLI::ParseError& e) {
        // CLI11's own exit codes are dropped in favour of 2, the status used here for bad input.
        env.err << command_name(app) << ": " << printable(e.what()) << "\n";
        return 2;
    }

    if (*help) {
        // The same text as --help gives, the command's own.
        const CLI::App* topic = &app;
        std::string named = "skykin";
        // Walks down one level per word while building the name to show: "help prefs set" goes
        // from the root to prefs to set and ends with "skykin prefs set". With no words the topic
        // stays the root.
        for (const std::string& word : help_topic) {
            named += " " + word;
            // The filter overload searches the declared subcommands, not just the parsed ones.
            // That is needed because the parse saw only "help", so prefs would not be found among
            // the parsed.
            const auto subs = topic->get_subcommands(
                [&word](const CLI::App* a) { return a->get_name() == word; });
            if (subs.empty() || word == "help") {
                // substr(7) drops "skykin" and its space, six characters plus one, so "skykin
                // prefs foo" is reported as "prefs foo".
                env.err << "skykin help: no command '" << printable(named.substr(7))
                        << "' (skykin --help lists them)\n";
                return 2;
            }
            topic = subs.front();
        }
        // Through the formatter: App::help would show the help of the command parsed, "help".
        env.out << topic->get_formatter()->make_help(topic, named, CLI::AppFormatMode::Normal);
        return 0;
    }

    // A lambda, so the registry is built only for a command that needs it; prefs and the plain
    // help do without. The calls sit inside the try, so a failure while registering types is
    // reported like any other.
    auto registry = [] { return make_registry(); };
    try {
        // The temporary shared_ptr lives until the end of the whole expression, so the reference
        // taken from it holds for the full call.
        if (*describe) return describe_command(*registry(), describe_type, env.out, env.err);
        if (*prefs) {
            const fs::path dir = resolve_data_dir(opt_path(data_dir));
            if (*p_list) return prefs_list_command(dir, env.out, env.err);
            if (*p_get) return prefs_get_command(dir, key, env.out, env.err);
            if (*p_set) return prefs_set_command(dir, key, value, set_opts, env.out, env.err);
            return prefs_export_command(dir, env.out, env.err);
        }
        if (*check) {
            std::vector<fs::path> paths(files.begin(), files.end());
            return check_command(*registry(), paths, env.out, env.err);
        }
        if (*run) {
            // Installed only when the caller asked, and only on the way into a command that runs
            // frames, so an in-process caller keeps its own signal handling.
            if (env.install_signals) install_shutdown_signals();
            return run_scenario_file(
                scenario, registry(),
                RunOptions{opt_path(data_dir), opt_path(trace), huge_pages == "on"}, env.out,
                env.err);
        }
        if (*demo) {
            if (env.install_signals) install_shutdown_signals();
            demo_opts.data_dir = opt_path(data_dir);
            demo_opts.seed = seed;
            demo_opts.huge_pages = huge_pages == "on";
            return demo_command(registry(), demo_opts, env.out, env.err);
        }
        if (*play) {
            if (env.install_signals) install_shutdown_signals();
            play_opts.data_dir = opt_path(data_dir);
            play_opts.window = play_window;
            // Counts the appearances on the command line, so --window with the very size that is
            // the default still counts as given.
            play_opts.window_given = play->get_option("--window")->count() > 0;
            play_opts.huge_pages = huge_pages == "on";
            // These stay unset when the strings are empty, so play_command can tell "no scene
            // asked for" from a scene name and then choose the start scene itself.
            if (!play_scene.empty()) play_opts.scene = play_scene;
            if (!play_screenshot.empty()) play_opts.screenshot = play_screenshot;
            return play_command(registry(), play_opts, env.out, env.err);
        }
    } catch (const SceneError& e) {
        // A game file that is not right (the scene list, say) is bad input like any other.
        env.err << command_name(app) << ": " << printable(e.what()) << "\n";
        return 2;
    } catch (const std::exception& e) {
        // What the handler above does not take ends here with the same message shape but status 1,
        // keeping 2 for bad input.
        env.err << command_name(app) << ": " << printable(e.what()) << "\n";
        return 1;
    }
    // Reached only when no subcommand was named, since each branch above returns.
    env.out << app.help();
    return 0;
}

}  // namespace sk
