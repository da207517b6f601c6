/*
 * Plays a checked scenario against a newly built HeadlessApp and turns the state it ends in into
 * one JSON document. run_scenario_file loads the scenario and hands it to run_scenario, which
 * opens the trace, builds the app, writes the preferences, loads the scene and then lets Run work
 * through the steps. Steps look their targets up in the live world when their turn comes, so an
 * object destroyed earlier is reported instead of used. An exit status travels back through the
 * calls, and the result is built and printed only when it is 0.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <fstream>
#include <ostream>

#include "app/HeadlessApp.h"
#include "platform/ads/AdNetworks.h"
#include "platform/device/Device.h"
#include "platform/device/ShutdownSignal.h"
#include "platform/nav/NavSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"

namespace sk {

namespace {

using OJson = nlohmann::ordered_json;

// Holds references only, so the scenario, the app and the error stream must outlive it. Call
// steps() first and then result(), once, because result() moves the records out.
class Run {
public:
    Run(const Scenario& s, HeadlessApp& app, std::ostream& err)
        : s_(s), app_(app), world_(app.world()), err_(err) {}

    // Runs every step; returns the exit status (0 when the result should be printed).
    int steps() {
        for (const ScenarioStep& st : s_.steps) {
            // A quit is no failure: the loop ends, the status stays 0 and the result is still
            // built.
            if (quit_) break;
            const int status = step(st);
            if (status != 0) return status;
        }
        return 0;
    }

    OJson result() {
        OJson out;
        // An index of 0 or more names a build scene. Otherwise, if the world is still in the
        // scenario's own scene file, the name is echoed as the scenario wrote it; a run that ended
        // in another scene shows that scene's file, or an empty string with no scene.
        if (world_.scene_index() >= 0)
            out["scene"] = world_.scene_index();
        else if (world_.scene() && s_.scene && world_.scene()->file == s_.scene->file)
            out["scene"] = s_.scene_as_written;
        else
            out["scene"] = world_.scene() ? world_.scene()->file : std::string();
        out["frame"] = world_.clock().frame_count();
        out["time"] = float_json(static_cast<float>(world_.clock().time()));
        out["time_scale"] = float_json(world_.clock().requested_time_scale());
        OJson prefs = OJson::object();
        for (const auto& [key, v] : prefs_of(world_).all())
            prefs[key] = OJson{{"type", to_string(v.type)}, {"value", pref_to_json(v)}};
        out["prefs"] = std::move(prefs);
        OJson statics = OJson::object();
        // Keyed "Type.name", the same spelling parse_path accepts for a static.
        for (const auto& [name, info] : world_.registry().types())
            for (const auto& st : info->statics) statics[name + "." + st.name] = st.read();
        out["statics"] = std::move(statics);
        out["counters"] = OJson{{"vibrations", device_of(world_).vibrations()},
                                {"pending_calls", world_.scheduler().live_calls()},
                                {"log_lines", world_.log().line_count()},
                                {"objects", world_.object_count()}};
        // The ad networks join once a scene has used them: runs without ads read as before.
        if (const AdNetworks* ads = world_.system<AdNetworks>(); ads && ads->used()) {
            out["counters"]["ads_shown"] = ads->counters().ads_shown();
            out["counters"]["rewards_paid"] = ads->counters().rewards_paid;
            out["counters"]["banners_on_screen"] = ads->banners_on_screen();
            out["ads"] = ads->state_json();
        }
        out["records"] = std::move(records_);
        // Read here, after the last step, so these show the final state, while the records hold
        // what was true at their step.
        out["get"] = read(s_.get);
        return out;
    }

private:
    // Returns the status it was given, so a caller can report and leave in one statement. With
    // pointer "/steps/3" and key "click" the line starts "file:/steps/3/click: ".
    [[nodiscard]] int fail(const ScenarioStep& st, const char* key, const std::string& reason,
                           int status) {
        err_ << s_.file << ":" << st.pointer << "/" << key << ": " << reason << "\n";
        return status;
    }

    // Entries are keyed by the path as written, so a path listed twice gives one entry.
    OJson read(const std::vector<StatePath>& paths) {
        OJson out = OJson::object();
        for (const auto& p : paths) out[p.text] = read_path(p, world_);
        return out;
    }

    // Returns 0 to go on with the next step; another status ends the run and becomes its exit
    // status.
    int step(const ScenarioStep& st) {
        switch (st.kind) {
            case ScenarioStep::Kind::Frames: {
                const HeadlessApp::Stop why = app_.run_frames(st.frames);
                if (why == HeadlessApp::Stop::None) return 0;
                if (why == HeadlessApp::Stop::Quit) {
                    quit_ = true;
                    err_ << s_.file << ":" << st.pointer << ": " << app_.stop_line(why)
                         << "; the remaining steps were not run\n";
                    return 0;
                }
                err_ << app_.stop_line(why) << "\n";
                return HeadlessApp::exit_code(why);
            }
            case ScenarioStep::Kind::Call:
                return call(st);
            case ScenarioStep::Kind::Click: {
                // Looked up by id at this moment, since an earlier step or frame may have removed
                // the object or its button.
                GameObject* obj = world_.find_by_id(st.id);
                Button* b = obj ? obj->get_component<Button>() : nullptr;
                if (!b) return fail(st, "click", "object '" + st.id + "' is gone", 1);
                b->click();
                return 0;
            }
            case ScenarioStep::Kind::Set: {
                WriteOutcome w;
                // Two kinds of failure come back from write_path: a value that does not load is
                // thrown and blamed on "value", while a target that no longer exists comes back in
                // w.gone and is blamed on "set".
                try {
                    w = write_path(st.path, st.value, world_);
                } catch (const LoadError& e) {
                    return fail(st, "value", "'" + st.path.text + "': " + e.what(), 1);
                }
                // A warning is printed but leaves the status alone; the write has been done.
                if (w.warning)
                    err_ << s_.file << ":" << st.pointer << "/set: warning: " << *w.warning << "\n";
                if (w.gone) return fail(st, "set", "'" + st.path.text + "': " + *w.gone, 1);
                return 0;
            }
            case ScenarioStep::Kind::Record:
                // A label used again replaces the earlier record.
                records_[st.label] = read(st.paths);
                return 0;
        }
        return 0;
    }

    // Finds the target component first, then binds the arguments, then runs the operation, so a
    // failed lookup or a bad argument leaves the world as it was before the call.
    int call(const ScenarioStep& st) {
        Component* target = nullptr;
        if (!st.id.empty()) {
            GameObject* obj = world_.find_by_id(st.id);
            if (!obj)
                return fail(st, "call", "'" + st.target_text + "': object '" + st.id + "' is gone",
                            1);
            for (const auto& c : obj->components()) {
                const Component& comp =
                    *c;  // typeid of a plain reference: no side effect to evaluate
                // The first component that matches is taken. The typeid test also matches a
                // component whose type_info() is not this very TypeInfo object; it compares the
                // exact dynamic type, so a derived class does not match through it.
                if (comp.type_info() == st.type || std::type_index(typeid(comp)) == st.type->type) {
                    target = c.get();
                    break;
                }
            }
            if (!target)
                return fail(st, "call",
                            "'" + st.target_text + "': object '" + st.id + "' has no " +
                                st.type->name + " now",
                            1);
        } else {
            // Without an id the first component of the type is used, the same choice path_root
            // makes for paths.
            const auto& all = world_.components_of_type(st.type->type);
            if (all.empty())
                return fail(st, "call",
                            "'" + st.target_text + "': no " + st.type->name + " in the scene now",
                            1);
            target = all.front();
        }
        std::function<void(Component&)> run;
        try {
            // References in the arguments are resolved against the live world, so an object that
            // is gone by now surfaces here as a LoadError.
            run = st.op->bind(st.args, WorldResolver(world_));
        } catch (const LoadError& e) {
            return fail(st, "args", st.target_text + ": " + e.what(), 1);
        }
        // Kept outside the try block so that an error thrown by the operation itself is not
        // reported as a bad argument.
        run(*target);
        return 0;
    }

    const Scenario& s_;
    HeadlessApp& app_;
    World& world_;
    std::ostream& err_;
    // Filled by Record steps and emptied by result().
    OJson records_ = OJson::object();
    bool quit_ = false;
};

// Compact below `expand` levels, with a space after ':' and ',' as people write JSON.
void write_json(std::string& out, const OJson& j, int expand, int indent) {
    const bool obj = j.is_object(), arr = j.is_array();
    // Scalars and empty containers go out on one line at any depth, so an empty object stays {}
    // and is not split over two lines.
    if ((!obj && !arr) || j.empty()) {
        out += j.dump();
        return;
    }
    out += obj ? '{' : '[';
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    bool first = true;
    // With expand 2 and indent 0, top-level keys stand on their own lines two spaces in and their
    // entries four spaces in; below that expand is 0 and a list reads [1, 2, 3].
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ',';
        if (expand > 0)
            out += "\n" + pad;
        else if (!first)
            out += ' ';
        first = false;
        // The key is dumped as a JSON string so that quotes and control characters in it are
        // escaped.
        if (obj) out += OJson(it.key()).dump() + ": ";
        write_json(out, *it, expand - 1, indent + 2);
    }
    if (expand > 0) out += "\n" + std::string(static_cast<std::size_t>(indent), ' ');
    out += obj ? '}' : ']';
}

// Whether `file` lies under `root`.
bool inside(const std::filesystem::path& root, const std::filesystem::path& file) {
    std::error_code ec;
    const auto r = std::filesystem::weakly_canonical(root, ec);
    const auto f = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    // Compares whole path components, so /data/assets2/x does not count as lying under
    // /data/assets as it would with a plain string prefix.
    const auto [end, unused] = std::mismatch(r.begin(), r.end(), f.begin(), f.end());
    return end == r.end();
}

}  // namespace

std::string format_result(const nlohmann::ordered_json& result) {
    std::string out;
    write_json(out, result, 2, 0);
    return out + "\n";
}

RunResult run_scenario(const Scenario& s, std::shared_ptr<const Registry> registry,
                       const RunOptions& options, std::ostream& err) {
    RunResult result;
    // Until the steps run, an early return means bad input, so 2 is set in advance.
    result.status = 2;
    // Declared before the app: the world may still log while it is torn down.
    std::ofstream trace;
    if (options.trace_file) {
        trace.open(*options.trace_file, std::ios::binary | std::ios::trunc);
        // Tested before the app is built, so an unwritable trace path ends the run before any
        // store is opened.
        if (!trace) {
            err << options.trace_file->string() << ": cannot be written\n";
            return result;
        }
    }
    std::unique_ptr<HeadlessApp> app;
    try {
        app = std::make_unique<HeadlessApp>(
            registry,
            HeadlessApp::Options{options.data_dir, s.seed, s.frame_time(), options.huge_pages});
    } catch (const PrefsError& e) {
        err << e.what() << "\n";
        // Nothing has been traced yet, so the empty file is removed. It is closed first because
        // some systems refuse to delete an open file; a failed removal is ignored, as the store's
        // error is the one that matters.
        if (options.trace_file) {
            trace.close();
            std::error_code ec;
            std::filesystem::remove(*options.trace_file, ec);
        }
        return result;
    }
    World& world = app->world();
    // The callback holds a reference to the local stream, so the stream has to live as long as the
    // world can log.
    if (options.trace_file)
        world.log().set_trace([&trace](std::uint64_t frame, std::string_view line) {
            trace << frame << ' ' << line << '\n';
        });
    // A scene outside the game's assets was only given to be read: its navigation cache goes to
    // the user's cache folder, not beside it.
    if (s.scene_index < 0)
        if (auto* nav = world.system<NavSystem>())
            nav->cache_beside_scene = inside(assets_root(), s.scene->file);
    // Before the scene's objects exist, so creation hooks see (and may overwrite) them.
    for (const auto& [key, value] : s.prefs) app->prefs().set(key, value);
    try {
        world.load_scene_now(s.scene, s.scene_index);
    } catch (const SceneError& e) {
        err << e.what() << "\n";
        // SIGINT / SIGTERM cut the load short (a navigation build): a stopped run, not bad input.
        if (shutdown_requested()) result.status = 1;
        return result;
    }
    Run run(s, *app, err);
    // Replaces the preset 2: from here on the status is that of the steps.
    result.status = run.steps();
    // A run that plays into a data folder says when the store did not take its last changes.
    if (result.status == 0 && options.data_dir && !app->prefs().commit()) {
        err << printable(app->prefs().file().string())
            << ": progress not saved (the last commit failed)\n";
        result.status = 1;
    }
    // Must happen before returning, while the app and its world still exist.
    if (result.status == 0) result.output = run.result();
    return result;
}

int run_scenario_file(const std::filesystem::path& file, std::shared_ptr<const Registry> registry,
                      const RunOptions& options, std::ostream& out, std::ostream& err) {
    Scenario s;
    try {
        s = load_scenario_file(file, *registry);
    } catch (const ScenarioError& e) {
        err << e.what() << "\n";
        return 2;
    }
    // The registry is moved only now, since loading the scenario above still needed it.
    const RunResult r = run_scenario(s, std::move(registry), options, err);
    if (r.status == 0) out << format_result(r.output);
    return r.status;
}

}  // namespace sk
