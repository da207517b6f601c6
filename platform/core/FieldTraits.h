#pragma once
// How each kind of component field is read from a scene file and reported back: plain values,
// vectors, colours, references to objects and components, templates, and arrays of those.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sk {

using Json = nlohmann::json;

// A value or reference in a scene or scenario that cannot be used; what() is the reason only,
// the caller adds the file and the JSON pointer.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ObjectDesc;
class Registry;

// A template object that can be spawned as a copy (World::spawn).
struct TemplateRef {
    std::string name;
    std::shared_ptr<const ObjectDesc> desc;
    explicit operator bool() const { return desc != nullptr; }
};

// Resolves the names a scene or scenario uses for objects and templates.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // The object named `ref`; throws LoadError when there is none. A resolver that only checks
    // a file returns nullptr once it knows the name exists.
    virtual GameObject* object(std::string_view ref) const = 0;
    // Check-only resolvers: does the named object carry a component of this type?
    virtual bool has_component(std::string_view /*ref*/, std::type_index /*type*/) const {
        return true;
    }
    // The same for a field whose type is a base class (a Ref<Collider> to a BoxCollider).
    virtual bool has_component_like(std::string_view /*ref*/,
                                    bool (* /*is*/)(const Component*)) const {
        return true;
    }
    virtual TemplateRef templ(std::string_view name) const = 0;
    // The type registry, for values that name operations (button bindings).
    virtual const Registry* registry() const { return nullptr; }
    // A resolver that accepts no references at all.
    static const RefResolver& none();
};

// What a path read yields: a plain value, an object, a component, or a list of those.
struct PathValue {
    enum class Kind { Null, Plain, Object, Component, List };
    Kind kind = Kind::Null;
    Json plain;
    GameObject* object = nullptr;
    Component* component = nullptr;
    std::vector<PathValue> list;

    static PathValue of(Json j) {
        PathValue v;
        v.kind = Kind::Plain;
        v.plain = std::move(j);
        return v;
    }
    static PathValue of_object(GameObject* o);
    static PathValue of_component(Component* c);
    Json to_json() const;
};

// A float as JSON that prints in its shortest single-precision form (0.9198, not 0.91979998).
Json float_json(float f);
// "Image" for sk::Image: the unqualified class name.
std::string short_type_name(std::type_index t);
const char* json_kind(const Json& j);
// A JSON number as a float; one beyond the float range becomes an infinity of its sign.
float json_float(const Json& j);

template <class T, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static std::string type_name() { return "bool"; }
    static std::string target() { return ""; }
    static void load(const Json& j, bool& out, const RefResolver&) {
        if (!j.is_boolean()) throw LoadError(std::string("expected a bool, got ") + json_kind(j));
        out = j.get<bool>();
    }
    static PathValue read(bool v) { return PathValue::of(v); }
};

template <>
struct FieldTraits<int> {
    static std::string type_name() { return "int"; }
    static std::string target() { return ""; }
    static void load(const Json& j, int& out, const RefResolver&) {
        if (!j.is_number_integer())
            throw LoadError(std::string("expected an int, got ") + json_kind(j));
        if (j.is_number_unsigned() &&
            j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
            throw LoadError("int out of range");
        const auto v = j.get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) throw LoadError("int out of range");
        out = static_cast<int>(v);
    }
    static PathValue read(int v) { return PathValue::of(v); }
};

template <>
struct FieldTraits<float> {
    static std::string type_name() { return "float"; }
    static std::string target() { return ""; }
    static void load(const Json& j, float& out, const RefResolver&) {
        if (!j.is_number()) throw LoadError(std::string("expected a number, got ") + json_kind(j));
        out = json_float(j);
        if (!std::isfinite(out)) throw LoadError("expected a finite number, got " + j.dump());
    }
    static PathValue read(float v) { return PathValue::of(float_json(v)); }
};

template <>
struct FieldTraits<double> {
    static std::string type_name() { return "double"; }
    static std::string target() { return ""; }
    static void load(const Json& j, double& out, const RefResolver&) {
        if (!j.is_number()) throw LoadError(std::string("expected a number, got ") + json_kind(j));
        out = j.get<double>();
    }
    static PathValue read(double v) { return PathValue::of(v); }
};

