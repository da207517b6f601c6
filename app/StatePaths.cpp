/*
 * Parses textual paths such as "Type.field", "id:Type.field" and "prefs.KEY" into steps, and reads
 * or writes the state they name in a running world. parse_path checks as much as the registry and
 * the parsed scene can tell, and check_write tries a value without touching live objects.
 * read_path and write_path then follow the steps afresh on each call, keeping no pointers to
 * objects between calls, so a vanished object gives null or a "gone" message. A path should pass
 * parse_path, and a value check_write, before write_path sees them. The two resolvers supply
 * references for these two phases: one from the scene description, one from the live world.
 */
#include "app/StatePaths.h"

#include <charconv>
#include <limits>

#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

namespace sk {

namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Accepts digits only: "-1", "+1" and "1x" are refused, the last because parsing must stop exactly
// at the end. Nine digits at most keep the value below 1000000000, so it cannot overflow.
std::optional<std::size_t> as_index(std::string_view s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    std::size_t v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// What a path segment yields, as far as the registry tells before the run.
struct Shape {
    // The kind decides what may follow: a component takes a field, an object takes a property or
    // :Type, a list takes a number, and a plain value takes a number only if it is a vec3 or a
    // colour. Unknown defers the check to the run.
    enum class Kind { Component, Object, List, Plain, Unknown };
    Kind kind = Kind::Unknown;
    const TypeInfo* type = nullptr;  // Component: null when the target type is not registered
    std::string type_name;           // List: element type name; Plain: the value's type name
    std::string target;              // List: the element's target

    // The "[]" test comes first because a list's target describes its elements. A list with target
    // "object" is a List here, and when it is indexed, calling this again with the stripped name
    // gives an Object.
    static Shape of(const Registry& reg, const std::string& type_name, const std::string& target) {
        Shape s;
        if (ends_with(type_name, "[]")) {
            s.kind = Kind::List;
            s.type_name = type_name.substr(0, type_name.size() - 2);
            s.target = target;
        } else if (target == "object") {
            s.kind = Kind::Object;
        } else if (!target.empty()) {
            s.kind = Kind::Component;
            // May be null for an unregistered type; parse_path then stops checking fields and goes
            // on with Unknown.
            s.type = reg.find(target);
        } else {
            s.kind = Kind::Plain;
            s.type_name = type_name;
        }
        return s;
    }
    static Shape component(const TypeInfo* t) {
        Shape s;
        s.kind = Kind::Component;
        s.type = t;
        return s;
    }
    static Shape plain(const char* type_name) {
        Shape s;
        s.kind = Kind::Plain;
        s.type_name = type_name;
        return s;
    }
};

struct Token {
    // The separator in front of the name; the first token has none and counts as '.'.
    char sep;  // '.' or ':'
    std::string name;
};

// "A.b:C" gives A with '.', b with '.' and C with ':'. The result has at least one token, because
// an empty text throws.
std::vector<Token> tokenize(std::string_view rest) {
    std::vector<Token> out;
    char sep = '.';
    std::size_t start = 0;
    // The extra pass at i == size closes the last segment. It also catches a trailing separator:
    // in "A." start and i are both 2, so the segment is empty and throws.
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == '.' || rest[i] == ':') {
            if (i == start) throw LoadError("empty segment in the path");
            out.push_back({sep, std::string(rest.substr(start, i - start))});
            if (i < rest.size()) sep = rest[i];
            start = i + 1;
        }
    }
    return out;
}

// Shown in error messages; keep it in step with the names object_property knows.
const char* kObjectProps = ".active, .active_in_scene, .tag, .position or .name";

std::optional<PathStep::Kind> object_property(std::string_view name) {
    if (name == "active") return PathStep::Kind::Active;
    if (name == "active_in_scene") return PathStep::Kind::ActiveInScene;
    if (name == "tag") return PathStep::Kind::Tag;
    if (name == "position") return PathStep::Kind::Position;
    if (name == "name") return PathStep::Kind::Name;
    return std::nullopt;
}

// Compares by TypeInfo address and then by C++ type, so two TypeInfo objects for the same class
// count as equal. component_of applies the same rule to live objects.
bool object_has(const ObjectDesc& d, const TypeInfo& t) {
    for (const auto& c : d.components)
        if (c.type == &t || c.type->type == t.type) return true;
    return false;
}

