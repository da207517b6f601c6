#pragma once
// The `skykin` command line: parses the arguments (CLI11) and runs a subcommand. Kept apart from
// main() so that tests can run it in-process with their own streams.
#include <iosfwd>
#include <string>
#include <vector>

namespace sk {

struct CliEnv {
    std::ostream& out;
    std::ostream& err;
    // Commands that run frames install the SIGINT/SIGTERM flag (the real program only).
    bool install_signals = false;
};

// `args` without the program name. Returns the exit status.
int run_cli(const std::vector<std::string>& args, const CliEnv& env);

}  // namespace sk