template <>
struct FieldTraits<std::string> {
    static std::string type_name() { return "string"; }
    static std::string target() { return ""; }
    static void load(const Json& j, std::string& out, const RefResolver&) {
        if (!j.is_string()) throw LoadError(std::string("expected a string, got ") + json_kind(j));
        out = j.get<std::string>();
    }
    static PathValue read(const std::string& v) { return PathValue::of(v); }
};

template <>
struct FieldTraits<Vec2> {
    static std::string type_name() { return "vec2"; }
    static std::string target() { return ""; }
    static void load(const Json& j, Vec2& out, const RefResolver&);
    static PathValue read(const Vec2& v) {
        return PathValue::of(Json::array({float_json(v.x), float_json(v.y)}));
    }
};

template <>
struct FieldTraits<Vec3> {
    static std::string type_name() { return "vec3"; }
    static std::string target() { return ""; }
    static void load(const Json& j, Vec3& out, const RefResolver&);
    static PathValue read(const Vec3& v) {
        return PathValue::of(Json::array({float_json(v.x), float_json(v.y), float_json(v.z)}));
    }
};

// Colours: [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct FieldTraits<Vec4> {
    static std::string type_name() { return "colour"; }
    static std::string target() { return ""; }
    static void load(const Json& j, Vec4& out, const RefResolver&);
    static PathValue read(const Vec4& v) {
        return PathValue::of(
            Json::array({float_json(v.x), float_json(v.y), float_json(v.z), float_json(v.w)}));
    }
};

template <>
struct FieldTraits<ObjRef> {
    static std::string type_name() { return "object"; }
    static std::string target() { return "object"; }
    static void load(const Json& j, ObjRef& out, const RefResolver& r) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string())
            throw LoadError(std::string("expected an object id, got ") + json_kind(j));
        out = r.object(j.get<std::string>());
    }
    static PathValue read(const ObjRef& v) { return PathValue::of_object(v.get()); }
};

// Operation arguments that take an object.
template <>
struct FieldTraits<GameObject*> {
    static std::string type_name() { return "object"; }
    static std::string target() { return "object"; }
    static void load(const Json& j, GameObject*& out, const RefResolver& r) {
        ObjRef ref;
        FieldTraits<ObjRef>::load(j, ref, r);
        out = ref.get();
    }
    static PathValue read(GameObject* v) { return PathValue::of_object(v); }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static std::string type_name() { return short_type_name(typeid(T)); }
    static std::string target() { return short_type_name(typeid(T)); }
    static void load(const Json& j, Ref<T>& out, const RefResolver& r) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string())
            throw LoadError("expected the id of an object with " + type_name() + ", got " +
                            json_kind(j));
        const std::string id = j.get<std::string>();
        GameObject* obj = r.object(id);
        if (obj == nullptr) {
            if (!r.has_component_like(
                    id, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }))
                throw LoadError("object '" + id + "' has no " + type_name());
            out.reset();
            return;
        }
        T* c = obj->get_component<T>();
        if (c == nullptr) throw LoadError("object '" + id + "' has no " + type_name());
        out = Ref<T>(c);
    }
    static PathValue read(const Ref<T>& v) { return PathValue::of_component(v.get()); }
};

template <>
struct FieldTraits<TemplateRef> {
    static std::string type_name() { return "template"; }
    static std::string target() { return ""; }
    static void load(const Json& j, TemplateRef& out, const RefResolver& r) {
        if (j.is_null()) {
            out = {};
            return;
        }
        if (!j.is_string())
            throw LoadError(std::string("expected a template name, got ") + json_kind(j));
        out = r.templ(j.get<std::string>());
    }
    static PathValue read(const TemplateRef& v) { return v ? PathValue::of(v.name) : PathValue{}; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string type_name() { return FieldTraits<T>::type_name() + "[]"; }
    static std::string target() { return FieldTraits<T>::target(); }
    static void load(const Json& j, std::vector<T>& out, const RefResolver& r) {
        if (!j.is_array()) throw LoadError(std::string("expected an array, got ") + json_kind(j));
        std::vector<T> values(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<T>::load(j[i], values[i], r);
            } catch (const LoadError& e) {
                throw LoadError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        out = std::move(values);
    }
    static PathValue read(const std::vector<T>& v) {
        PathValue out;
        out.kind = PathValue::Kind::List;
        for (const auto& e : v) out.list.push_back(FieldTraits<T>::read(e));
        return out;
    }
};

}  // namespace sk
