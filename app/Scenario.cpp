/*
 * Turns a JSON scenario into a checked Scenario, loading the scene it names but running no frame.
 * load_scenario() takes one Checker through the document: the frame rate, seed and prefs, then the
 * scene, which creates the resolver, and only then the steps and the final "get" list, whose ids
 * and paths are resolved against that scene. The first bad entry throws a ScenarioError that names
 * its place as a JSON pointer, so a mistake in a late step shows up before the run starts.
 */
#include "app/Scenario.h"

#include <cmath>
#include <initializer_list>

#include "platform/ui/Button.h"

namespace sk {

namespace fs = std::filesystem;

namespace {

// keys() skips such names, so "_note" may stand beside the real keys of a document or a step.
bool is_comment(const std::string& key) { return !key.empty() && (key[0] == '_' || key[0] == '$'); }

// Holds what the checks share. resolver_ is null until scene() has succeeded, so scene() must run
// before path(), paths(), step() or call().
class Checker {
public:
    Checker(std::string file, const Registry& registry)
        : file_(std::move(file)), registry_(registry) {}

    [[noreturn]] void fail(const std::string& pointer, const std::string& reason) const {
        // An empty pointer means the document itself and is shown as "/". A bad click in the third
        // step reads "FILE:/steps/2/click: reason".
        throw ScenarioError(file_ + ":" + (pointer.empty() ? "/" : pointer) + ": " + reason);
    }

    // Refuses names outside the list, so that a misspelt option is reported and not silently
    // ignored. j must be an object; both callers check that first.
    void keys(const Json& j, const std::string& ptr,
              std::initializer_list<const char*> allowed) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (is_comment(it.key())) continue;
            bool ok = false;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (!ok)
                fail(ptr + "/" + escape_json_pointer(it.key()), "unknown key '" + it.key() + "'");
        }
    }

    std::uint64_t count(const Json& j, const std::string& ptr, const char* what) const {
        // A whole number may be held as signed or unsigned, so a signed one is tested for being
        // negative before it is read as unsigned, where -1 would become a huge count. 5.0 is
        // refused, being a float.
        if (!j.is_number_integer() ||
            (j.is_number_integer() && !j.is_number_unsigned() && j.get<std::int64_t>() < 0))
            fail(ptr, std::string("expected a whole number of ") + what + " (0 or more), got " +
                          (j.is_number() ? j.dump() : json_kind(j)));
        const std::uint64_t n = j.get<std::uint64_t>();
        if (n > kMaxFrames)
            fail(ptr,
                 "too many " + std::string(what) + " (at most " + std::to_string(kMaxFrames) + ")");
        return n;
    }

    StatePath path(const Json& j, const std::string& ptr) const {
        if (!j.is_string()) fail(ptr, std::string("expected a path string, got ") + json_kind(j));
        // A LoadError knows nothing of the scenario, so it is caught here and thrown again with
        // the file, the pointer and the path text added.
        try {
            return parse_path(j.get<std::string>(), registry_, resolver_.get());
        } catch (const LoadError& e) {
            fail(ptr, "'" + j.get<std::string>() + "': " + e.what());
        }
    }

    std::vector<StatePath> paths(const Json& j, const std::string& ptr) const {
        if (!j.is_array())
            fail(ptr, std::string("expected an array of paths, got ") + json_kind(j));
        std::vector<StatePath> out;
        for (std::size_t i = 0; i < j.size(); ++i)
            out.push_back(path(j[i], ptr + "/" + std::to_string(i)));
        return out;
    }

