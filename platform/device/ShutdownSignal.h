#pragma once
// Ctrl-C and `kill` end the game cleanly: SIGINT and SIGTERM only raise a flag, and the main loop,
// which polls it at the end of each frame, commits the progress store and returns. A second signal
// while the first is still pending ends the process at once, so a stuck game can still be stopped.
namespace sk {

// Installs the SIGINT / SIGTERM handlers. Safe to call more than once.
void install_shutdown_signals();
// True once SIGINT or SIGTERM has arrived since install_shutdown_signals().
bool shutdown_requested();

}  // namespace sk
