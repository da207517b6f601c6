/*
 * Turns scene and template JSON into a running object tree in two stages. A parser first expands
 * includes and template instances into plain descriptions, then collects ids and test-loads field
 * values on throwaway components, so mistakes surface with file and place before a world is
 * touched. The loader caches the results together with stamps of the files they came from, and
 * reads again when a stamp differs. The builder then makes live objects from a description,
 * creating the whole tree before it loads fields, so references may point forwards. Awake calls
 * are a separate last step over the finished roots.
 */
#include "platform/core/Scene.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/InputLimits.h"
#include "platform/core/JsonInput.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <glm/gtc/quaternion.hpp>

namespace sk {

namespace fs = std::filesystem;

// --- asset location ----------------------------------------------------------------------------

namespace {
// Reads the link the Linux kernel keeps to the running program. Gives an empty path on failure,
// which makes the candidates in assets_root relative to the working directory.
fs::path exe_dir() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p.parent_path();
}
bool has_scenes(const fs::path& root) {
    std::error_code ec;
    // An empty root is refused first, since "" / "scenes" would test a folder in the working
    // directory. The error_code overload turns an unreadable path into false instead of an
    // exception.
    return !root.empty() && fs::is_directory(root / "scenes", ec);
}
}  // namespace

// The first match wins: a non-empty environment variable, then a folder beside the program, then
// the installed share folder, then the fallback. The variable and the fallback are returned
// without a look for a scenes folder, so a wrong path shows up later, when a file is opened.
fs::path assets_root() {
    if (const char* env = std::getenv("SKYKIN_ASSETS"); env && *env) return fs::path(env);
    const fs::path dir = exe_dir();
    for (const fs::path& candidate : {dir / "assets", dir / ".." / "share" / "skykin" / "assets"})
        if (has_scenes(candidate)) return candidate;
#ifdef SKYKIN_SOURCE_ASSETS
    return fs::path(SKYKIN_SOURCE_ASSETS);
#else
    return dir / "assets";
#endif
}

// The position in the list is the build index, so the order in build.json matters. A missing
// build.json gives an empty list, while a malformed one throws SceneError. The file is read again
// on each call.
std::vector<fs::path> scene_list() {
    const fs::path scenes = assets_root() / "scenes";
    const fs::path file = scenes / "build.json";
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    const Json doc = read_json_file(file);
    const auto bad = [&](const std::string& where, const std::string& why) {
        return SceneError(file.string() + (where.empty() ? "" : ":" + where) + ": " + why);
    };
    if (!doc.is_object() || !doc.contains("scenes"))
        throw bad("", "expected an object with a \"scenes\" list");
    const Json& list = doc["scenes"];
    if (!list.is_array()) throw bad("/scenes", "expected a list of scene file names");
    std::vector<fs::path> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& name = list[i];
        // A name in the scenes folder: the build list never reaches outside it.
        if (!name.is_string() || name.get<std::string>().empty() ||
            fs::path(name.get<std::string>()).has_parent_path())
            throw bad("/scenes/" + std::to_string(i),
                      "expected a scene file name in " + scenes.string());
        out.push_back(scenes / name.get<std::string>());
    }
    return out;
}

// An index outside the list, negative ones included, gives nullopt. Whether the scene file itself
// exists is not tested here.
std::optional<fs::path> scene_path_for_index(int build_index) {
    const std::vector<fs::path> list = scene_list();
    if (build_index < 0 || static_cast<std::size_t>(build_index) >= list.size())
        return std::nullopt;
    return list[static_cast<std::size_t>(build_index)];
}

