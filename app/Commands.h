#pragma once
// The subcommands of `skykin`, one function each, apart from the command-line parsing (Cli.cpp) so
// that tests can call them in-process. Each returns its exit status: 0 success, 1 a run that failed
// its goal, 2 bad input. Results go to `out`; one-line errors and warnings to `err`.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdBackend.h"
#include "platform/core/Registry.h"

namespace sk {

class Prefs;

int describe_command(const Registry& registry, const std::optional<std::string>& type,
                     std::ostream& out, std::ostream& err);

int prefs_list_command(const std::filesystem::path& data_dir, std::ostream& out, std::ostream& err);
int prefs_get_command(const std::filesystem::path& data_dir, const std::string& key,
                      std::ostream& out, std::ostream& err);
// How `prefs set` treats a key the game does not know, and the game's own checks.
struct PrefsSetOptions {
    std::optional<std::string> type;  // "int", "float" or "string"; none: the key's, else inferred
    bool new_key = false;             // a key the game does not define is written too
    bool force = false;               // anything is written: no type or range checks (for testing)
};
// A key of the game's gets its own type and range checked; another key is refused unless
// `new_key` (its type then inferred from the text as scenarios type JSON).
int prefs_set_command(const std::filesystem::path& data_dir, const std::string& key,
                      const std::string& value, const PrefsSetOptions& options, std::ostream& out,
                      std::ostream& err);
// The store as a scenario "prefs" block.
int prefs_export_command(const std::filesystem::path& data_dir, std::ostream& out,
                         std::ostream& err);

int check_command(const Registry& registry, const std::vector<std::filesystem::path>& files,
                  std::ostream& out, std::ostream& err);

struct DemoOptions {
    std::optional<std::filesystem::path> data_dir;  // none: a fresh temporary store
    std::uint64_t seed = 1;
    double fps = 60.0;
    double max_minutes = 30.0;  // of game time
    bool verbose = false;       // say what the autopilot sets out to do, as it changes
    bool huge_pages = false;    // World::set_huge_pages
};
int demo_command(std::shared_ptr<const Registry> registry, const DemoOptions& options,
                 std::ostream& out, std::ostream& err);

struct PlayOptions {
    std::optional<std::filesystem::path> data_dir;  // none: the saved game (resolve_data_dir)
    std::string window = "1280x720";                // WIDTHxHEIGHT in window points
    bool window_given = false;  // --window was given: it wins over the saved size for this run
    bool fullscreen = false;
    bool autopilot = false;  // the autopilot plays, through the same controls, while you watch
    std::optional<std::string>
        scene;                 // a build index (0 menu, 1 game) or a scene file; none: the menu
    std::uint64_t frames = 0;  // scripted: stop after this many frames of 1/60 s
    std::optional<std::filesystem::path> screenshot;  // PNG of the last scripted frame
    std::vector<std::string> shots;                   // "FRAME:FILE": a PNG of that frame
    std::vector<std::string> clicks;  // "FRAME:ID": click the button with that id or name then
    std::vector<std::string> taps;    // "FRAME:X,Y": a left click at that window point then
    std::vector<std::string> keys;    // "FRAME:KEY:down|up": a key event (SDL key name) then
    bool keyboard = false;            // the autopilot plays with keys instead of the controls
    bool verbose = false;             // the autopilot says what it does
    std::string quality;              // "low", "medium", "high"; empty: the saved or measured one
    std::string
        controls_hint;  // "keyboard", "gamepad", "touch": the first-run card in a scripted run
    bool huge_pages = false;  // World::set_huge_pages
    std::string ads;          // "none", "simulated"; empty: the saved "ads" setting, else none
};
// The window's ad back-end: the one asked for ("none", "simulated"), else the saved "ads"
// setting, else none (no ad network exists on a desktop).
AdBackend play_ad_backend(const std::string& asked, const Prefs& prefs);
// The desktop window. Exit status 1 when no window can be opened (no display) or the build has
// none; 2 for bad arguments or a scene that fails to load.
int play_command(std::shared_ptr<const Registry> registry, const PlayOptions& options,
                 std::ostream& out, std::ostream& err);

}  // namespace sk