    void scene(Scenario& s, const Json& j, const fs::path& base_dir) {
        const std::string ptr = "/scene";
        fs::path file;
        if (j.is_number_integer()) {
            // An unsigned value above INT32_MAX is clamped before it is read as signed; otherwise
            // 18446744073709551615 would turn into -1. The error message still prints the number
            // as written.
            const std::int64_t v = j.is_number_unsigned() && j.get<std::uint64_t>() > INT32_MAX
                                       ? INT32_MAX
                                       : j.get<std::int64_t>();
            // Tests the range before narrowing: cast straight to int, -4294967296 would become 0
            // and quietly load the menu.
            const auto idx = v >= INT32_MIN && v <= INT32_MAX
                                 ? std::optional<int>(static_cast<int>(v))
                                 : std::nullopt;
            auto p = idx ? scene_path_for_index(*idx) : std::nullopt;
            if (!p)
                fail(ptr, "no scene with build index " + j.dump() + " (0 menu, 1 game, 2 reload)");
            s.scene_index = *idx;
            file = *p;
        } else if (j.is_string() && !j.get<std::string>().empty()) {
            const fs::path given(j.get<std::string>());
            // A relative path starts at base_dir, which load_scenario_file() sets to the
            // scenario's own folder, so the working directory does not matter.
            file = given.is_absolute() ? given : base_dir / given;
            // -1 marks a scene given by file, not by build index.
            s.scene_index = -1;
            s.scene_file = file;
        } else {
            fail(ptr,
                 std::string("expected a build index or a scene file path, got ") + json_kind(j));
        }
        std::error_code ec;
        // The error_code form makes a filesystem error count as "no scene file" instead of
        // throwing an exception of another type.
        if (!fs::is_regular_file(file, ec)) fail(ptr, "no scene file " + file.string());
        s.scene_as_written = j;
        try {
            s.scene = loader_.load_file(file);
            loader_.check_services(*s.scene);
        } catch (const SceneError& e) {
            throw ScenarioError(e.what());  // the scene file's own line: file, pointer, reason
        }
        // Set last, once the scene has loaded and passed its service check.
        resolver_ = std::make_unique<SceneDescResolver>(*s.scene, loader_, registry_);
    }

    void prefs(Scenario& s, const Json& j) const {
        if (!j.is_object())
            fail("/prefs", std::string("expected an object of key: value, got ") + json_kind(j));
        // Keys are taken as written, without the key rules of `prefs set`, so a scenario can start
        // from values that command would refuse. Only the value has to convert.
        for (auto it = j.begin(); it != j.end(); ++it) {
            try {
                s.prefs.emplace_back(it.key(), pref_from_json(it.value()));
            } catch (const LoadError& e) {
                fail("/prefs/" + escape_json_pointer(it.key()), e.what());
            }
        }
    }

