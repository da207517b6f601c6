#include "platform/device/Device.h"

#include <cerrno>
#include <memory>
#include <thread>

#include "platform/core/World.h"
#if !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace sk {

Device& device_of(World& world) {
    if (Device* d = world.service<Device>()) return *d;
    auto d = std::make_unique<Device>();
    d->log = [&world](const std::string& line) { world.log_line(line); };
    return world.keep(std::move(d));
}

void Device::vibrate() {
    ++vibrations_;
    if (log) log("vibrate");
    if (on_vibrate) on_vibrate();
}

void Device::quit() {
    quit_ = true;
    if (on_quit) on_quit();
}

void Device::open_url(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        if (log) log("refused to open a non-web address");
        return;
    }
    // Reached by web addresses only, so a refused one is logged but not recorded.
    opened_.push_back(url);
    if (on_open_url) on_open_url(url);
}

bool spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
#if defined(__EMSCRIPTEN__)
    return false;  // no processes in the page: links open through window.open in the client
#else
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) return false;
    // Nobody waits for the browser, but its exit must still be collected, or every link opened
    // leaves a zombie process behind until the game ends.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

}  // namespace sk
