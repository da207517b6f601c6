// modelgen: writes every generated model as assets/models/<name>.glb (or to --out), and with
// --preview a PNG turntable of each, to look at the models without the game.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/modelgen/Creatures.h"
#include "tools/modelgen/GlbWriter.h"
#include "tools/modelgen/Preview.h"
#include "tools/modelgen/props/Props.h"

int main(int argc, char** argv) {
    CLI::App app{"Generates the game's creature and prop models as binary glTF"};
    std::string out = "assets/models";
    std::vector<std::string> only;
    std::string preview;
    app.add_option("--out", out, "folder for the .glb files");
    app.add_option("--preview", preview,
                   "also write a PNG of each model in a few poses into this folder");
    app.add_option("--only", only, "generate only these models (by name)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help ends with status 0; a real parse error becomes 2, the status of the
        // other failures here too.
        return app.exit(e) == 0 ? 0 : 2;
    }

    // Builds all the models even with --only, because the valid names are read from the built
    // models.
    std::vector<modelgen::Model> models = modelgen::make_creatures();
    for (auto& m : modelgen::make_props()) models.push_back(std::move(m));

    const std::set<std::string> wanted(only.begin(), only.end());
    std::set<std::string> known;
    for (const auto& m : models) known.insert(m.name);
    // Checked before any folder or file is made, so a misspelt name stops the run with nothing
    // written.
    for (const auto& w : wanted)
        if (!known.count(w)) {
            std::fprintf(stderr, "modelgen: --only: no model named '%s'\n", w.c_str());
            return 2;
        }

    std::error_code ec;
    // With ec, failure is reported in the code instead of thrown; a folder that already exists is
    // no error.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "modelgen: %s: %s\n", out.c_str(), ec.message().c_str());
        return 2;
    }
    for (const auto& m : models) {
        // An empty set means no --only was given, so every model is written.
        if (!wanted.empty() && !wanted.count(m.name)) continue;
        // The first model that fails ends the run; files written for earlier models stay on disk.
        try {
            modelgen::write_glb_file(m, std::filesystem::path(out) / (m.name + ".glb"));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "modelgen: %s\n", e.what());
            return 2;
        }
        if (!preview.empty()) {
            std::filesystem::create_directories(preview, ec);
            try {
                modelgen::write_preview(
                    m, (std::filesystem::path(preview) / (m.name + ".png")).string());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "modelgen: %s\n", e.what());
                return 2;
            }
        }
        // Reached only once the model's files are written. Three indices make a triangle, so 36
        // indices print as 12.
        std::printf("%-16s %6zu triangles %3zu joints %2zu clips\n", m.name.c_str(),
                    m.indices.size() / 3, m.joints.size(), m.clips.size());
    }
    return 0;
}