    // Checks one step. The action found decides which companion keys are allowed: "args" only with
    // call, "value" only with set, "get" only with record. labels collects the record labels of
    // earlier steps and grows with each new one.
    ScenarioStep step(const Json& j, const std::string& ptr, double fps,
                      std::vector<std::string>& labels) const {
        if (!j.is_object()) fail(ptr, std::string("a step is a JSON object, got ") + json_kind(j));
        static constexpr const char* kActions[] = {"frames", "seconds", "call",
                                                   "click",  "set",     "record"};
        const char* action = nullptr;
        // Goes through the whole list instead of stopping at the first match, so that a step with
        // two actions is refused. The pointer names whichever comes later in kActions, whatever
        // the order in the document.
        for (const char* a : kActions) {
            if (!j.contains(a)) continue;
            if (action)
                fail(ptr + "/" + a, std::string("a step does one thing: '") + action + "' and '" +
                                        a + "' together");
            action = a;
        }
        if (!action) fail(ptr, "a step needs one of frames, seconds, call, click, set, record");
        const std::string what(action);
        ScenarioStep st;
        st.pointer = ptr;
        if (what == "frames") {
            keys(j, ptr, {"frames"});
            st.kind = ScenarioStep::Kind::Frames;
            st.frames = count(j["frames"], ptr + "/frames", "frames");
        } else if (what == "seconds") {
            keys(j, ptr, {"seconds"});
            const Json& v = j["seconds"];
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0)
                fail(ptr + "/seconds",
                     std::string("expected a number of seconds (0 or more), got ") +
                         (v.is_number() ? v.dump() : json_kind(v)));
            // Seconds become frames at the scenario's rate, rounded to the nearest: at 60 fps 0.5
            // gives 30, 0.01 gives 1 and 0.004 gives 0. The limit is tested while n is still a
            // double, because casting a value too large for the integer, or an infinite product,
            // is undefined.
            const double n = std::round(v.get<double>() * fps);
            if (n > static_cast<double>(kMaxFrames)) fail(ptr + "/seconds", "too long a run");
            st.kind = ScenarioStep::Kind::Frames;
            st.frames = static_cast<std::uint64_t>(n);
        } else if (what == "call") {
            keys(j, ptr, {"call", "args"});
            call(st, j);
        } else if (what == "click") {
            keys(j, ptr, {"click"});
            st.kind = ScenarioStep::Kind::Click;
            const Json& v = j["click"];
            if (!v.is_string())
                fail(ptr + "/click",
                     std::string("expected the id of a button, got ") + json_kind(v));
            st.id = v.get<std::string>();
            // find() gives null when Button is not registered; each click step is then refused.
            const TypeInfo* button = registry_.find<Button>();
            try {
                if (!button || !resolver_->has_component(st.id, button->type))
                    fail(ptr + "/click", "object '" + st.id + "' has no Button");
            } catch (const LoadError& e) {
                fail(ptr + "/click", e.what());
            }
        } else if (what == "set") {
            keys(j, ptr, {"set", "value"});
            st.kind = ScenarioStep::Kind::Set;
            st.path = path(j["set"], ptr + "/set");
            // Tests for presence, not for null, so an explicit "value": null goes on to
            // check_write(), which judges whether it fits the path.
            if (!j.contains("value")) fail(ptr, "a set step needs a \"value\"");
            st.value = j["value"];
            try {
                check_write(st.path, st.value, resolver_.get());
            } catch (const LoadError& e) {
                fail(ptr + "/value", "'" + st.path.text + "': " + e.what());
            }
        } else {
            keys(j, ptr, {"record", "get"});
            st.kind = ScenarioStep::Kind::Record;
            const Json& v = j["record"];
            if (!v.is_string() || v.get<std::string>().empty())
                fail(ptr + "/record", std::string("expected a label, got ") + json_kind(v));
            st.label = v.get<std::string>();
            // Labels must be unique across the whole scenario, not just within a step.
            for (const auto& l : labels)
                if (l == st.label) fail(ptr + "/record", "label '" + st.label + "' is used twice");
            labels.push_back(st.label);
            if (!j.contains("get")) fail(ptr, "a record step needs a \"get\" list");
            st.paths = paths(j["get"], ptr + "/get");
        }
        return st;
    }

    // Resolves "Type.Op" or "id:Type.Op" to a type, an operation and arguments that bind. With an
    // id, that object must have a component of the type; without one, st.id stays empty and the
    // object check is skipped.
    void call(ScenarioStep& st, const Json& j) const {
        const std::string ptr = st.pointer + "/call";
        st.kind = ScenarioStep::Kind::Call;
        const Json& v = j["call"];
        if (!v.is_string())
            fail(ptr, std::string("expected \"Type.Op\" or \"id:Type.Op\", got ") + json_kind(v));
        st.target_text = v.get<std::string>();
        std::string rest = st.target_text;
        // Splits at the first colon, before the search for the dot, so an id may contain dots but
        // no colon. "door:Door.Open" gives the id "door" and leaves "Door.Open".
        if (const auto colon = rest.find(':'); colon != std::string::npos) {
            st.id = rest.substr(0, colon);
            rest = rest.substr(colon + 1);
            if (st.id.empty()) fail(ptr, "empty id before ':'");
        }
        const auto dot = rest.find('.');
        // Exactly one dot with text on both sides: ".Open", "Door." and "A.B.C" are all refused.
        if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size() ||
            rest.find('.', dot + 1) != std::string::npos)
            fail(ptr, "'" + st.target_text + "' is not \"Type.Op\" or \"id:Type.Op\"");
        const std::string type = rest.substr(0, dot), op = rest.substr(dot + 1);
        st.type = registry_.find(type);
        if (!st.type) fail(ptr, "unknown type '" + type + "'");
        if (!st.id.empty()) {
            try {
                if (!resolver_->has_component(st.id, st.type->type))
                    fail(ptr, "object '" + st.id + "' has no " + type);
            } catch (const LoadError& e) {
                fail(ptr, e.what());
            }
        }
        // Without "args" the step keeps its default value, which goes through the same array
        // check.
        if (j.contains("args")) st.args = j["args"];
        if (!st.args.is_array())
            fail(st.pointer + "/args", std::string("expected an array, got ") + json_kind(st.args));
        // The operation is chosen by name and argument count together, so one name may have
        // several forms.
        st.op = st.type->op(op, st.args.size());
        if (!st.op) {
            // Tells a wrong name from a wrong count. If the forms take 1 and 2 arguments and 3 are
            // given, the message says "takes 1 or 2 argument(s), not 3".
            if (!st.type->has_op_named(op)) fail(ptr, type + " has no operation '" + op + "'");
            std::string arities;
            for (const auto& o : st.type->ops)
                if (o.name == op)
                    arities += (arities.empty() ? "" : " or ") + std::to_string(o.params.size());
            fail(ptr, type + "." + op + " takes " + arities + " argument(s), not " +
                          std::to_string(st.args.size()));
        }
        // A trial binding whose result is dropped; it is there so that an argument that does not
        // convert fails at load time.
        try {
            (void)st.op->bind(st.args, *resolver_);
        } catch (const LoadError& e) {
            fail(st.pointer + "/args", type + "." + op + ": " + e.what());
        }
    }

    // Applies to each step by itself, not to their sum. At 60 fps it is about 193 days of game
    // time.
    static constexpr std::uint64_t kMaxFrames = 1'000'000'000;

