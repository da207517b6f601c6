#pragma once
// The type registry: every component type describes its fields (required or optional) and its
// public operations once, by name, in a static describe(TypeBuilder<T>&) function. The scene
// loader, the scenario runner, widget bindings, the state dump and `skykin describe` all use it.
//
//     static void describe(TypeBuilder<Player>& t) {
//         t.field("maxhealth", &Player::maxhealth);
//         t.field("healthbar", &Player::healthbar, Field::Required);
//         t.op("power", &Player::power);
//     }
#include <bit>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Compat.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Prefetch.h"

namespace sk {

class Component;
struct SceneDesc;

enum class Field : unsigned { Optional = 0, Required = 1 };

struct FieldInfo {
    std::string name;
    std::string type_name;
    bool required = false;
    // A required field that this other field may stand in for ("" for none).
    std::string instead;
    // Component type name the field refers to ("" for plain values, "object" for an ObjRef).
    std::string target;
    std::function<void(Component&, const Json&, const RefResolver&)> load;
    std::function<PathValue(Component&)> read;
};

struct OpInfo {
    std::string name;
    std::vector<std::string> params;
    // Converts the JSON arguments once; the result runs the operation. Throws LoadError.
    std::function<std::function<void(Component&)>(const Json& args, const RefResolver&)> bind;
};

struct StaticInfo {
    std::string name;  // "Number"
    std::string type_name;
    std::function<Json()> read;
    std::function<void(const Json&)> write;  // throws LoadError on a value of the wrong type
    std::function<void()> reset;             // back to the value it had when the app started
};

// A component type that must sit on the same object (a body, an agent, a clip player ...).
struct NeedInfo {
    std::string name;
    std::function<bool(const Component*)> is;
};

// A field of a type that refers to objects (an ObjRef, a Ref<T>, a list of ObjRef): where it
// lies in the component, and how the update pass asks for what it refers to (World), at level 0
// what the field itself names, at level 1 what that names in turn.
struct RefFieldInfo {
    std::size_t offset = 0;
    void (*warm)(const void* field, int level) = nullptr;
};

template <class T>
struct RefFieldHint {
    static constexpr bool known = false;
};
template <>
struct RefFieldHint<ObjRef> {
    static constexpr bool known = true;
    static void warm(const void* f, int level) {
        if (level == 0) prefetch(static_cast<const ObjRef*>(f)->address(), 2 * kCacheLine);
    }
};
template <class X>
struct RefFieldHint<Ref<X>> {
    static constexpr bool known = true;
    static void warm(const void* f, int level) {
        const auto& r = *static_cast<const Ref<X>*>(f);
        if (level == 0) {
            prefetch(r.address(), 2 * kCacheLine);
            prefetch(r.object_address(), 2 * kCacheLine);
        }
    }
};
template <>
struct RefFieldHint<std::vector<ObjRef>> {
    static constexpr bool known = true;
    static void warm(const void* f, int level) {
        constexpr std::size_t kMost = 8;
        const auto& v = *static_cast<const std::vector<ObjRef>*>(f);
        if (v.size() > kMost) return;
        if (level == 0) {
            prefetch(v.data(), v.size() * sizeof(ObjRef));
        } else {
            for (const ObjRef& r : v) prefetch(r.address(), 2 * kCacheLine);
        }
    }
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<StaticInfo> statics;
    std::vector<NeedInfo> needs;
    // For a type with a shape (colliders): the box the shape fills in its object's own space,
    // false while it has none. Scene checks hold every shape to the engine's coordinate limits.
    std::function<bool(const Component&, Vec3& lo, Vec3& hi)> local_bounds;
    // Lower runs its "before the first frame" hook first; equal orders go by scene order.
    int start_order = 1000;
    // Its fields that refer to objects, for the update pass's memory hints.
    std::vector<RefFieldInfo> ref_fields;

    const FieldInfo* field(std::string_view n) const;
    // Operation by name and number of arguments.
    const OpInfo* op(std::string_view n, std::size_t arity) const;
    bool has_op_named(std::string_view n) const;
    const StaticInfo* static_field(std::string_view n) const;
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class T>
    TypeBuilder& field(const char* name, T C::*member, Field flags = Field::Optional) {
        FieldInfo f;
        f.name = name;
        f.type_name = FieldTraits<T>::type_name();
        f.required = flags == Field::Required;
        f.target = FieldTraits<T>::target();
        f.load = [member](Component& c, const Json& j, const RefResolver& r) {
            FieldTraits<T>::load(j, static_cast<C&>(c).*member, r);
        };
        f.read = [member](Component& c) {
            return FieldTraits<T>::read(static_cast<C&>(c).*member);
        };
        info_.fields.push_back(std::move(f));
        if constexpr (RefFieldHint<T>::known) {
            // A pointer to a data member holds the member's offset in its class (the ABIs the
            // game builds for); the hint only reads through it.
            static_assert(sizeof(member) == sizeof(std::ptrdiff_t));
            static_assert(std::is_base_of_v<Component, C>);
            const auto at = sk::bit_cast<std::ptrdiff_t>(member);
            if (at >= 0 && static_cast<std::size_t>(at) < sizeof(C))
                info_.ref_fields.push_back({static_cast<std::size_t>(at), &RefFieldHint<T>::warm});
        }
        return *this;
    }

