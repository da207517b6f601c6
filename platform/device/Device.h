#pragma once
// Device services the game may ask for: one short vibration, quit, open the store page. Headless
// they are counted and recorded; the window plugs in real ones (a gamepad rumble, closing the
// window, the desktop browser started through an argument vector, never a shell).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sk {

class World;
class Device {
public:
    void vibrate();
    void quit();
    // Opens `url` in the system browser; only http(s) addresses are passed on.
    void open_url(const std::string& url);

    std::uint64_t vibrations() const { return vibrations_; }
    bool quit_requested() const { return quit_; }
    const std::vector<std::string>& opened_urls() const { return opened_; }

    // Back-ends (the window sets these; headless leaves them empty).
    std::function<void()> on_vibrate;
    std::function<void()> on_quit;
    std::function<void(const std::string&)> on_open_url;
    // Log line writer (the World connects it to its log).
    std::function<void(const std::string&)> log;

private:
    std::uint64_t vibrations_ = 0;
    bool quit_ = false;
    std::vector<std::string> opened_;
};

// The device a World's components use: the one lent to it (World::lend), else one the World keeps
// from the first call on, its log lines going to the World's log.
Device& device_of(World& world);

// Starts `argv[0]` with the given arguments without a shell and without waiting for it.
// Returns false when it could not be started.
bool spawn_detached(const std::vector<std::string>& argv);

}  // namespace sk