private:
    std::string file_;
    const Registry& registry_;
    // Built from registry_, so it must stay declared after it: members are initialised in
    // declaration order.
    SceneLoader loader_{registry_};
    std::unique_ptr<SceneDescResolver> resolver_;
};

}  // namespace

bool looks_like_scenario(const Json& doc) {
    // A scene by itself is not enough: {"scene": 1} is false, while {"scene": 1, "get": []} is
    // true. load_scenario() is looser and requires none of these keys.
    return doc.is_object() &&
           (doc.contains("steps") || (doc.contains("scene") && doc.contains("get")));
}

Scenario load_scenario(const Json& doc, const std::string& file, const fs::path& base_dir,
                       const Registry& registry) {
    Checker c(file, registry);
    // Must precede keys(), which reads member names and so needs an object.
    if (!doc.is_object()) c.fail("", "a scenario must be a JSON object");
    c.keys(doc, "", {"scene", "fps", "seed", "prefs", "steps", "get"});
    Scenario s;
    s.file = file;
    if (doc.contains("fps")) {
        const Json& f = doc["fps"];
        // Written as !(x > 0) so that a NaN is refused too. Fractions such as 0.5 are accepted.
        if (!f.is_number() || !(f.get<double>() > 0.0) || f.get<double>() > 10000.0)
            c.fail("/fps", std::string("expected frames per second above 0 (at most 10000), got ") +
                               (f.is_number() ? f.dump() : json_kind(f)));
        s.fps = f.get<double>();
    }
    if (doc.contains("seed")) {
        const Json& v = doc["seed"];
        // Unlike count() this has no upper limit: the seed may use all 64 bits, and only negative
        // or fractional numbers are refused.
        if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0))
            c.fail("/seed", std::string("expected a whole number 0 or more, got ") + json_kind(v));
        s.seed = v.get<std::uint64_t>();
    }
    if (doc.contains("prefs")) c.prefs(s, doc["prefs"]);
    // Must come before the steps and "get", which need the resolver it creates. Without a "scene"
    // key the index is 0, the menu.
    c.scene(s, doc.contains("scene") ? doc["scene"] : Json(0), base_dir);
    if (doc.contains("steps")) {
        const Json& steps = doc["steps"];
        if (!steps.is_array())
            c.fail("/steps", std::string("expected an array of steps, got ") + json_kind(steps));
        std::vector<std::string> labels;
        for (std::size_t i = 0; i < steps.size(); ++i)
            s.steps.push_back(c.step(steps[i], "/steps/" + std::to_string(i), s.fps, labels));
    }
    if (doc.contains("get")) s.get = c.paths(doc["get"], "/get");
    return s;
}

Scenario load_scenario_file(const fs::path& file, const Registry& registry) {
    Json doc;
    try {
        doc = read_json_file(file);
    } catch (const SceneError& e) {
        // Rethrown so that a caller has one exception type to catch for an unreadable file and for
        // bad content.
        throw ScenarioError(e.what());
    }
    return load_scenario(doc, file.string(), file.parent_path(), registry);
}

}  // namespace sk