    // A field read and written through accessors (a bar's fill is clamped on every write).
    template <class T>
    TypeBuilder& property(const char* name, T (C::*getter)() const, void (C::*setter)(T),
                          Field flags = Field::Optional) {
        FieldInfo f;
        f.name = name;
        f.type_name = FieldTraits<T>::type_name();
        f.required = flags == Field::Required;
        f.target = FieldTraits<T>::target();
        f.load = [setter](Component& c, const Json& j, const RefResolver& r) {
            T v{};
            FieldTraits<T>::load(j, v, r);
            (static_cast<C&>(c).*setter)(v);
        };
        f.read = [getter](Component& c) {
            return FieldTraits<T>::read((static_cast<C&>(c).*getter)());
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The required field described last may be left out when `other` is given instead.
    TypeBuilder& or_instead(const char* other) {
        info_.fields.back().instead = other;
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& op(const char* name, R (C::*fn)(A...)) {
        static_assert(std::is_void_v<R> || std::is_same_v<R, Routine>,
                      "operations return nothing or a Routine");
        OpInfo o;
        o.name = name;
        (o.params.push_back(FieldTraits<std::decay_t<A>>::type_name()), ...);
        o.bind = [fn](const Json& args, const RefResolver& r) -> std::function<void(Component&)> {
            return bind_args<R, A...>(fn, args, r, std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    // A class static and the value it has when the app starts (a fresh test world resets it to
    // that value, whatever an earlier world left in it).
    template <class T, class V>
    TypeBuilder& static_field(const char* name, T* ptr, V initial_value) {
        StaticInfo s;
        s.name = name;
        s.type_name = FieldTraits<T>::type_name();
        const T initial = static_cast<T>(initial_value);
        s.read = [ptr] { return FieldTraits<T>::read(*ptr).to_json(); };
        s.write = [ptr](const Json& j) { FieldTraits<T>::load(j, *ptr, RefResolver::none()); };
        s.reset = [ptr, initial] { *ptr = initial; };
        info_.statics.push_back(std::move(s));
        return *this;
    }

    // The scene is rejected at load unless the same object also carries a T.
    template <class T>
    TypeBuilder& needs(const char* name) {
        info_.needs.push_back(
            {name, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }});
        return *this;
    }

    TypeBuilder& shape_bounds(bool (C::*fn)(Vec3&, Vec3&) const) {
        info_.local_bounds = [fn](const Component& c, Vec3& lo, Vec3& hi) {
            return (static_cast<const C&>(c).*fn)(lo, hi);
        };
        return *this;
    }

    TypeBuilder& start_order(int order) {
        info_.start_order = order;
        return *this;
    }

private:
    template <class R, class... A, std::size_t... I>
    static std::function<void(Component&)> bind_args(R (C::*fn)(A...), const Json& args,
                                                     const RefResolver& r,
                                                     std::index_sequence<I...>) {
        if (!args.is_array() || args.size() != sizeof...(A))
            throw LoadError("expects " + std::to_string(sizeof...(A)) + " argument(s)");
        auto values = std::make_shared<std::tuple<std::decay_t<A>...>>();
        (load_arg<std::decay_t<A>>(args[I], std::get<I>(*values), r, I), ...);
        return [fn, values](Component& c) {
            if constexpr (std::is_void_v<R>) {
                (static_cast<C&>(c).*fn)(std::get<I>(*values)...);
            } else {
                c.start_routine((static_cast<C&>(c).*fn)(std::get<I>(*values)...));
            }
        };
    }
    template <class T>
    static void load_arg(const Json& j, T& out, const RefResolver& r, std::size_t index) {
        try {
            FieldTraits<T>::load(j, out, r);
        } catch (const LoadError& e) {
            throw LoadError("argument " + std::to_string(index + 1) + ": " + e.what());
        }
    }

    TypeInfo& info_;
};

class Registry {
public:
    template <class C>
    void add(const char* name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(C);
        info->create = []() -> std::unique_ptr<Component> { return Component::make<C>(); };
        TypeBuilder<C> b(*info);
        C::describe(b);
        if (auto old = types_.find(info->name); old != types_.end())
            by_type_.erase(old->second->type);
        by_type_[info->type] = info.get();
        // A later registration under the same name replaces the earlier one (test stand-ins).
        types_.insert_or_assign(info->name, std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class C>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(C)));
    }
    // Every type, by name.
    const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& types() const {
        return types_;
    }
    // Class statics back to their initial values (a fresh app).
    void reset_statics() const;
    // "Class.Static" look-up.
    const StaticInfo* find_static(std::string_view class_name, std::string_view static_name) const;

    // Checks an engine service makes of a whole parsed scene (its settings block, what its
    // geometry asks of navigation) when the scene is loaded and when it is only checked. A check
    // throws SceneError with one line.
    void add_scene_check(std::function<void(const SceneDesc&)> check) {
        scene_checks_.push_back(std::move(check));
    }
    const std::vector<std::function<void(const SceneDesc&)>>& scene_checks() const {
        return scene_checks_;
    }

private:
    std::vector<std::function<void(const SceneDesc&)>> scene_checks_;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
    std::map<std::type_index, const TypeInfo*> by_type_;
};

}  // namespace sk