// Takes the first match in component order, or null when there is none.
Component* component_of(const GameObject& obj, const TypeInfo& t) {
    for (const auto& c : obj.components()) {
        const Component& comp = *c;  // typeid of a plain reference: no side effect to evaluate
        if (comp.type_info() == &t || std::type_index(typeid(comp)) == t.type) return c.get();
    }
    return nullptr;
}

// Prefers the type the component reports itself and otherwise looks up its dynamic type; callers
// test the result for null.
const TypeInfo* type_of(const Component& c, const Registry& reg) {
    return c.type_info() ? c.type_info() : reg.find(std::type_index(typeid(c)));
}

// Follows the steps [0, end) from the root component; null when something on the way is empty
// or gone.
PathValue walk(const StatePath& p, World& world, std::size_t end) {
    Component* root = path_root(p, world);
    PathValue v = PathValue::of_component(root);
    // Stops as soon as a step yields null, so an empty reference halfway makes the whole path read
    // as null instead of failing.
    for (std::size_t i = 0; i < end && v.kind != PathValue::Kind::Null; ++i) {
        const PathStep& s = p.steps[i];
        switch (s.kind) {
            case PathStep::Kind::Field: {
                if (v.kind != PathValue::Kind::Component) return {};
                // s.type is the type known when the path was parsed. It is null past a reference
                // to an unregistered type, and then the type is taken from the component actually
                // found.
                const TypeInfo* t = s.type ? s.type : type_of(*v.component, world.registry());
                const FieldInfo* f = t ? t->field(s.name) : nullptr;
                if (!f) return {};
                v = f->read(*v.component);
                break;
            }
            case PathStep::Kind::Index: {
                if (v.kind == PathValue::Kind::List) {
                    // parse_path does not check how long a list is, so the bound is tested here on
                    // the list as it is now.
                    if (s.index >= v.list.size()) return {};
                    // The element is copied out before v is overwritten, because it lives inside
                    // v's own list.
                    PathValue e = v.list[s.index];
                    v = std::move(e);
                } else if (v.kind == PathValue::Kind::Plain && v.plain.is_array()) {
                    // Covers the parts of a vec3 or a colour, such as .position.1; an index past
                    // the end reads as null.
                    if (s.index >= v.plain.size()) return {};
                    v = PathValue::of(v.plain[s.index]);
                } else {
                    return {};
                }
                break;
            }
            case PathStep::Kind::Component:
                if (v.kind != PathValue::Kind::Object) return {};
                v = PathValue::of_component(component_of(*v.object, *s.type));
                break;
            // The remaining kinds are properties of an object, so the object test is done once for
            // them here and the inner switch picks the property.
            default: {
                if (v.kind != PathValue::Kind::Object) return {};
                const GameObject& o = *v.object;
                switch (s.kind) {
                    case PathStep::Kind::Active:
                        v = PathValue::of(o.active_self());
                        break;
                    case PathStep::Kind::ActiveInScene:
                        v = PathValue::of(o.active_in_hierarchy());
                        break;
                    case PathStep::Kind::Tag:
                        v = PathValue::of(o.tag());
                        break;
                    case PathStep::Kind::Name:
                        v = PathValue::of(o.name());
                        break;
                    case PathStep::Kind::Position:
                        v = FieldTraits<Vec3>::read(o.transform().position());
                        break;
                    default:
                        return {};
                }
            }
        }
    }
    return v;
}

// Checks a JSON value against a plain type by name, as FieldTraits would load it.
void check_plain(const std::string& type_name, const Json& j) {
    // Loads into a throwaway variable just to let FieldTraits reject a bad value. No references
    // occur in these types, hence RefResolver::none(). A type name outside this chain is not
    // examined here.
    if (type_name == "bool") {
        bool v;
        FieldTraits<bool>::load(j, v, RefResolver::none());
    } else if (type_name == "int") {
        int v;
        FieldTraits<int>::load(j, v, RefResolver::none());
    } else if (type_name == "float") {
        float v;
        FieldTraits<float>::load(j, v, RefResolver::none());
    } else if (type_name == "double") {
        double v;
        FieldTraits<double>::load(j, v, RefResolver::none());
    } else if (type_name == "string") {
        std::string v;
        FieldTraits<std::string>::load(j, v, RefResolver::none());
    } else if (type_name == "vec3") {
        Vec3 v;
        FieldTraits<Vec3>::load(j, v, RefResolver::none());
    } else if (type_name == "colour") {
        Vec4 v;
        FieldTraits<Vec4>::load(j, v, RefResolver::none());
    }
}

