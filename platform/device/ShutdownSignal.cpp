#include "platform/device/ShutdownSignal.h"

#include <atomic>
#include <csignal>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX, not in <csignal>

namespace sk {

namespace {

// The one global: a signal handler has no object to reach, and a lock-free atomic is the only
// state it may touch safely.
std::atomic<bool> g_shutdown{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_shutdown_signal(int sig) {
    if (g_shutdown.exchange(true)) {
        // Already asked once and still running: let the default action end the process.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

}  // namespace

void install_shutdown_signals() {
    struct sigaction action {};
    action.sa_handler = on_shutdown_signal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted reads and writes: the flag is polled, nothing needs waking early.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool shutdown_requested() { return g_shutdown.load(std::memory_order_relaxed); }

}  // namespace sk
