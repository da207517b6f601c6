#pragma once
// A headless app for the commands that run the game without a window (run, and demo, where the
// autopilot plays): the progress store (a data folder, or a fresh temporary one removed at exit), a
// World with the engine systems, and a frame loop with a fixed raw frame time. The loop stops on
// a failed scene load, on the game's quit request, or on SIGINT/SIGTERM; the store is committed
// whatever the reason.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

namespace sk {

class HeadlessApp {
public:
    struct Options {
        // The data folder; none: a fresh temporary store, removed when the app ends.
        std::optional<std::filesystem::path> data_dir;
        std::uint64_t seed = 1;
        double frame_time = 1.0 / 60.0;
        // Loaded scenes move the heap to large pages (World::set_huge_pages).
        bool huge_pages = false;
    };
    enum class Stop { None, LoadError, Quit, Signal };

    // Opens the store (throws PrefsError when it is not ours, damaged or in use), resets the
    // class statics (a fresh app) and makes the World.
    HeadlessApp(std::shared_ptr<const Registry> registry, const Options& options);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    World& world() { return *world_; }
    Prefs& prefs() { return *prefs_; }
    double frame_time() const { return frame_time_; }

    // Runs up to `n` frames; returns why it stopped early (None when all ran).
    Stop run_frames(std::uint64_t n);
    // Runs frames until `done()` holds (checked after each frame) or `max_frames` have run.
    Stop run_until(const std::function<bool()>& done, std::uint64_t max_frames);
    // Why the loop stopped, as one line (for stderr).
    std::string stop_line(Stop why) const;
    // Exit status for a stop: 2 for a failed load (bad input), 1 for a signal, 0 otherwise.
    static int exit_code(Stop why);

private:
    Stop stopped() const;

    std::shared_ptr<const Registry> registry_;
    std::filesystem::path temp_dir_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<World> world_;
    double frame_time_;
};

}  // namespace sk