// Rebuilds the text of the steps before `end`, so that a message can name the part that is gone.
// For "a:T.x.tag" with end 1 it gives "a:T.x".
std::string step_prefix(const StatePath& p, std::size_t end) {
    std::string s = p.id.empty() ? "" : p.id + ":";
    s += p.root->name;
    for (std::size_t i = 0; i < end; ++i) {
        const PathStep& st = p.steps[i];
        switch (st.kind) {
            case PathStep::Kind::Field:
                s += "." + st.name;
                break;
            case PathStep::Kind::Index:
                s += "." + std::to_string(st.index);
                break;
            case PathStep::Kind::Component:
                s += ":" + st.type->name;
                break;
            default:
                s += "." + st.name;
                break;
        }
    }
    return s;
}

}  // namespace

// --- resolvers -------------------------------------------------------------------------------

const ObjectDesc& SceneDescResolver::desc(std::string_view ref) const {
    const std::string key(ref);
    if (key.empty()) throw LoadError("empty object id");
    // A full id wins over a bare one. A bare id is accepted when exactly one object carries it and
    // is then looked up by its full id; with two or more the message names the first two so the
    // writer can choose.
    if (auto it = scene_.ids.find(key); it != scene_.ids.end()) return *it->second;
    if (auto it = scene_.bare_ids.find(key); it != scene_.bare_ids.end()) {
        if (it->second.size() == 1) return *scene_.ids.at(it->second.front());
        throw LoadError("id '" + key + "' is ambiguous (" + it->second[0] + ", " + it->second[1] +
                        "); use its full path");
    }
    throw LoadError("no object with id '" + key + "' in " + scene_.file);
}

GameObject* SceneDescResolver::object(std::string_view ref) const {
    (void)desc(ref);
    // No object exists before the run, so there is nothing to return; the desc() call above is
    // there to throw on an unknown or ambiguous id.
    return nullptr;
}

// An unknown id throws in desc(), so false means that the object exists but lacks the type.
bool SceneDescResolver::has_component(std::string_view ref, std::type_index type) const {
    for (const auto& c : desc(ref).components)
        if (c.type->type == type) return true;
    return false;
}

bool SceneDescResolver::has_component_like(std::string_view ref,
                                           bool (*is)(const Component*)) const {
    return desc_has_component_like(desc(ref), is);
}

TemplateRef SceneDescResolver::templ(std::string_view name) const {
    // The scene's own templates take precedence over a template file of the same name;
    // WorldResolver::templ keeps the same order.
    if (auto it = scene_.templates.find(name); it != scene_.templates.end()) return it->second;
    try {
        return loader_.template_file(std::string(name));
    } catch (const SceneError& e) {
        // Turned into a LoadError because that is the error the code loading values and arguments
        // catches.
        throw LoadError(e.what());
    }
}

GameObject* WorldResolver::object(std::string_view ref) const {
    // Throws instead of returning null, so a reference to a missing object cannot be stored as an
    // empty one.
    if (GameObject* o = world_.find_by_id(ref)) return o;
    throw LoadError("no object with id '" + std::string(ref) + "' (any more)");
}

TemplateRef WorldResolver::templ(std::string_view name) const {
    // Uses the scene the world is in now, which need not be the one the scenario started with, and
    // there may be none.
    if (const SceneDesc* s = world_.scene())
        if (auto it = s->templates.find(name); it != s->templates.end()) return it->second;
    try {
        return world_.loader().template_file(std::string(name));
    } catch (const SceneError& e) {
        throw LoadError(e.what());
    }
}

const Registry* WorldResolver::registry() const { return &world_.registry(); }

// --- parsing ---------------------------------------------------------------------------------