// Escapes a key for use as one segment of a JSON pointer. Working character by character keeps the
// '~' it writes from being escaped a second time: "a/b~c" becomes "a~1b~0c".
std::string escape_json_pointer(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// A description holds component types and no instances, while the predicate needs a real component
// to look at. So each type is created once with default values, tested and dropped; it is attached
// to no object and its fields are not loaded.
bool desc_has_component_like(const ObjectDesc& d, bool (*is)(const Component*)) {
    for (const auto& c : d.components) {
        const std::unique_ptr<Component> scratch = c.type->create();
        if (is(scratch.get())) return true;
    }
    return false;
}

// Throws SceneError when the file cannot be opened. Callers that want the result cached must also
// call note_read, as this function records nothing.
Json read_json_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(file.string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return JsonInput::parse(ss.str(), file.string());
}

namespace {
// A length as the scene would write it (shortest float form), for error lines.
std::string show_metres(double v) {
    // The bound lies just under the largest float, so the cast cannot overflow. Larger values are
    // printed as doubles.
    return std::fabs(v) <= 3.4e38 ? float_json(static_cast<float>(v)).dump() : Json(v).dump();
}
const std::string kCoordinateLimit =
    std::to_string(static_cast<long long>(limits::kMaxCoordinate)) + " m";
}  // namespace

// --- reference look-up shared by checking and building -----------------------------------------

namespace {

std::string escape_pointer(const std::string& key) { return escape_json_pointer(key); }

// Drops the last segment: "a/b" gives "a", and "a" gives the empty scope, which is where the walk
// in look_up ends.
std::string parent_scope(const std::string& s) {
    const auto p = s.rfind('/');
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

// The refused characters have a meaning elsewhere: '/' joins ids into full ids, ':' splits a child
// path from "Type.field" in a "set" key, and '#' starts generated ids. The cast to unsigned char
// lets bytes from 0x80 up, as in UTF-8 text, pass where char is signed.
bool valid_id(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (c == '/' || c == ':' || c == '#' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// The name is joined to the templates folder to make a file name. With no '.' or '/' allowed it
// cannot lead out of that folder.
bool valid_template_name(const std::string& n) {
    if (n.empty() || n.size() > 64) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Looks `ref` up: inside the template instance of `scope` (and its enclosing ones), then by full
// id, then as a unique last segment. `find` answers for full ids; `bare` lists full ids by last
// segment. Returns the full id found, or throws LoadError.
template <class Find>
std::string look_up(std::string_view ref_sv, const std::string& scope, Find&& find,
                    const std::unordered_map<std::string, std::vector<std::string>>* bare) {
    const std::string ref(ref_sv);
    if (ref.empty()) throw LoadError("empty object id");
    // "." stands for the root of the instance the component belongs to. In a scene it fails for
    // components outside an instance, because their scope is empty and no scene object has an
    // empty full id.
    if (ref == ".") {
        if (find(scope)) return scope;
        throw LoadError("'.' names the template root, but there is none here");
    }
    // Walks from the innermost scope outwards, so the nearest object wins. With scope "A/B" and
    // ref "Door" it tries "A/B/Door", "A/Door" and then "Door".
    for (std::string s = scope;; s = parent_scope(s)) {
        std::string full = s.empty() ? ref : s + "/" + ref;
        if (find(full)) return full;
        if (s.empty()) break;
    }
    if (bare) {
        // Reached when no path matched. The reference must equal the last segment of exactly one
        // full id; with two or more, guessing could bind the wrong object, so the first two are
        // named in the error.
        auto it = bare->find(ref);
        if (it != bare->end()) {
            if (it->second.size() == 1) return it->second.front();
            throw LoadError("id '" + ref + "' is ambiguous (" + it->second[0] + ", " +
                            it->second[1] + "); use its full path");
        }
    }
    throw LoadError("no object with id '" + ref + "'");
}

}  // namespace

// --- parsing -----------------------------------------------------------------------------------

class DescParser {
public:
    // One parser serves one scene or template file together with the files it includes. Its
    // counters for objects, depth and generated ids therefore start at zero for each template
    // file.
    DescParser(SceneLoader& loader, std::string file) : loader_(loader), file_(std::move(file)) {}

    // Every place is written as file, colon, JSON pointer. The document root, whose pointer is
    // empty, is shown as "/".
    [[noreturn]] void fail(const std::string& pointer, const std::string& reason) const {
        throw SceneError(file_ + ":" + (pointer.empty() ? "/" : pointer) + ": " + reason);
    }

    // Refusing unknown keys turns a misspelt optional key into an error instead of a silently
    // ignored setting. The value must already be known to be an object.
    void check_keys(const Json& j, const std::string& ptr,
                    std::initializer_list<const char*> allowed) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (!k.empty() && (k[0] == '_' || k[0] == '$')) continue;  // comments
            bool ok = false;
            for (const char* a : allowed) ok = ok || k == a;
            if (!ok) fail(ptr + "/" + escape_pointer(k), "unknown key '" + k + "'");
        }
    }

    // Positions and scales are held to the engine's coordinate limit; angles only to the float
    // range.
    Vec3 vec3(const Json& j, const std::string& ptr, bool allow_scalar, bool bounded) const {
        Vec3 v;
        try {
            // A single number fills all three axes, so a scale of 2 means (2, 2, 2). Only the
            // scale key allows this form.
            if (allow_scalar && j.is_number())
                v = Vec3(json_float(j));
            else
                FieldTraits<Vec3>::load(j, v, RefResolver::none());
        } catch (const LoadError& e) {
            // LoadError knows what is wrong but not where, so the place is added here and the type
            // becomes SceneError.
            fail(ptr, e.what());
        }
        if (bounded)
            for (int a = 0; a < 3; ++a)
                if (!(std::fabs(static_cast<double>(v[a])) <= limits::kMaxCoordinate))
                    fail(ptr, show_metres(v[a]) + " is beyond the " + kCoordinateLimit +
                                  " the engine handles");
        return v;
    }

    std::string str(const Json& j, const std::string& ptr) const {
        if (!j.is_string()) fail(ptr, std::string("expected a string, got ") + json_kind(j));
        return j.get<std::string>();
    }

    // Writes just the keys that are present. For an instance, what the template set therefore
    // stays unless the entry overrides it, and an override replaces the whole vector instead of
    // adding to it. It must run after the id has supplied the default name, so that an explicit
    // "name" wins.
    void transform_keys(const Json& j, const std::string& ptr, ObjectDesc& d) const {
        if (j.contains("name")) d.name = str(j["name"], ptr + "/name");
        if (j.contains("tag")) d.tag = str(j["tag"], ptr + "/tag");
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(ptr + "/active", "expected a bool");
            d.active = j["active"].get<bool>();
        }
        if (j.contains("position"))
            d.position = vec3(j["position"], ptr + "/position", false, true);
        if (j.contains("rotation"))
            d.rotation_deg = vec3(j["rotation"], ptr + "/rotation", false, false);
        if (j.contains("scale")) d.scale = vec3(j["scale"], ptr + "/scale", true, true);
    }

    // Checks the type and the field names, but keeps the values as raw JSON. They cannot be loaded
    // yet, because a value may refer to an object further down the file; check_fields and the
    // builder load them later.
    ComponentDesc component(const Json& j, const std::string& ptr) const {
        if (!j.is_object()) fail(ptr, "a component must be a JSON object");
        if (!j.contains("type")) fail(ptr, "component without a 'type'");
        const std::string type = str(j["type"], ptr + "/type");
        ComponentDesc c;
        c.type = loader_.registry().find(type);
        if (!c.type) fail(ptr + "/type", "unknown component type '" + type + "'");
        c.location = file_ + ":" + ptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            // "type" and "enabled" are handled by the parser itself and do not reach the
            // component's fields.
            if (k == "type" || (!k.empty() && (k[0] == '_' || k[0] == '$'))) continue;
            if (k == "enabled") {
                if (!it->is_boolean()) fail(ptr + "/enabled", "expected a bool");
                c.enabled = it->get<bool>();
                continue;
            }
            if (!c.type->field(k))
                fail(ptr + "/" + escape_pointer(k), "unknown field '" + k + "' of " + type);
            c.fields[k] = *it;
            // The place is kept per field because a "set" entry may later replace one value from
            // another file, and the error should then point there.
            c.field_locations[k] = file_ + ":" + ptr + "/" + escape_pointer(k);
        }
        return c;
    }

    // Components of an instance remember which scene entry made them, for error lines.
    static void mark_via(ObjectDesc& d, const std::string& where) {
        // An entry already marked is left alone. In a template that instances another one, the
        // inner components keep the place of the inner instance, and the outer call marks just the
        // rest.
        for (auto& c : d.components)
            if (c.via.empty()) c.via = where;
        for (auto& ch : d.children) mark_via(ch, where);
    }

    // Makes a parsed template's ids and scopes relative to its root.
    static void relativize(ObjectDesc& d, const std::string root) {  // by value: d.full_id changes
        // Cuts the root's id off the front. With root "Ship", "Ship" becomes empty and "Ship/Gun"
        // becomes "Gun", while "Shipyard" is left alone because the slash is part of the
        // comparison.
        auto strip = [&](std::string& s) {
            if (s == root)
                s.clear();
            else if (!root.empty() && s.rfind(root + "/", 0) == 0)
                s = s.substr(root.size() + 1);
        };
        strip(d.full_id);
        for (auto& c : d.components) strip(c.scope);
        for (auto& ch : d.children) relativize(ch, root);
    }

    // Re-roots a template copy under the instance id `prefix`.
    static void rebase(ObjectDesc& d, const std::string& prefix) {
        // Reverses relativize with a new root: under "Ship2" the empty root id becomes "Ship2" and
        // "Gun" becomes "Ship2/Gun".
        d.full_id =
            d.full_id.empty() ? prefix : (prefix.empty() ? d.full_id : prefix + "/" + d.full_id);
        // A component written directly in the template has an empty scope and now gets the
        // instance's id, so its references look inside this copy first. One from a nested instance
        // keeps its inner part: "Turret" becomes "Ship2/Turret".
        for (auto& c : d.components)
            c.scope =
                c.scope.empty() ? prefix : (prefix.empty() ? c.scope : prefix + "/" + c.scope);
        for (auto& ch : d.children) rebase(ch, prefix);
    }

    // Follows a path such as "Gun/Barrel" one id at a time. Each level must be named: an object
    // without an id is not skipped, although it adds no segment to full ids. Returns null when a
    // segment has no match. The pointer leads into root's own vectors, so it holds until those
    // change.
    static ObjectDesc* descendant(ObjectDesc& root, const std::string& rel) {
        ObjectDesc* cur = &root;
        std::size_t start = 0;
        while (start <= rel.size()) {
            const auto end = rel.find('/', start);
            const std::string seg =
                rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
            ObjectDesc* next = nullptr;
            for (auto& ch : cur->children)
                if (ch.id == seg) next = &ch;
            if (!next) return nullptr;
            cur = next;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return cur;
    }

    TemplateRef find_template(const std::string& name, const std::string& ptr) {
        // Templates of this scene come before files of the same name. They are entered one by one
        // as they are parsed, so a scene template can instance just those listed above it; a later
        // name is sought as a file.
        if (auto it = local_templates_.find(name); it != local_templates_.end()) return it->second;
        if (!valid_template_name(name)) fail(ptr, "bad template name '" + name + "'");
        try {
            return loader_.template_file(name);
        } catch (const SceneError& e) {
            // A long chain of templates would repeat every link's place: the first and the
            // last few say where it starts and why it stops.
            std::string inner = e.what();
            // A message above 1200 characters is cut to 400 from the start and 600 from the end,
            // about 1000 in all.
            if (inner.size() > 1200)
                inner = inner.substr(0, 400) + " ... " + inner.substr(inner.size() - 600);
            fail(ptr, std::string("template '") + name + "': " + inner);
        }
    }

    // Expands a template entry into an ordinary description: copy the template, give it an id,
    // move its ids and scopes under that id, then apply the entry's own keys and "set" values.
    // Later stages see no difference from an object written out by hand.
    ObjectDesc instance(const Json& j, const std::string& ptr, const std::string& parent_full) {
        check_keys(
            j, ptr,
            {"template", "id", "name", "tag", "active", "position", "rotation", "scale", "set"});
        const std::string tname = str(j["template"], ptr + "/template");
        const TemplateRef t = find_template(tname, ptr + "/template");
        // Counted before the copy: a few small templates that instance each other ten times
        // over would otherwise expand to more objects than memory holds.
        grow(ptr + "/template", t.desc->tree_objects);
        // The template was parsed by its own count from depth zero, so its height has to be added
        // to the depth of the entry that places it.
        if (depth_ + t.desc->tree_depth > limits::kMaxDepth)
            fail(ptr + "/template", "template '" + tname + "' nests objects deeper than " +
                                        std::to_string(limits::kMaxDepth) + " levels here");
        // A full copy, because the template is shared by its other instances and by the cache. The
        // overrides below change this copy alone.
        ObjectDesc d = *t.desc;
        // The root now reports the place of the entry. Its children and components keep their
        // places in the template.
        d.pointer = ptr;
        d.file = file_;
        if (j.contains("id")) {
            d.id = str(j["id"], ptr + "/id");
            if (!valid_id(d.id)) fail(ptr + "/id", "bad id '" + d.id + "' (no '/', ':' or '#')");
            // The id replaces the name that came from the template. An instance without an id
            // keeps the template's name.
            if (!j.contains("name")) d.name = d.id;
        } else {
            // Numbers the instance "#1", "#2" and so on. Without this, two unnamed instances under
            // one parent would give their children equal full ids. valid_id refuses '#', so a
            // written id cannot clash.
            d.id = "#" + std::to_string(++anonymous_);  // internal, not addressable
        }
        const std::string full = parent_full.empty() ? d.id : parent_full + "/" + d.id;
        // rebase turns an empty full id into the prefix, so the root must start out empty to
        // become exactly `full`.
        d.full_id.clear();
        rebase(d, full);
        mark_via(d, file_ + ":" + ptr);
        transform_keys(j, ptr, d);
        if (j.contains("set")) {
            const Json& set = j["set"];
            if (!set.is_object()) fail(ptr + "/set", "expected an object of \"Type.field\": value");
            for (auto it = set.begin(); it != set.end(); ++it) {
                const std::string& key = it.key();
                const std::string kptr = ptr + "/set/" + escape_pointer(key);
                std::string path, tf = key;
                // With the key "Gun/Barrel:Light.range", path is "Gun/Barrel" and tf is
                // "Light.range". The dot is searched after the colon has been dealt with, so ids
                // in the path may contain dots. A key without a colon means the root of the
                // instance.
                if (auto colon = key.find(':'); colon != std::string::npos) {
                    path = key.substr(0, colon);
                    tf = key.substr(colon + 1);
                }
                const auto dot = tf.find('.');
                if (dot == std::string::npos)
                    fail(kptr, "expected \"Type.field\" or \"child/path:Type.field\"");
                const std::string type = tf.substr(0, dot), field = tf.substr(dot + 1);
                ObjectDesc* target = path.empty() ? &d : descendant(d, path);
                if (!target) fail(kptr, "template '" + tname + "' has no child '" + path + "'");
                ComponentDesc* comp = nullptr;
                // When the object has several components of this type, the last one takes the
                // value.
                for (auto& c : target->components)
                    if (c.type->name == type) comp = &c;
                if (!comp) fail(kptr, "no " + type + " on that object of template '" + tname + "'");
                if (!comp->type->field(field))
                    fail(kptr, "unknown field '" + field + "' of " + type);
                // Replaces the template's value, or adds one it did not give. The component's
                // scope is unchanged, so a reference written here is looked up inside the instance
                // first, not from the place of this entry.
                comp->fields[field] = *it;
                comp->field_locations[field] = file_ + ":" + kptr;
            }
        }
        return d;
    }

    // Counts `n` more objects towards the file's total, which may not pass the limit.
    void grow(const std::string& ptr, std::size_t n) {
        // Written as a subtraction so that a huge n cannot overflow a sum. objects_ is raised only
        // after this test, so it stays within the limit and the difference does not go below zero.
        if (n > limits::kMaxObjects - objects_)
            fail(ptr, "more than " + std::to_string(limits::kMaxObjects) +
                          " objects once templates are expanded");
        objects_ += n;
    }

    // Parses one entry and, through entries, everything below it. The depth test comes first and
    // so bounds the recursion for plain objects and instances alike.
    ObjectDesc object(const Json& j, const std::string& ptr, const std::string& parent_full) {
        if (!j.is_object()) fail(ptr, "an object must be a JSON object");
        if (depth_ >= limits::kMaxDepth)
            fail(ptr,
                 "objects nested deeper than " + std::to_string(limits::kMaxDepth) + " levels");
        // Must come before the count below, since instance counts the template's whole tree, root
        // included. It also means that "components" and "children" are refused as unknown keys
        // beside "template".
        if (j.contains("template")) return instance(j, ptr, parent_full);
        grow(ptr, 1);
        check_keys(j, ptr,
                   {"id", "name", "tag", "active", "position", "rotation", "scale", "components",
                    "children"});
        ObjectDesc d;
        d.pointer = ptr;
        d.file = file_;
        if (j.contains("id")) {
            d.id = str(j["id"], ptr + "/id");
            if (!valid_id(d.id)) fail(ptr + "/id", "bad id '" + d.id + "' (no '/', ':' or '#')");
            d.name = d.id;
        }
        // An object without an id takes over its parent's full id and adds no segment. A "Lamp"
        // inside an unnamed group under "Base" is "Base/Lamp", so a second "Lamp" in another
        // unnamed group there is a duplicate.
        d.full_id =
            d.id.empty() ? parent_full : (parent_full.empty() ? d.id : parent_full + "/" + d.id);
        transform_keys(j, ptr, d);
        if (j.contains("components")) {
            const Json& cs = j["components"];
            if (!cs.is_array()) fail(ptr + "/components", "expected an array");
            for (std::size_t i = 0; i < cs.size(); ++i)
                d.components.push_back(component(cs[i], ptr + "/components/" + std::to_string(i)));
        }
        if (j.contains("children")) {
            const Json& ch = j["children"];
            if (!ch.is_array()) fail(ptr + "/children", "expected an array");
            ++depth_;
            entries(ch, ptr + "/children", d.full_id, d.children);
            --depth_;
            // Totals for the whole tree are gathered on the way up. instance can then test a
            // template against the limits before copying it, without walking it.
            for (const auto& c : d.children) {
                d.tree_objects += c.tree_objects;
                d.tree_depth = std::max(d.tree_depth, c.tree_depth + 1);
            }
        }
        return d;
    }

    // The objects of an "objects" or "children" array, an include entry replaced by the objects
    // of its file, in place.
    void entries(const Json& arr, const std::string& ptr, const std::string& parent_full,
                 std::vector<ObjectDesc>& out) {
        // The index in an error counts the entries as written. Objects pulled in by an earlier
        // include do not shift it, although they do shift positions in `out`.
        for (std::size_t i = 0; i < arr.size(); ++i) {
            const std::string iptr = ptr + "/" + std::to_string(i);
            if (arr[i].is_object() && arr[i].contains("include"))
                include(arr[i], iptr, parent_full, out);
            else
                out.push_back(object(arr[i], iptr, parent_full));
        }
    }

    // {"include": "path.json"}: the path is relative to the including file's folder; the file
    // holds {"objects": [...]}, which may include further files.
    void include(const Json& j, const std::string& ptr, const std::string& parent_full,
                 std::vector<ObjectDesc>& out) {
        // No other key is accepted beside "include", so the entry cannot move or rename what the
        // file brings in.
        check_keys(j, ptr, {"include"});
        const std::string name = str(j["include"], ptr + "/include");
        if (name.empty()) fail(ptr + "/include", "empty include path");
        if (fs::path(name).is_absolute())
            fail(ptr + "/include",
                 "include path '" + name + "' must be relative to this file's folder");
        const fs::path file = (fs::path(file_).parent_path() / name).lexically_normal();
        std::error_code ec;
        // Resolves links and ".." so that one file reached by two spellings compares equal. If
        // that fails, the plain path serves as identity.
        const fs::path key = fs::weakly_canonical(file, ec);
        const std::string id = ec ? file.string() : key.string();
        const std::string self = fs::weakly_canonical(fs::path(file_), ec).string();
        // The file the parser was started with is not in includes_, so a direct inclusion of
        // itself is caught by comparing with the current file. The list holds just the files still
        // open: the same file may be included twice side by side, for instance under two different
        // parents.
        if (id == self || std::find(includes_.begin(), includes_.end(), id) != includes_.end()) {
            std::string chain;
            for (const auto& f : includes_) chain += f + " -> ";
            fail(ptr + "/include",
                 "include cycle: '" + name + "' is already being read (" + chain + id + ")");
        }
        if (includes_.size() >= static_cast<std::size_t>(SceneLoader::kMaxIncludeDepth))
            fail(ptr + "/include", "includes nested deeper than " +
                                       std::to_string(SceneLoader::kMaxIncludeDepth) + " files");
        if (!fs::is_regular_file(file, ec))
            fail(ptr + "/include", "no such file '" + file.string() + "'");
        const Json doc = read_json_file(file);
        // Makes the included file part of what the cached scene or template depends on, so editing
        // it causes a fresh read.
        loader_.note_read(file);
        const std::string outer = file_;
        // From here on, error places and nested include paths refer to the included file. Both
        // this and includes_ are put back on either way out, since the parser goes on with the
        // outer file.
        file_ = file.string();
        includes_.push_back(id);
        try {
            if (!doc.is_object())
                fail("", "an included file must be a JSON object with \"objects\"");
            check_keys(doc, "", {"objects"});
            if (!doc.contains("objects") || !doc["objects"].is_array())
                fail("/objects", "an included file needs an \"objects\" array");
            // The parent's id, the depth, the object count and the numbering of unnamed instances
            // all carry over, as if the objects stood in the outer file.
            entries(doc["objects"], "/objects", parent_full, out);
        } catch (...) {
            includes_.pop_back();
            file_ = outer;
            throw;
        }
        includes_.pop_back();
        file_ = outer;
    }

    // Ids of a tree: full id -> desc; a second use of a full id is an error.
    void collect_ids(const ObjectDesc& d, std::unordered_map<std::string, const ObjectDesc*>& ids,
                     std::unordered_map<std::string, std::vector<std::string>>& bare,
                     bool /*top*/) const {
        // An object without an id shares its parent's full id, so entering it would look like a
        // duplicate. Its children are still visited.
        if (!d.id.empty()) {
            // Stores a pointer into the tree. The tree must be finished before this runs and must
            // not be moved or resized while the map is in use.
            auto [it, inserted] = ids.emplace(d.full_id, &d);
            if (!inserted)
                throw SceneError(
                    d.location() + ": duplicate id '" + d.full_id + "' (first at " +
                    (it->second->file == d.file ? it->second->pointer : it->second->location()) +
                    ")");
            // Generated ids cannot be reached by a short name, but objects below them can:
            // "#1/Gun" is entered under "Gun".
            if (d.id[0] != '#') bare[d.id].push_back(d.full_id);
        }
        for (const auto& ch : d.children) collect_ids(ch, ids, bare, false);
    }

    // Checks every field value of a tree against the registry and the ids it can reach.
    // `at` is where the tree's parent puts it; every shape in it is held to the coordinate limit
    // there, and grows `shapes` (when given) to hold it.
    struct Pose {
        // The default is the identity, used for scene roots and for a template checked on its own.
        // The quaternion takes w first.
        glm::dvec3 position{0.0};
        glm::dquat rotation{1.0, 0.0, 0.0, 0.0};
        glm::dvec3 scale{1.0};
    };
    struct Box {
        // Until this is set, lo and hi hold no real point and must not be read.
        bool any = false;
        glm::dvec3 lo{0.0}, hi{0.0};
    };
    // Defined further down, because it needs the complete CheckResolver.
    void check_fields(const ObjectDesc& d, const RefResolver& r, const Pose& at, Box* shapes) const;

    SceneLoader& loader_;
    // The file being read at the moment; include swaps it for the time of the included file.
    std::string file_;
    std::map<std::string, TemplateRef, std::less<>> local_templates_;
    int anonymous_ = 0;
    // Number of "children" arrays open around the current entry, 0 at the top. An include does not
    // raise it.
    int depth_ = 0;
    std::size_t objects_ = 0;
    // Files being included, outermost first.
    std::vector<std::string> includes_;
};

namespace {

// Check-only resolver: answers from descriptions, returns no live objects.
class CheckResolver final : public RefResolver {
public:
    // The maps are held by reference or pointer and must outlive the resolver. A scene is checked
    // with its own ids alone; a template gets its own ids first and the scene's as the outer set.
    CheckResolver(const std::unordered_map<std::string, const ObjectDesc*>& ids,
                  const std::unordered_map<std::string, std::vector<std::string>>* bare,
                  const std::unordered_map<std::string, const ObjectDesc*>* outer_ids,
                  const std::unordered_map<std::string, std::vector<std::string>>* outer_bare,
                  std::function<TemplateRef(std::string_view)> templ)
        : ids_(ids),
          bare_(bare),
          outer_ids_(outer_ids),
          outer_bare_(outer_bare),
          templ_(std::move(templ)) {}

    // Set by check_fields before it loads the fields of a component.
    std::string scope;

    // Finds the description a reference names or throws LoadError. When there is an outer set, any
    // failure in the inner one, an ambiguous short name included, moves on to the outer set, and
    // the message then comes from there.
    const ObjectDesc* desc(std::string_view ref) const {
        try {
            const std::string full = look_up(
                ref, scope, [&](const std::string& f) { return ids_.count(f) > 0; }, bare_);
            return ids_.at(full);
        } catch (const LoadError&) {
            if (!outer_ids_) throw;
        }
        // The scope is empty because a template on its own has no place in the scene's hierarchy.
        const std::string full = look_up(
            ref, "", [&](const std::string& f) { return outer_ids_->count(f) > 0; }, outer_bare_);
        return outer_ids_->at(full);
    }
    GameObject* object(std::string_view ref) const override {
        (void)desc(ref);
        // There is no live object at this stage. A reference that exists yields null, and one that
        // does not has already thrown in desc.
        return nullptr;
    }
    bool has_component(std::string_view ref, std::type_index type) const override {
        const ObjectDesc* d = desc(ref);
        for (const auto& c : d->components)
            if (c.type->type == type) return true;
        return false;
    }
    bool has_component_like(std::string_view ref, bool (*is)(const Component*)) const override {
        return desc_has_component_like(*desc(ref), is);
    }
    TemplateRef templ(std::string_view name) const override { return templ_(name); }
    const Registry* registry() const override { return registry_; }
    // Filled in after construction by load_json; null until then.
    const Registry* registry_ = nullptr;

private:
    const std::unordered_map<std::string, const ObjectDesc*>& ids_;
    const std::unordered_map<std::string, std::vector<std::string>>* bare_;
    const std::unordered_map<std::string, const ObjectDesc*>* outer_ids_;
    const std::unordered_map<std::string, std::vector<std::string>>* outer_bare_;
    std::function<TemplateRef(std::string_view)> templ_;
};

}  // namespace

namespace {
// Adds where the instance stands, but only when that is a different file from the one the
// component was written in. With the component in "a.json" and the instance in "b.json" both
// places are shown; within one file the component's own place is enough.
std::string instanced(const ComponentDesc& c) {
    return c.via.empty() || c.location.rfind(c.via.substr(0, c.via.find(':')) + ":", 0) == 0
               ? std::string()
               : " (instanced at " + c.via + ")";
}
}  // namespace

void DescParser::check_fields(const ObjectDesc& d, const RefResolver& r_base, const Pose& parent,
                              Box* shapes) const {
    // The resolver passed in must be a CheckResolver. Its scope is changed as the walk moves from
    // component to component, so one resolver cannot serve two walks at the same time.
    auto& r = const_cast<CheckResolver&>(static_cast<const CheckResolver&>(r_base));
    // The same composition as Transform's, in double so that nothing overflows on the way.
    Pose at;
    // With a parent at x = 10 and scale 2 and no rotation, a child at x = 1 ends up at 10 + 2 * 1
    // = 12.
    at.position = parent.position + parent.rotation * (parent.scale * glm::dvec3(d.position));
    at.rotation = parent.rotation * glm::dquat(quat_from_euler_deg(d.rotation_deg));
    at.scale = parent.scale * glm::dvec3(d.scale);
    std::vector<std::unique_ptr<Component>> siblings;
    for (const auto& c : d.components) {
        if (c.type->needs.empty()) continue;
        // Created once per object, and just for objects where some component has needs. The
        // predicates work on instances, so default ones stand for the components of this object.
        if (siblings.empty())
            for (const auto& s : d.components) siblings.push_back(s.type->create());
        for (const auto& need : c.type->needs) {
            bool found = false;
            for (const auto& s : siblings) found = found || need.is(s.get());
            if (!found)
                throw SceneError(c.location + ": " + c.type->name + " needs a " + need.name +
                                 " on the same object" + instanced(c));
        }
    }
    for (const auto& c : d.components) {
        // Loading into a throwaway component runs the same conversion as the real build, so a bad
        // value or reference is found now. The filled component is then used below to ask for its
        // bounds.
        std::unique_ptr<Component> scratch = c.type->create();
        r.scope = c.scope;
        for (const auto& [name, value] : c.fields) {
            try {
                // The field look-up cannot come back null: component and instance refuse field
                // names the type does not have.
                c.type->field(name)->load(*scratch, value, r);
            } catch (const LoadError& e) {
                throw SceneError(c.field_locations.at(name) + ": field '" + name + "' of " +
                                 c.type->name + ": " + e.what() + instanced(c));
            }
        }
        // An explicit null counts as not given.
        const auto missing = [&](const std::string& name) {
            return !c.fields.count(name) || c.fields.at(name).is_null();
        };
        for (const auto& f : c.type->fields)
            if (f.required && missing(f.name) && (f.instead.empty() || missing(f.instead)))
                throw SceneError(c.location + ": " + c.type->name + " needs its field '" + f.name +
                                 "'" + (f.instead.empty() ? "" : " or '" + f.instead + "'") +
                                 instanced(c));
        Vec3 lo, hi;
        // Bounds are in the object's own space, and a component may report that it has none.
        if (c.type->local_bounds && c.type->local_bounds(*scratch, lo, hi)) {
            // The three bits of k pick low or high per axis: k = 5 is binary 101 and gives hi.x,
            // lo.y, hi.z. All eight corners are needed, since after a rotation any of them can be
            // the outermost.
            for (int k = 0; k < 8; ++k) {
                const glm::dvec3 corner(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y,
                                        k & 4 ? hi.z : lo.z);
                const glm::dvec3 w = at.position + at.rotation * (at.scale * corner);
                // Written as "not within" so that a NaN coordinate fails as well.
                for (int a = 0; a < 3; ++a)
                    if (!(std::fabs(w[a]) <= limits::kMaxCoordinate))
                        throw SceneError(c.location + ": " + c.type->name + " reaches " + "xyz"[a] +
                                         " = " + show_metres(w[a]) + " m, beyond the " +
                                         kCoordinateLimit + " from the origin the engine handles" +
                                         instanced(c));
                // Null for templates, whose final place is not known, so they do not widen the
                // scene's box.
                if (shapes) {
                    shapes->lo = shapes->any ? glm::min(shapes->lo, w) : w;
                    shapes->hi = shapes->any ? glm::max(shapes->hi, w) : w;
                    shapes->any = true;
                }
            }
        }
    }
    for (const auto& ch : d.children) check_fields(ch, r_base, at, shapes);
}

namespace {
// Gives nothing if either the time or the size cannot be read.
std::optional<SceneLoader::FileStamp> stamp_of(const fs::path& file) {
    std::error_code ec;
    SceneLoader::FileStamp s;
    s.path = file.string();
    s.written = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    s.size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    return s;
}

// Pops the innermost list of files read when a load ends, however it ends.
struct ReadingScope {
    std::vector<std::vector<SceneLoader::FileStamp>>& stack;
    // Opens a fresh list for one load. Loads nest, as a scene reads templates while it is being
    // read itself, so each needs its own list.
    explicit ReadingScope(std::vector<std::vector<SceneLoader::FileStamp>>& s) : stack(s) {
        stack.emplace_back();
    }
    ~ReadingScope() { stack.pop_back(); }
    // Empties the list, so it belongs at the end of a load, after the last note_read.
    std::vector<SceneLoader::FileStamp> take() { return std::move(stack.back()); }
};
}  // namespace

// Adds a file to the innermost load in progress. A file without a stamp is entered with a size of
// -1, which unchanged cannot match.
void SceneLoader::note_read(const fs::path& file) {
    // With no list open there is no cache entry to fill, as when load_json is called directly.
    if (reading_.empty()) return;
    // A file that cannot be stamped is read again every time.
    if (auto s = stamp_of(file))
        reading_.back().push_back(std::move(*s));
    else
        reading_.back().push_back(FileStamp{file.string(), {}, static_cast<std::uintmax_t>(-1)});
}

// Hands the files of a finished or cached template on to the load that uses it, so the scene
// depends on them too.
void SceneLoader::note_read(const std::vector<FileStamp>& files) {
    if (!reading_.empty())
        reading_.back().insert(reading_.back().end(), files.begin(), files.end());
}

// Compares time and size, not contents. An edit that leaves both as they were goes unnoticed.
bool SceneLoader::unchanged(const std::vector<FileStamp>& files) {
    for (const FileStamp& f : files) {
        const auto now = stamp_of(f.path);
        if (!now || now->written != f.written || now->size != f.size) return false;
    }
    return true;
}

std::shared_ptr<SceneDesc> SceneLoader::load_file(const fs::path& file) {
    // Stale templates go first, because the scene may be parsed again below and would otherwise be
    // built from old ones. A template's list includes the files of the templates it instances, so
    // a change in an inner one drops the outer ones as well.
    for (auto it = template_cache_.begin(); it != template_cache_.end();)
        it = unchanged(it->second.files) ? std::next(it) : template_cache_.erase(it);
    // Callers share one description as long as its files are unchanged, so it must be treated as
    // read-only.
    if (auto it = scene_cache_.find(file.string());
        it != scene_cache_.end() && unchanged(it->second.files))
        return it->second.desc;
    // Has to be open before the parsing starts, so that includes and templates met on the way land
    // in this list.
    ReadingScope reading(reading_);
    const Json doc = read_json_file(file);
    note_read(file);
    if (!templates_dir_) {
        // Templates live beside the game's scenes unless set otherwise.
        templates_dir_ = assets_root() / "scenes" / "templates";
    }
    auto desc = load_json(doc, file.string());
    // Reached only when parsing and checking succeeded; a load that throws leaves no new entry
    // behind.
    scene_cache_[file.string()] = CachedScene{reading.take(), desc};
    return desc;
}

// The order matters: scene templates first, since objects are copied from them; then all objects;
// then the ids, which point into the finished tree; and the field checks last, because they look
// ids up.
std::shared_ptr<SceneDesc> SceneLoader::load_json(const Json& doc, const std::string& file) {
    DescParser p(*this, file);
    if (!doc.is_object()) p.fail("", "a scene must be a JSON object with \"objects\"");
    p.check_keys(doc, "", {"objects", "templates", "settings", "name"});
    auto scene = std::make_shared<SceneDesc>();
    scene->file = file;
    if (doc.contains("settings")) {
        if (!doc["settings"].is_object()) p.fail("/settings", "expected an object");
        // The step must be above 0 and small enough to fit a float.
        scene->settings = doc["settings"];
        // The world's own setting; the engine services check theirs (Registry::scene_checks).
        if (const auto it = scene->settings.find("fixed_step"); it != scene->settings.end())
            if (!it->is_number() || !(it->get<double>() > 0.0 && it->get<double>() <= 3.4e38))
                p.fail("/settings/fixed_step",
                       "expected seconds above 0, got " +
                           (it->is_number() ? it->dump() : std::string(json_kind(*it))));
    }
    if (doc.contains("templates")) {
        const Json& ts = doc["templates"];
        if (!ts.is_array()) p.fail("/templates", "expected an array");
        for (std::size_t i = 0; i < ts.size(); ++i) {
            const std::string ptr = "/templates/" + std::to_string(i);
            if (!ts[i].is_object() || !ts[i].contains("id"))
                p.fail(ptr, "a template needs an \"id\"");
            // Parsed by the scene's own parser, so its objects count towards the scene's object
            // limit even if it is not instanced.
            ObjectDesc d = p.object(ts[i], ptr, "");
            const std::string name = d.id;
            // Makes the root's full id empty, the form in which instance and build_template expect
            // a template.
            DescParser::relativize(d, d.full_id);
            TemplateRef t{name, std::make_shared<ObjectDesc>(std::move(d))};
            if (!p.local_templates_.emplace(name, t).second)
                p.fail(ptr + "/id", "duplicate template '" + name + "'");
        }
    }
    if (!doc.contains("objects") || !doc["objects"].is_array())
        p.fail("/objects", "a scene needs an \"objects\" array");
    p.entries(doc["objects"], "/objects", "", scene->objects);
    for (const auto& o : scene->objects) p.collect_ids(o, scene->ids, scene->bare_ids, true);

    // Every template the scene can spawn is checked against this scene's ids.
    std::map<std::string, TemplateRef, std::less<>> used = p.local_templates_;
    // Finds a template by name and remembers it in `used`. A failure is turned into LoadError so
    // that check_fields can add the field that named the template.
    auto templ = [&](std::string_view name) -> TemplateRef {
        const std::string n(name);
        if (auto it = used.find(n); it != used.end()) return it->second;
        if (!valid_template_name(n)) throw LoadError("bad template name '" + n + "'");
        try {
            TemplateRef t = template_file(n);
            used.emplace(n, t);
            return t;
        } catch (const SceneError& e) {
            throw LoadError(std::string("template '") + n + "': " + e.what());
        }
    };
    CheckResolver r(scene->ids, &scene->bare_ids, nullptr, nullptr, templ);
    r.registry_ = &registry_;
    DescParser::Box shapes;
    for (const auto& o : scene->objects) p.check_fields(o, r, {}, &shapes);
    if (shapes.any) {
        scene->has_shapes = true;
        scene->shapes_min = Vec3(shapes.lo);
        scene->shapes_max = Vec3(shapes.hi);
    }
    // A template's fields may name further templates, so passes repeat until one finds nothing
    // new. If the scene names A and A names B, the first pass checks A and thereby adds B, the
    // second checks B, and the third ends the loop. The map also keeps templates that name each
    // other from going round forever.
    std::map<std::string, bool> checked;
    for (bool more = true; more;) {
        more = false;
        // check_fields adds the templates it meets to `used` (through `templ`): walk a copy.
        const auto snapshot = used;  // NOLINT(performance-unnecessary-copy-initialization)
        for (const auto& [name, t] : snapshot) {
            if (checked[name]) continue;
            checked[name] = true;
            more = true;
            std::unordered_map<std::string, const ObjectDesc*> tids;
            std::unordered_map<std::string, std::vector<std::string>> tbare;
            DescParser tp(*this, t.desc->file.empty() ? file : t.desc->file);
            // The root is entered under the empty id, which makes "." work inside a template. That
            // is why the ids below are collected from its children on.
            tids.emplace("", t.desc.get());
            for (const auto& ch : t.desc->children) tp.collect_ids(ch, tids, tbare, false);
            CheckResolver tr(tids, &tbare, &scene->ids, &scene->bare_ids, templ);
            tr.registry_ = &registry_;
            tp.check_fields(*t.desc, tr, {}, nullptr);
        }
    }
    // Keeps the templates found by the checks with the scene, so a later spawn finds them by name.
    // `templ` refers to this map and must not be called after the move.
    scene->templates = std::move(used);
    return scene;
}

// load_file and load_json do not run these checks; whoever loads a scene has to ask for them.
void SceneLoader::check_services(const SceneDesc& scene) const {
    for (const auto& check : registry_.scene_checks()) check(scene);
}

// Gives the parsed template, from the cache or from its file. Parsing may call back into this
// function for templates the file instances, which is why the chain of names being read is
// tracked.
TemplateRef SceneLoader::template_file(const std::string& name) {
    if (auto it = template_cache_.find(name); it != template_cache_.end()) {
        // The load in progress has to depend on the template's files even though nothing is read
        // this time.
        note_read(it->second.files);
        return it->second.ref;
    }
    // A template enters the cache when it is completely parsed, so a name still on the stack means
    // that it is being asked for from within itself.
    for (const auto& s : template_stack_)
        if (s == name) throw SceneError("template '" + name + "' contains itself");
    // Each template in the chain reads the next one while it is being read itself.
    if (template_stack_.size() >= static_cast<std::size_t>(limits::kMaxDepth))
        throw SceneError("template '" + name + "': templates instance each other deeper than " +
                         std::to_string(limits::kMaxDepth) + " levels");
    if (!templates_dir_) templates_dir_ = assets_root() / "scenes" / "templates";
    const fs::path file = *templates_dir_ / (name + ".json");
    std::error_code ec;
    if (!fs::exists(file, ec)) throw SceneError(file.string() + ": no such template file");
    std::vector<FileStamp> files;
    ObjectDesc d;
    {
        // The inner block gives the template its own file list and closes it before note_read
        // below, which would otherwise add the files to the list being closed instead of the outer
        // one.
        ReadingScope reading(reading_);
        const Json doc = read_json_file(file);
        note_read(file);
        template_stack_.push_back(name);
        DescParser p(*this, file.string());
        // The name must leave the stack on failure too, or the next attempt to load this template
        // would be reported as containing itself.
        try {
            d = p.object(doc, "", "");
        } catch (...) {
            template_stack_.pop_back();
            throw;
        }
        template_stack_.pop_back();
        files = reading.take();
    }
    note_read(files);
    DescParser::relativize(d, d.full_id);
    // Gives the root a non-empty id while its full id stays empty. make_tree then registers it
    // under the empty id, which is what "." looks for in a spawned copy.
    d.id = name;
    TemplateRef t{name, std::make_shared<ObjectDesc>(std::move(d))};
    template_cache_.emplace(name, CachedTemplate{t, std::move(files)});
    return t;
}

// --- building ----------------------------------------------------------------------------------

namespace {

class LiveResolver final : public RefResolver {
public:
    // Refers to the caller's id map, which has to outlive it. A scene build passes false, as that
    // map already holds all of the scene's ids; a spawned template passes true so that it can also
    // reach objects in the world.
    LiveResolver(World& world, const std::unordered_map<std::string, GameObject*>& local,
                 const std::unordered_map<std::string, std::vector<std::string>>* local_bare,
                 bool global_fallback)
        : world_(world), local_(local), local_bare_(local_bare), global_(global_fallback) {}
    std::string scope;

    GameObject* object(std::string_view ref) const override {
        try {
            const std::string full = look_up(
                ref, scope, [&](const std::string& f) { return local_.count(f) > 0; }, local_bare_);
            return local_.at(full);
        } catch (const LoadError&) {
            if (!global_) throw;
        }
        // Tried after the local ids, so a reference inside a spawned copy prefers the copy's own
        // objects over others in the world.
        if (GameObject* o = world_.find_by_id(ref)) return o;
        throw LoadError("no object with id '" + std::string(ref) + "'");
    }
    TemplateRef templ(std::string_view name) const override {
        // The scene's list comes first because it also holds templates written in the scene file,
        // which the loader cannot find by name. Others are read from their file on demand.
        const SceneDesc* s = world_.scene();
        if (s) {
            if (auto it = s->templates.find(name); it != s->templates.end()) return it->second;
        }
        try {
            return world_.loader().template_file(std::string(name));
        } catch (const SceneError& e) {
            throw LoadError(e.what());
        }
    }
    const Registry* registry() const override { return &world_.registry(); }

private:
    World& world_;
    const std::unordered_map<std::string, GameObject*>& local_;
    const std::unordered_map<std::string, std::vector<std::string>>* local_bare_;
    bool global_;
};

}  // namespace

// Creates the objects and components of a tree but loads no fields. Each component goes into
// `pending` with its description, and the caller loads them once the ids of the whole tree are
// known. The description must outlive that list, which points into it.
GameObject* SceneBuilder::make_tree(World& world, const ObjectDesc& d, GameObject* parent,
                                    std::unordered_map<std::string, GameObject*>& ids,
                                    PendingFields& pending) {
    GameObject* obj = world.create_object("", parent);
    obj->set_name(d.name);
    obj->set_tag(d.tag);
    obj->transform().set_local_position(d.position);
    obj->transform().set_local_rotation(quat_from_euler_deg(d.rotation_deg));
    obj->transform().set_local_scale(d.scale);
    if (!d.id.empty()) ids.emplace(d.full_id, obj);
    for (const auto& c : d.components) {
        Component* comp = obj->attach(c.type->create(), false);
        comp->type_ = c.type;
        comp->enabled_ = c.enabled;
        pending.emplace_back(comp, &c);
    }
    for (const auto& ch : d.children) make_tree(world, ch, obj, ids, pending);
    if (!d.active) obj->set_active(false);
    return obj;
}

// Builds the whole scene or throws SceneError. It does not call awake; that is left to run_awake
// with the returned roots.
std::vector<GameObject*> SceneBuilder::build_scene(World& world, const SceneDesc& scene) {
    std::unordered_map<std::string, GameObject*> ids;
    PendingFields pending;
    std::vector<GameObject*> roots;
    try {
        for (const auto& o : scene.objects)
            roots.push_back(make_tree(world, o, nullptr, ids, pending));
        // Objects know their ids before the first field is loaded.
        for (auto& [id, obj] : ids) obj->id_ = id;
        LiveResolver r(world, ids, &scene.bare_ids, false);
        for (const auto& [comp, desc] : pending) {
            r.scope = desc->scope;
            for (const auto& [name, value] : desc->fields) {
                try {
                    desc->type->field(name)->load(*comp, value, r);
                } catch (const LoadError& e) {
                    throw SceneError(desc->field_locations.at(name) + ": field '" + name + "' of " +
                                     desc->type->name + ": " + e.what());
                }
            }
        }
    } catch (...) {
        // Takes the roots out again before passing the error on. The world's id maps are filled
        // after this block, so a failed build adds nothing to them.
        for (GameObject* root : roots) world.remove_object(root);
        world.compact();
        throw;
    }
    for (auto& [id, obj] : ids) world.by_id_.emplace(id, obj);
    // Carries the short names over to live objects, so one name may lead to several of them.
    for (const auto& [bare, fulls] : scene.bare_ids)
        for (const auto& f : fulls)
            if (auto it = ids.find(f); it != ids.end())
                world.by_bare_id_[bare].push_back(it->second);
    return roots;
}

// Spawns one copy of a template. Its ids serve to resolve references within the copy and are not
// entered in the world's maps, as several copies would share them. The caller has to run awake on
// the result.
GameObject* SceneBuilder::build_template(World& world, const ObjectDesc& root, GameObject* parent) {
    std::unordered_map<std::string, GameObject*> ids;
    PendingFields pending;
    GameObject* obj = make_tree(world, root, parent, ids, pending);
    LiveResolver r(world, ids, nullptr, true);
    for (const auto& [comp, desc] : pending) {
        r.scope = desc->scope;
        for (const auto& [name, value] : desc->fields) {
            try {
                // A failing field is logged and the remaining ones are still loaded, unlike in
                // build_scene, where it ends the build.
                desc->type->field(name)->load(*comp, value, r);
            } catch (const LoadError& e) {
                // Checked when the scene was loaded; a reference that left the scene since then
                // stays empty rather than stopping the game.
                world.log_line("spawn " + root.name + ": field '" + name + "': " + e.what());
            }
        }
    }
    return obj;
}

// Calls awake in a fixed order: roots as given, each object's components before those of its
// children. Inactive objects and disabled components are not left out here.
void SceneBuilder::run_awake(const std::vector<GameObject*>& roots) {
    std::function<void(GameObject*, std::vector<Component*>&)> collect =
        [&](GameObject* o, std::vector<Component*>& out) {
            for (const auto& c : o->components()) out.push_back(c.get());
            for (GameObject* ch : o->children()) collect(ch, out);
        };
    // The full list is made before the first call, because awake may add or remove objects and so
    // change the lists being walked. Components added meanwhile are not in it.
    std::vector<Component*> all;
    for (GameObject* r : roots) collect(r, all);
    // An earlier awake may have removed this component or its object, so both flags are tested
    // right before the call. They are read through the stored pointer, so removed components must
    // stay allocated until the loop ends.
    for (Component* c : all)
        if (!c->removed_ && c->object_->alive_) c->awake();
}

}  // namespace sk
