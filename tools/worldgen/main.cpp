// worldgen: writes the game scene's generated files (make world).
#include <exception>
#include <iostream>

#include <CLI/CLI.hpp>

#include "tools/worldgen/World.h"

// Parses the command line, hands the output folder to write_world, and turns an exception from it
// into a stderr message and exit status 2.
int main(int argc, char** argv) {
    CLI::App app(
        "Writes the game scene's generated files: game.json, its scenery, levels and heightmap");
    // Relative, so it resolves against the working directory.
    std::string out = "assets/scenes";
    app.add_option("--out", out, "the scenes folder to write into")->capture_default_str();
    // The macro returns from main itself on --help or a bad option, so nothing is written then.
    CLI11_PARSE(app, argc, argv);
    try {
        sk::worldgen::write_world(out);
    } catch (const std::exception& e) {
        std::cerr << "worldgen: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