StatePath parse_path(std::string_view text, const Registry& reg, const SceneDescResolver* scene) {
    StatePath p;
    p.text = std::string(text);
    if (text.empty()) throw LoadError("empty path");
    // Tested before anything else, and the rest is taken whole: in "prefs.a.b:c" the key is
    // "a.b:c", with its dots and colon.
    if (text.substr(0, 6) == "prefs.") {
        p.kind = StatePath::Kind::Pref;
        p.pref_key = std::string(text.substr(6));
        if (p.pref_key.empty()) throw LoadError("'prefs.' needs a key");
        return p;
    }
    if (text == "prefs") throw LoadError("'prefs' needs a key: prefs.KEY");

    // An id prefix ends at the first ':' unless what comes before it is already "Type.field"
    // (then the ':' continues from an object reference). Ids cannot contain ':'.
    std::string_view rest = text;
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        const std::string_view head = text.substr(0, colon);
        const auto dot = head.find('.');
        // "door:Door.open" has no dot before the colon, so "door" is an id. In
        // "Door.target:Lamp.on" the head starts with the registered type Door, so the whole text
        // is a path without id. "room.door:Door.open" has a dot, but with no type called room the
        // head is an id again.
        if (dot == std::string_view::npos || !reg.find(head.substr(0, dot))) {
            p.id = std::string(head);
            if (p.id.empty()) throw LoadError("empty id before ':'");
            rest = text.substr(colon + 1);
        }
    }
    const std::vector<Token> tokens = tokenize(rest);
    // A ':' straight after the root type, as in "a:T:U", is refused: a component is followed by a
    // field.
    if (tokens.front().sep == ':' || (tokens.size() > 1 && tokens[1].sep == ':'))
        throw LoadError("expected Type.field after the id");
    const std::string& type_name = tokens.front().name;
    p.root = reg.find(type_name);
    if (!p.root) throw LoadError("unknown type '" + type_name + "'");
    if (tokens.size() < 2)
        throw LoadError("'" + type_name + "' alone is no path: use " + type_name + ".field");

    // A static needs no object, so it is tried only without an id and with exactly two segments,
    // and it wins over an instance field of the same name. Its steps stay empty, which is why the
    // code for writing returns on Static before it looks at the last step.
    if (p.id.empty() && tokens.size() == 2) {
        if (const StaticInfo* s = p.root->static_field(tokens[1].name)) {
            p.kind = StatePath::Kind::Static;
            p.static_owner = p.root;
            p.static_info = s;
            return p;
        }
    }
    // With a scene at hand, an unknown id or a missing component is found before the run; desc()
    // throws for the id.
    if (!p.id.empty() && scene) {
        const ObjectDesc& d = scene->desc(p.id);
        if (!object_has(d, *p.root))
            throw LoadError("object '" + p.id + "' has no " + p.root->name);
    }

    // `shape` is what the segments so far yield, and it decides how the next one is read. Token 0
    // was the root type, so the loop starts at 1 and a component path ends up with at least one
    // step, which check_write and write_path rely on.
    Shape shape = Shape::component(p.root);
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const Token& tk = tokens[i];
        PathStep step;
        // Cleared on each pass, so it is set at the end only if the last step is a field of a
        // registered type.
        p.last_field = nullptr;
        switch (shape.kind) {
            case Shape::Kind::Component: {
                if (tk.sep != '.')
                    throw LoadError("':" + tk.name + "' follows a component; use .field");
                step.kind = PathStep::Kind::Field;
                step.name = tk.name;
                step.type = shape.type;
                if (shape.type) {
                    const FieldInfo* f = shape.type->field(tk.name);
                    if (!f) throw LoadError(shape.type->name + " has no field '" + tk.name + "'");
                    p.last_field = f;
                    shape = Shape::of(reg, f->type_name, f->target);
                } else {
                    // The fields of an unregistered type cannot be checked, so what follows is
                    // Unknown.
                    shape = Shape{};
                }
                break;
            }
            case Shape::Kind::Object: {
                if (tk.sep == ':') {
                    const TypeInfo* t = reg.find(tk.name);
                    if (!t) throw LoadError("unknown type '" + tk.name + "'");
                    step.kind = PathStep::Kind::Component;
                    step.type = t;
                    shape = Shape::component(t);
                } else if (auto prop = object_property(tk.name)) {
                    step.kind = *prop;
                    step.name = tk.name;
                    // Gives the property a plain type, so .position may be followed by an index
                    // while .tag or .active may not.
                    shape = Shape::plain(
                        *prop == PathStep::Kind::Position                                 ? "vec3"
                        : (*prop == PathStep::Kind::Tag || *prop == PathStep::Kind::Name) ? "string"
                                                                                          : "bool");
                } else {
                    throw LoadError("'" + tk.name +
                                    "': an object reference continues with :Type.field or " +
                                    kObjectProps);
                }
                break;
            }
            case Shape::Kind::List: {
                const auto idx = as_index(tk.name);
                if (tk.sep != '.' || !idx)
                    throw LoadError("'" + tk.name + "': a list is indexed with a number");
                step.kind = PathStep::Kind::Index;
                step.index = *idx;
                // Indexing removes one "[]", and the element is classified like a field of that
                // type.
                shape = Shape::of(reg, shape.type_name, shape.target);
                break;
            }
            case Shape::Kind::Plain: {
                const auto idx = as_index(tk.name);
                const bool indexable = shape.type_name == "vec3" || shape.type_name == "colour";
                if (!indexable)
                    throw LoadError("'" + tk.name + "': a " + shape.type_name + " has no parts");
                if (tk.sep != '.' || !idx)
                    throw LoadError("'" + tk.name + "': a " + shape.type_name +
                                    " is indexed with a number");
                step.kind = PathStep::Kind::Index;
                // The range is not checked here; an index beyond the last part reads as null.
                step.index = *idx;
                shape = Shape::plain("float");
                break;
            }
            case Shape::Kind::Unknown: {
                // Past a reference to an unregistered type: checked as it is read.
                if (tk.sep == ':') {
                    // Naming a registered type makes the path checkable again from here on.
                    const TypeInfo* t = reg.find(tk.name);
                    if (!t) throw LoadError("unknown type '" + tk.name + "'");
                    step.kind = PathStep::Kind::Component;
                    step.type = t;
                    shape = Shape::component(t);
                } else if (auto idx = as_index(tk.name)) {
                    // Shape stays Unknown here and in the two branches below, so the following
                    // segments are also read by their spelling: a number is an index, a known
                    // property name is that property, and the rest are fields.
                    step.kind = PathStep::Kind::Index;
                    step.index = *idx;
                } else if (auto prop = object_property(tk.name)) {
                    step.kind = *prop;
                    step.name = tk.name;
                } else {
                    // step.type stays null, which tells walk and write_path to take the type from
                    // the component they find.
                    step.kind = PathStep::Kind::Field;
                    step.name = tk.name;
                }
                break;
            }
        }
        p.steps.push_back(std::move(step));
    }
    return p;
}

