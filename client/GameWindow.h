#pragma once
// The desktop window of `skykin play`: an SDL2 window with an OpenGL 3.3 context that runs a
// World frame by frame, draws it (SceneRenderer for the 3D view, Hud for the widgets), plays
// its sounds (SdlAudio) and turns mouse, touch, keyboard and gamepad into the engine's input:
// button clicks, hold buttons, the stick, the pointer. It never changes game state itself.
//
// Frames run on the real frame time (the World caps a long one at 1/10 s), or on a fixed 1/60 s
// in scripted runs (`frames` set), so a screenshot of frame N is the same picture every time.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sk {
class World;
}

namespace sk::client {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // The size was asked for (`--window`): it wins over the saved one for this run. Scripted runs
    // never take the saved size or full screen, so their pictures are the size they ask for.
    bool size_given = false;
    // Play with the default keys, run and fly modes and gamepad layout, whatever is saved (the
    // keyboard autopilot knows only those).
    bool default_controls = false;
    // Scripted runs: stop after this many frames (0: run until the window closes), at a fixed
    // frame time.
    std::uint64_t frames = 0;
    // Saved as PNG after the last frame.
    std::optional<std::filesystem::path> screenshot;
    // Pictures of chosen frames (frame number from 1), and clicks on buttons by id or name
    // before chosen frames: the menu-to-level flows are scripted with these.
    std::map<std::uint64_t, std::filesystem::path> shots;
    std::multimap<std::uint64_t, std::string> clicks;
    // Taps of the left mouse button at a point in window points (top-left origin), before
    // chosen frames: they go through the window's own event handling, as a player's would.
    std::multimap<std::uint64_t, std::pair<int, int>> taps;
    // Presses and releases of keys by SDL key name ("W", "Left Shift", "Space") before chosen
    // frames: pushed as key events, so they too go through the window's own event handling.
    struct ScriptedKey {
        std::string key;
        bool down = true;
    };
    std::multimap<std::uint64_t, ScriptedKey> keys;
    // Called before every frame: a player's hand that is a program (the autopilot).
    std::function<void()> before_frame;
    // The picture quality ("low", "medium", "high"); empty: the saved preference, else on a
    // first interactive run the level its first seconds' frame time allows (then saved), and
    // "high" in scripted runs, which never measure nor save it.
    std::string quality;
    // "keyboard", "gamepad" or "touch": open the first-run controls card on entering Level 1
    // as on a first run, drawn for that input (scripted runs otherwise never open it by
    // themselves, and never remember it as seen). Empty: by the store, for the input in use.
    std::string controls_hint;
};

class GameWindow {
public:
    // Running: in the browser, where run() hands the loop to the page and returns at once.
    enum class Stop { Closed, Quit, LoadError, Signal, Failed, Running };

    // Opens the window; null with the reason in `error` when there is no display or no
    // OpenGL 3.3.
    static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Runs the World until the window closes, the game quits, a scene fails to load, a signal
    // arrives or the scripted frames are done. Reports (frame rate, saved pictures, failures)
    // go to `out` and `err`.
    Stop run(World& world, std::ostream& out, std::ostream& err);

    // Whether SDL knows a key by this name (any case): "W", "Left Shift", "Space", "Return"; or a
    // gamepad's button as "Pad " and SDL's name for it ("Pad a", "Pad dpdown", "Pad start").
    static bool known_key(std::string_view name);
    // Queues a press or release of the named key (or pad button) as its event; the next input
    // step handles it exactly as a player's. False for a key SDL does not know.
    bool push_key(std::string_view name, bool down);
#ifdef __EMSCRIPTEN__
    // The page's view of the running game (client/PageStatus.h), for skykin_page_status.
    static std::string web_status();
#endif

private:
    struct Impl;
    struct RunState;
    explicit GameWindow(std::unique_ptr<Impl> impl);
    // One frame of the loop: false once it should end; then finish() closes the run.
    bool step(World& world, std::ostream& out, std::ostream& err);
    Stop finish(World& world, std::ostream& out, std::ostream& err);
#ifdef __EMSCRIPTEN__
    struct WebLoop {
        GameWindow* window = nullptr;
        World* world = nullptr;
        std::ostream* out = nullptr;
        std::ostream* err = nullptr;
        std::uint64_t commits = 0;  // the store's, when the page was last told
    };
    static WebLoop web_loop;
    static void web_frame(void* arg);
#endif
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk::client
