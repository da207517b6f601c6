/*
 * Turns JSON into vector and colour fields, and turns values read from the scene back into JSON.
 * Loading passes through one shared array check that throws LoadError on a wrong shape, naming
 * what it found. Reading goes through PathValue, which holds plain JSON, a list, or an unowned
 * pointer to an object or component, so to_json must run while that target still exists.
 */
#include "platform/core/FieldTraits.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/Compat.h"
#include "platform/core/Registry.h"

namespace sk {

namespace {
// Null references still load with this resolver, because the reference traits handle null before
// they ask for a name.
class NoRefs final : public RefResolver {
public:
    GameObject* object(std::string_view ref) const override {
        throw LoadError("no object '" + std::string(ref) + "' here");
    }
    TemplateRef templ(std::string_view name) const override {
        throw LoadError("no template '" + std::string(name) + "' here");
    }
};

void load_floats(const Json& j, float* out, std::size_t min_n, std::size_t max_n,
                 const char* what) {
    if (!j.is_array() || j.size() < min_n || j.size() > max_n)
        throw LoadError(std::string("expected ") + what + ", got " + json_kind(j));
    // Entries are written as they are checked, so a bad third entry throws with two already
    // stored. The callers pass local arrays and assign the field afterwards, which leaves it
    // unchanged on failure.
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            throw LoadError(std::string("expected ") + what + ", got a non-number entry");
        out[i] = json_float(j[i]);
    }
}
}  // namespace

const RefResolver& RefResolver::none() {
    static const NoRefs resolver;
    return resolver;
}

Json float_json(float f) {
    char buf[32];
    // Going through decimal text drops the digits that widening would expose: 0.1f widened
    // directly is 0.10000000149, but its text "0.1" parses to the double 0.1. strtod needs the
    // terminator written below.
    const auto res = sk::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    return Json(std::strtod(buf, nullptr));
}

float json_float(const Json& j) {
    // The caller checks for a number first; on other kinds get throws the JSON library's own
    // exception, not LoadError.
    const double d = j.get<double>();
    // Converting a double beyond the float range is undefined; such a value is infinite here,
    // for the field's own check to refuse.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return d > 0.0 ? std::numeric_limits<float>::infinity()
                       : -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

const char* json_kind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an int";
        case Json::value_t::number_float:
            return "a number with a fraction";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unusable value";
    }
}

std::string short_type_name(std::type_index t) {
    int status = 0;
    // The demangled name is allocated with malloc and must be freed here; on failure the raw name
    // is used and free receives null.
    char* dem = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && dem) ? dem : t.name();
    std::free(dem);
    const auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

void FieldTraits<Vec2>::load(const Json& j, Vec2& out, const RefResolver&) {
    float v[2];
    load_floats(j, v, 2, 2, "[x, y]");
    out = {v[0], v[1]};
}

void FieldTraits<Vec3>::load(const Json& j, Vec3& out, const RefResolver&) {
    float v[3];
    load_floats(j, v, 3, 3, "[x, y, z]");
    out = {v[0], v[1], v[2]};
}

void FieldTraits<Vec4>::load(const Json& j, Vec4& out, const RefResolver&) {
    // Alpha starts at 1 and stays so when only three entries are given: [0.2, 0.4, 0.6] loads as
    // (0.2, 0.4, 0.6, 1).
    float v[4] = {0, 0, 0, 1};
    load_floats(j, v, 3, 4, "[r, g, b] or [r, g, b, a]");
    out = {v[0], v[1], v[2], v[3]};
}

PathValue PathValue::of_object(GameObject* o) {
    PathValue v;
    // A null pointer keeps Kind::Null, which lets to_json dereference the pointer for Kind::Object
    // unchecked.
    if (o) {
        v.kind = Kind::Object;
        v.object = o;
    }
    return v;
}

PathValue PathValue::of_component(Component* c) {
    PathValue v;
    if (c) {
        v.kind = Kind::Component;
        v.component = c;
    }
    return v;
}

Json PathValue::to_json() const {
    switch (kind) {
        case Kind::Null:
            return nullptr;
        case Kind::Plain:
            return plain;
        case Kind::Object:
            return object->id().empty() ? object->name() : object->id();
        case Kind::Component: {
            const GameObject& o = component->game_object();
            // Without type info the type is "?", so an object with no id named Lamp gives
            // "?@Lamp".
            const std::string type = component->type_info() ? component->type_info()->name : "?";
            return type + "@" + (o.id().empty() ? o.name() : o.id());
        }
        case Kind::List: {
            Json a = Json::array();
            for (const auto& e : list) a.push_back(e.to_json());
            return a;
        }
    }
    return nullptr;
}

}  // namespace sk