void check_write(const StatePath& p, const Json& value, const SceneDescResolver* scene) {
    // Throws LoadError if the value could not be written, and changes nothing in a world.
    switch (p.kind) {
        case StatePath::Kind::Pref:
            (void)pref_from_json(value);
            return;
        case StatePath::Kind::Static:
            check_plain(p.static_info->type_name, value);
            return;
        case StatePath::Kind::Component:
            break;
    }
    const PathStep& last = p.steps.back();
    switch (last.kind) {
        case PathStep::Kind::Field: {
            if (!last.type || !p.last_field) return;  // an unregistered type: checked when written
            // The field's own loader does the checking on a temporary component, so the rules are
            // the same as for the real write; the component is dropped on return.
            const std::unique_ptr<Component> scratch = last.type->create();
            // With a scene, references are checked against the objects it describes.
            const RefResolver& r =
                scene ? static_cast<const RefResolver&>(*scene) : RefResolver::none();
            p.last_field->load(*scratch, value, r);
            return;
        }
        case PathStep::Kind::Active:
            check_plain("bool", value);
            return;
        case PathStep::Kind::Tag:
        case PathStep::Kind::Name:
            check_plain("string", value);
            return;
        case PathStep::Kind::Position:
            check_plain("vec3", value);
            return;
        case PathStep::Kind::ActiveInScene:
            throw LoadError(".active_in_scene follows from the parents; set .active instead");
        case PathStep::Kind::Index:
            throw LoadError("a single element cannot be set; set the whole field");
        case PathStep::Kind::Component:
            throw LoadError("a component cannot be set; set one of its fields");
    }
}

// --- reading and writing ---------------------------------------------------------------------

Component* path_root(const StatePath& p, World& world) {
    // With an id the component must sit on that object; without one the first component of the
    // type in the world is taken. Null means there is none at this moment.
    if (!p.id.empty()) {
        GameObject* obj = world.find_by_id(p.id);
        return obj ? component_of(*obj, *p.root) : nullptr;
    }
    const auto& all = world.components_of_type(p.root->type);
    return all.empty() ? nullptr : all.front();
}

Json read_path(const StatePath& p, World& world) {
    switch (p.kind) {
        case StatePath::Kind::Pref: {
            // A preference that is not set reads as null, like a path whose object is gone, so
            // reading does not fail for missing state.
            const auto v = prefs_of(world).get(p.pref_key);
            return v ? pref_to_json(*v) : Json(nullptr);
        }
        case StatePath::Kind::Static:
            return p.static_info->read();
        case StatePath::Kind::Component:
            break;
    }
    return walk(p, world, p.steps.size()).to_json();
}

