/*
 * Look-ups over the registered types: Registry finds a TypeInfo by name or C++ type, and TypeInfo
 * scans its short lists in registration order, so the first match wins and a miss gives nullptr.
 */
#include "platform/core/Registry.h"

namespace sk {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n, std::size_t arity) const {
    // Arity is part of the match, so overloads with different argument counts can share a name.
    for (const auto& o : ops)
        if (o.name == n && o.params.size() == arity) return &o;
    return nullptr;
}

bool TypeInfo::has_op_named(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return true;
    return false;
}

const StaticInfo* TypeInfo::static_field(std::string_view n) const {
    for (const auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index t) const {
    auto it = by_type_.find(t);
    return it == by_type_.end() ? nullptr : it->second;
}

void Registry::reset_statics() const {
    // Writes through pointers to the class statics themselves, so the registry stays const while
    // the program's state changes.
    for (const auto& [name, info] : types_)
        for (const auto& s : info->statics) s.reset();
}

const StaticInfo* Registry::find_static(std::string_view class_name,
                                        std::string_view static_name) const {
    const TypeInfo* t = find(class_name);
    return t ? t->static_field(static_name) : nullptr;
}

}  // namespace sk
