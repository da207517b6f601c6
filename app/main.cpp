// The `skykin` program.
#include <iostream>
#include <string>
#include <vector>

#include "app/Cli.h"

// Exits with what run_cli returns.
int main(int argc, char** argv) {
    // With argc 0 there is no program name to skip.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return sk::run_cli(args, sk::CliEnv{std::cout, std::cerr, true});
}