// Reports in three ways: a LoadError for a value or field that does not fit, out.gone when the
// target no longer exists and nothing was written, and out.warning for a write that was done but
// changed a preference's type.
WriteOutcome write_path(const StatePath& p, const Json& value, World& world) {
    WriteOutcome out;
    switch (p.kind) {
        case StatePath::Kind::Pref: {
            const PrefValue v = pref_from_json(value);
            // Fetched before set() replaces it, to notice a change of type.
            const auto old = prefs_of(world).get(p.pref_key);
            if (old && old->type != v.type)
                out.warning = "prefs." + p.pref_key + " was stored as " + to_string(old->type) +
                              ", now " + to_string(v.type);
            prefs_of(world).set(p.pref_key, v);
            return out;
        }
        case StatePath::Kind::Static:
            p.static_info->write(value);
            return out;
        case StatePath::Kind::Component:
            break;
    }
    // The walk stops one step short, because the last step names what to set on the thing before
    // it. For "T.a.b" it follows .a and then sets b; for "T.a" it follows nothing and the target
    // is the root component.
    const std::size_t last = p.steps.size() - 1;
    const PathValue target = walk(p, world, last);
    const PathStep& s = p.steps[last];
    const std::string where = step_prefix(p, last);
    if (s.kind == PathStep::Kind::Field) {
        if (target.kind != PathValue::Kind::Component) {
            out.gone = where + " names no component now (empty, or its object is gone)";
            return out;
        }
        const TypeInfo* t = s.type ? s.type : type_of(*target.component, world.registry());
        const FieldInfo* f = t ? t->field(s.name) : nullptr;
        // Reached for a field past an unregistered type; for a registered one parse_path has
        // already found the field.
        if (!f)
            throw LoadError((t ? t->name : std::string("that component")) + " has no field '" +
                            s.name + "'");
        // References in the value resolve to live objects, unlike the trial load in check_write.
        f->load(*target.component, value, WorldResolver(world));
        return out;
    }
    if (target.kind != PathValue::Kind::Object) {
        out.gone = where + " names no object now (empty, or gone)";
        return out;
    }
    GameObject& o = *target.object;
    switch (s.kind) {
        case PathStep::Kind::Active:
            // get<bool>() throws the JSON library's own error on another type, not a LoadError;
            // check_write has to have accepted the value first. The same holds for the two strings
            // below.
            o.set_active(value.get<bool>());
            break;
        case PathStep::Kind::Tag:
            o.set_tag(value.get<std::string>());
            break;
        case PathStep::Kind::Name:
            o.set_name(value.get<std::string>());
            break;
        case PathStep::Kind::Position: {
            Vec3 v;
            // Loaded into a local first, so a bad value throws before the transform is touched.
            FieldTraits<Vec3>::load(value, v, RefResolver::none());
            o.transform().set_position(v);
            break;
        }
        default:
            throw LoadError("this path cannot be set");
    }
    return out;
}

// --- preferences -----------------------------------------------------------------------------

PrefValue pref_from_json(const Json& j) {
    // 1 becomes an int and 1.0 a float. Non-negative numbers are parsed as unsigned and compared
    // as such: 3000000000 is refused, and 18446744073709551615 is not mistaken for -1. Negative
    // ones go down to -2147483648.
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()
                ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                : (j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX))
            throw LoadError(
                "an int preference must fit in 32 bits; write it with a fraction for a float");
        return PrefValue::of_int(static_cast<std::int32_t>(j.get<std::int64_t>()));
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Tested before the cast, since a double such as 1e300 has no float value to convert to.
        if (d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max())
            throw LoadError("out of range for a float");
        return PrefValue::of_float(static_cast<float>(d));
    }
    if (j.is_string()) return PrefValue::of_string(j.get<std::string>());
    // Booleans, null, arrays and objects end here.
    throw LoadError(std::string("a preference is an int, a float or a string, got ") +
                    json_kind(j));
}

// Gives the bare value without its type; where the type matters, as in the result document, the
// caller writes it alongside.
Json pref_to_json(const PrefValue& v) {
    switch (v.type) {
        case PrefType::Int:
            return v.i;
        case PrefType::Float:
            return float_json(v.f);
        case PrefType::String:
            return v.s;
    }
    return nullptr;
}

}  // namespace sk
