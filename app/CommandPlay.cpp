// `skykin play`: the game in a desktop window (client/), on the saved progress. The arguments
// are checked before the window opens, and the window before the store, so a run that cannot
// show anything touches no saved game.
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Commands.h"
#include "app/HeadlessApp.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"

#if SKYKIN_HAS_CLIENT
#include "app/autopilot/Autopilot.h"
#include "app/autopilot/KeyboardHand.h"
#include "client/ControlsHint.h"
#include "client/GameWindow.h"
#include "client/Quality.h"
#endif

namespace sk {

namespace fs = std::filesystem;

namespace {

// Succeeds only if from_chars consumed the whole text, so "12a", "-1", "+1" and a leading space
// are refused, and so is a number too large for 64 bits. A refusal may still have written to out
// ("12a" leaves 12 there), so the result has to be tested before the number is used.
bool parse_u64(std::string_view s, std::uint64_t& out) {
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "1280x720" -> 1280, 720; each side 64..16384.
bool parse_window(std::string_view s, int& w, int& h) {
    // Splits at the first x. A second one, as in "10x20x30", stays in the right half and fails the
    // number parse.
    const auto x = s.find('x');
    std::uint64_t a = 0, b = 0;
    if (x == std::string_view::npos || !parse_u64(s.substr(0, x), a) ||
        !parse_u64(s.substr(x + 1), b))
        return false;
    // The range is tested on the 64-bit values, before the casts to int could cut them. w and h
    // are written only on success.
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// "FRAME:TEXT" with a frame from 1 and a non-empty text.
bool parse_frame_pair(std::string_view s, std::uint64_t& frame, std::string& text) {
    // Splits at the first colon, so the text may hold more of them: "30:a:b" gives frame 30 and
    // "a:b". With "30:" the text would start at the end of the string, which the last condition
    // refuses.
    const auto c = s.find(':');
    if (c == std::string_view::npos || !parse_u64(s.substr(0, c), frame) || frame == 0 ||
        c + 1 >= s.size())
        return false;
    text = std::string(s.substr(c + 1));
    return true;
}

// "FRAME:KEY:down|up": the key is everything between the first and the last colon, so keys
// named with a colon (":", "Keypad :") work too. Empty `why` when it parses.
struct KeyEvent {
    std::uint64_t frame = 0;
    std::string key;
    bool down = true;
};
KeyEvent parse_key_event(std::string_view s, std::string& why) {
    KeyEvent k;
    const auto first = s.find(':'), last = s.rfind(':');
    // With a single colon both searches find the same position, which means that one of the three
    // parts is missing.
    if (first == std::string_view::npos || last == first) {
        why = "it needs a frame, a key and down or up, between colons";
        return k;
    }
    if (!parse_u64(s.substr(0, first), k.frame) || k.frame == 0) {
        why = "the frame must be a whole number from 1";
        return k;
    }
    const std::string_view action = s.substr(last + 1);
    if (action != "down" && action != "up") {
        why = "the last part must be down or up";
        return k;
    }
    k.down = action == "down";
    // For "12:Keypad ::down" the colons are at 2 and 11, so the key is the 11 - 2 - 1 = 8
    // characters from 3 on, "Keypad :".
    k.key = std::string(s.substr(first + 1, last - first - 1));
    // Needs its own test because "5::down" has two colons and passes the checks above. The lookup
    // of SDL's names follows as the else branch, in builds with the window only.
    if (k.key.empty()) why = "no key named";
#if SKYKIN_HAS_CLIENT
    else if (!client::GameWindow::known_key(k.key))
        why = "'" + k.key + "' is not a key name SDL knows (such as W, Left Shift, Space, Return)";
#endif
    return k;
}

// Every name a --click can give a button of `obj` or its children (Controls' answers_to: the id,
// the name, the id's last segment).
void collect_buttons(const ObjectDesc& obj, std::set<std::string, std::less<>>& names) {
    for (const ComponentDesc& c : obj.components)
        if (c.type && c.type->name == "Button") {
            // An object with the full id "menu/start" adds that id, its own name and "start". An
            // id without a slash adds only the first two.
            names.insert(obj.full_id);
            names.insert(obj.name);
            const auto slash = obj.full_id.rfind('/');
            if (slash != std::string::npos) names.insert(obj.full_id.substr(slash + 1));
            // One Button is enough, since the names come from the object and not from the
            // component.
            break;
        }
    // Children are searched whether or not the object itself has a button.
    for (const ObjectDesc& child : obj.children) collect_buttons(child, names);
}

// A shot must land in a folder that is there and takes files: found out before the window opens,
// not at the frame, after a minute of play.
bool writable_folder(const fs::path& file, std::string& why) {
    // A bare file name has an empty parent path, and that means the current folder.
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    // With an error_code the filesystem calls return false on failure instead of throwing, so a
    // folder that cannot be looked up is reported through why.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        why = dir.string() + (fs::exists(dir, ec) ? " is not a folder" : ": no such folder");
        return false;
    }
    // Creating a file takes both write and search permission on its folder, hence the two bits.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        why = "the folder " + dir.string() + " is not writable";
        return false;
    }
    if (fs::is_directory(file, ec)) {
        why = "it is a folder";
        return false;
    }
    return true;
}

}  // namespace

// The first value that parses wins: the option, then the saved setting, then NoFill. play_command
// has refused a mistyped option before calling this, so a typo there does not quietly turn into
// the saved setting.
AdBackend play_ad_backend(const std::string& asked, const Prefs& prefs) {
    if (auto b = parse_ad_backend(asked)) return *b;
    return parse_ad_backend(prefs.get_string(kAdsPref)).value_or(AdBackend::NoFill);
}

int play_command(std::shared_ptr<const Registry> registry, const PlayOptions& options,
                 std::ostream& out, std::ostream& err) {
    int width = 0, height = 0;
    if (!parse_window(options.window, width, height)) {
        err << "skykin play: --window: expected WIDTHxHEIGHT such as 1280x720 (64 to 16384 each), "
               "got '"
            << options.window << "'\n";
        return 2;
    }
    // Keyed by frame with one entry each, so a second --shot for the same frame replaces the
    // first.
    std::map<std::uint64_t, fs::path> shots;
    for (const std::string& s : options.shots) {
        std::uint64_t f = 0;
        std::string file;
        if (!parse_frame_pair(s, f, file)) {
            err << "skykin play: --shot: expected FRAME:FILE with a frame from 1, got '" << s
                << "'\n";
            return 2;
        }
        shots[f] = file;
    }
    // A multimap, unlike the shots, so several clicks can share a frame; equal frames keep the
    // order in which they were given. The taps below work the same way.
    std::multimap<std::uint64_t, std::string> clicks;
    for (const std::string& s : options.clicks) {
        std::uint64_t f = 0;
        std::string id;
        if (!parse_frame_pair(s, f, id)) {
            err << "skykin play: --click: expected FRAME:ID with a frame from 1, got '" << s
                << "'\n";
            return 2;
        }
        clicks.emplace(f, id);
    }
    std::multimap<std::uint64_t, std::pair<int, int>> taps;
    for (const std::string& s : options.taps) {
        std::uint64_t f = 0, x = 0, y = 0;
        std::string at;
        // The order of the && chain matters: the comma must be known to exist before its position
        // is used to cut the text. "5:100,200" gives frame 5 and the point 100, 200. The bound is
        // the largest window side, not the size of this run's window.
        const bool ok = parse_frame_pair(s, f, at) && at.find(',') != std::string::npos &&
                        parse_u64(std::string_view(at).substr(0, at.find(',')), x) &&
                        parse_u64(std::string_view(at).substr(at.find(',') + 1), y) && x <= 16384 &&
                        y <= 16384;
        if (!ok) {
            err << "skykin play: --tap: expected FRAME:X,Y with a frame from 1 and a point in the "
                   "window, got '"
                << s << "'\n";
            return 2;
        }
        taps.emplace(f, std::pair<int, int>(static_cast<int>(x), static_cast<int>(y)));
    }
    // A vector rather than a map, so that keys[i] still belongs to options.keys[i] when a later
    // message quotes the argument.
    std::vector<KeyEvent> keys;
    for (const std::string& s : options.keys) {
        std::string why;
        KeyEvent k = parse_key_event(s, why);
        if (!why.empty()) {
            err << "skykin play: --key: '" << s << "': " << why
                << " (expected FRAME:KEY:down|up)\n";
            return 2;
        }
        keys.push_back(std::move(k));
    }
    if (options.keyboard && !options.autopilot) {
        err << "skykin play: --keyboard: it gives the autopilot keys to play with, so it needs "
               "--autopilot\n";
        return 2;
    }
    if (options.verbose && !options.autopilot) {
        err << "skykin play: --verbose: it tells what the autopilot does, so it needs "
               "--autopilot\n";
        return 2;
    }
#if SKYKIN_HAS_CLIENT
    // The parsers for quality and input kind belong to the client, so these two checks exist only
    // in builds that have the window.
    if (!options.quality.empty() && !client::parse_quality(options.quality)) {
        err << "skykin play: --quality: expected low, medium or high, got '" << options.quality
            << "'\n";
        return 2;
    }
    if (!options.controls_hint.empty() && !client::parse_input_kind(options.controls_hint)) {
        err << "skykin play: --controls-hint: expected keyboard, gamepad or touch, got '"
            << options.controls_hint << "'\n";
        return 2;
    }
#endif
    if (!options.ads.empty() && !parse_ad_backend(options.ads)) {
        err << "skykin play: --ads: expected none or simulated, got '" << options.ads << "'\n";
        return 2;
    }
    // Each of these options is tied to a frame number or to the last frame, which means something
    // only when the run has a fixed length.
    const bool needs_frames =
        options.screenshot || !shots.empty() || !clicks.empty() || !taps.empty() || !keys.empty();
    if (needs_frames && options.frames == 0) {
        err << "skykin play: --screenshot, --shot, --click, --tap and --key need --frames N (a "
               "scripted run)\n";
        return 2;
    }
    if (options.frames > 0) {
        // A frame past the last one would never come: say so now rather than end without it.
        const auto past = [&](const char* option, std::uint64_t frame, const std::string& arg) {
            // Returns true once it has reported, so the callers only have to return 2. The last
            // frame itself is allowed: with --frames 60, frame 60 passes and 61 does not.
            if (frame <= options.frames) return false;
            err << "skykin play: " << option << " '" << arg << "': frame " << frame
                << " is past --frames " << options.frames << "\n";
            return true;
        };
        // Goes through the raw arguments again because the message quotes them, and the map holds
        // just one shot per frame. The result of parse_frame_pair can be ignored, since the same
        // strings passed it above.
        for (const std::string& s : options.shots) {
            std::uint64_t f = 0;
            std::string file;
            parse_frame_pair(s, f, file);
            if (past("--shot", f, s)) return 2;
        }
        for (const std::string& s : options.clicks) {
            std::uint64_t f = 0;
            std::string id;
            parse_frame_pair(s, f, id);
            if (past("--click", f, s)) return 2;
        }
        for (const std::string& s : options.taps) {
            std::uint64_t f = 0;
            std::string at;
            parse_frame_pair(s, f, at);
            if (past("--tap", f, s)) return 2;
        }
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (past("--key", keys[i].frame, options.keys[i])) return 2;
    }
    for (const auto& [f, file] : shots) {
        std::string why;
        if (!writable_folder(file, why)) {
            err << "skykin play: --shot '" << f << ":" << file.string()
                << "': cannot save there: " << why << "\n";
            return 2;
        }
    }
    if (options.screenshot) {
        std::string why;
        if (!writable_folder(*options.screenshot, why)) {
            err << "skykin play: --screenshot '" << options.screenshot->string()
                << "': cannot save there: " << why << "\n";
            return 2;
        }
    }
    // Exactly one of these two is set by the code below, and the load near the end depends on it:
    // it dereferences index whenever scene_file is empty.
    std::optional<int> index;
    std::optional<fs::path> scene_file;
    if (options.scene) {
        std::uint64_t i = 0;
        // A whole number is a build index; other text is a name or a path. A scene file that is
        // called just "1" can still be reached as "./1".
        if (parse_u64(*options.scene, i)) {
            if (i > 2) {
                err << "skykin play: --scene: build index " << *options.scene
                    << " does not exist (0 menu, 1 game, 2 reload)\n";
                return 2;
            }
            index = static_cast<int>(i);
        } else {
            // Kept as typed at first. It is redirected to the assets folder only when it has no
            // folder, no extension and no file of that name in the current folder, so a local file
            // wins over the game's scene.
            scene_file = *options.scene;
            // A bare name is one of the game's own scenes: "gallery" is scenes/gallery.json.
            if (scene_file->parent_path().empty() && !scene_file->has_extension() &&
                !fs::exists(*scene_file))
                scene_file = assets_root() / "scenes" / (*options.scene + ".json");
        }
    } else {
        // The menu scene when there is one, else straight into the game.
        const auto menu = scene_path_for_index(0);
        // The scene list may name a menu whose file is not there, so both are tested before
        // starting in it.
        index = (menu && fs::exists(*menu)) ? 0 : 1;
    }

    if (!clicks.empty()) {
        // A click names a button of any scene the game can reach from here: those of the game's
        // scene list (the menu loads the game, the game the menu and the reload scene) and the
        // one it starts in.
        std::vector<fs::path> scenes;
        // Scenes that are listed but have no file are skipped, since they can offer no button.
        for (const fs::path& p : scene_list())
            if (fs::exists(p)) scenes.push_back(p);
        // Added without testing that it exists, so a mistyped path reaches the loader and ends in
        // its error instead of a complaint about the button.
        if (scene_file) scenes.push_back(*scene_file);
        std::set<std::string, std::less<>> names;
        SceneLoader loader(*registry);
        for (const fs::path& p : scenes) {
            try {
                for (const ObjectDesc& o : loader.load_file(p)->objects) collect_buttons(o, names);
            } catch (const SceneError& e) {
                err << e.what() << "\n";
                return 2;
            }
        }
        names.erase("");
        for (const auto& [f, id] : clicks)
            if (names.find(id) == names.end()) {
                err << "skykin play: --click '" << f << ":" << id << "': no button '" << id
                    << "' in the game's scenes"
                    << (scene_file ? " or " + scene_file->string() : std::string()) << "\n";
                return 2;
            }
    }

#if SKYKIN_HAS_CLIENT
    client::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.fullscreen = options.fullscreen;
    wo.size_given = options.window_given;
    // The keyboard bot plays with the keys and modes it knows, whatever the Settings say.
    wo.default_controls = options.autopilot && options.keyboard;
    wo.frames = options.frames;
    wo.quality = options.quality;
    wo.controls_hint = options.controls_hint;
    wo.screenshot = options.screenshot;
    // The maps are moved out here and the key names just below, so later code must not read shots,
    // clicks, taps or keys.
    wo.shots = std::move(shots);
    wo.clicks = std::move(clicks);
    wo.taps = std::move(taps);
    for (KeyEvent& k : keys)
        wo.keys.emplace(k.frame, client::WindowOptions::ScriptedKey{std::move(k.key), k.down});
        // Declared before the bot, which works through it to the end.
#ifdef __EMSCRIPTEN__
    // In the page the frame loop goes on after this returns (GameWindow::run), and the bot with it.
    static std::unique_ptr<autopilot::KeyboardHand> keyboard;
    static std::unique_ptr<Autopilot> bot;
#else
    std::unique_ptr<autopilot::KeyboardHand> keyboard;
    std::unique_ptr<Autopilot> bot;
#endif
    // The window wants its callback when it opens, but the bot needs a World, which is created
    // only after that. The lambda therefore looks at the bot variable on each frame and does
    // nothing while it is still null.
    if (options.autopilot)
        wo.before_frame = [&] {
            if (bot) bot->act();
        };
    std::string why;
    auto window = client::GameWindow::open(wo, why);
    // Status 1 rather than 2, because the arguments were accepted and it is the window that could
    // not be had.
    if (!window) {
        err << "skykin play: " << why
            << "; without a display, `skykin demo` plays the game headless\n";
        return 1;
    }
    std::unique_ptr<HeadlessApp> app;
    // Only PrefsError is handled here. Other exceptions leave the function, and run_cli turns them
    // into a message and a status.
    try {
        app = std::make_unique<HeadlessApp>(
            registry, HeadlessApp::Options{.data_dir = resolve_data_dir(options.data_dir),
                                           .huge_pages = options.huge_pages});
    } catch (const PrefsError& e) {
        err << "skykin play: " << e.what() << "\n";
        return 2;
    }
    World& world = app->world();
    // The system may be absent, and then there is nothing to set. This comes after the app is
    // built, because the saved setting is read from its prefs, and before the first scene is
    // loaded.
    if (auto* ads = world.system<AdNetworks>())
        ads->set_backend(play_ad_backend(options.ads, prefs_of(world)));
    if (options.autopilot) {
        Autopilot::Options bot_options;
        if (options.verbose) bot_options.trace = &out;
        if (options.keyboard) {
            // The lambda keeps a plain pointer to the window, so the window has to stay alive for
            // as long as the hand may press keys.
            keyboard = std::make_unique<autopilot::KeyboardHand>(
                world,
                [w = window.get()](std::string_view key, bool down) { w->push_key(key, down); });
            bot_options.hand = keyboard.get();
        }
        // Created after its hand, because the options carry only a plain pointer to it. From now
        // on the before_frame callback has a bot to call.
        bot = std::make_unique<Autopilot>(world, bot_options);
    }
    if (scene_file)
        world.load_scene_file(*scene_file);
    else
        world.load_scene(*index);
    const auto stop = window->run(world, out, err);
#ifdef __EMSCRIPTEN__
    // Running means that the frame loop has been started but not finished. The two release() calls
    // give up ownership without destroying anything; letting the pointers go out of scope would
    // take the World away from the next frame.
    if (stop == client::GameWindow::Stop::Running) {
        // The page owns them from here: it runs the World frame by frame until it closes.
        (void)window.release();
        (void)app.release();
        return 0;
    }
#endif
    if (keyboard) out << keyboard->summary() << "\n";
    switch (stop) {
        case client::GameWindow::Stop::LoadError:
            // load_error() is dereferenced without a test, so run must return LoadError only when
            // the World holds an error.
            err << *world.load_error() << "\n";
            return 2;
        case client::GameWindow::Stop::Signal:
            err << "skykin play: interrupted at frame " << world.clock().frame_count()
                << "; progress saved\n";
            return 1;
        // Adds no line of its own; run was given the same err stream.
        case client::GameWindow::Stop::Failed:
            return 1;
        // Stops that are not named above, such as an ordinary end of play, count as success.
        default:
            return 0;
    }
#else
    (void)registry;
    (void)out;
    (void)width;
    (void)height;
    // The argument checks in this build have all passed by now, so a bad option still gives its
    // own message and status 2, and only an accepted command line gets this answer.
    err << "skykin play: this build has no window (configured with SKYKIN_BUILD_CLIENT=OFF); "
           "`skykin demo` plays "
           "the game headless\n";
    return 1;
#endif
}

}  // namespace sk
