/*
 * Builds a JSON array of the world's live objects and hashes its text together with the clock.
 * Each object's entry comes from dump_object(), so two runs can be compared by one number and then
 * object by object.
 */
#include "platform/core/StateDump.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace sk {

Json dump_object(GameObject& obj) {
    Json o;
    o["name"] = obj.name();
    if (!obj.id().empty()) o["id"] = obj.id();
    o["tag"] = obj.tag();
    o["active"] = obj.active_self();
    const Transform& t = obj.transform();
    o["position"] = FieldTraits<Vec3>::read(t.position()).to_json();
    const Quat q = t.rotation();
    o["rotation"] =
        Json::array({float_json(q.w), float_json(q.x), float_json(q.y), float_json(q.z)});
    // Local scale, unlike the world-space position and rotation above.
    o["scale"] = FieldTraits<Vec3>::read(t.local_scale()).to_json();
    Json comps = Json::array();
    for (const auto& c : obj.components()) {
        Json cj;
        const Component& comp = *c;  // typeid of a plain reference: no side effect to evaluate
        const TypeInfo* info = comp.type_info();
        cj["type"] = info ? info->name : short_type_name(typeid(comp));
        cj["enabled"] = c->enabled();
        // Without type info a component shows only its type name and enabled flag, so its other
        // state cannot change the hash.
        if (info)
            for (const auto& f : info->fields) cj[f.name] = f.read(*c).to_json();
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    return o;
}

Json dump_world(World& world) {
    Json objs = Json::array();
    for (GameObject* o : world.objects()) objs.push_back(dump_object(*o));
    return objs;
}

std::uint64_t state_hash(World& world) {
    const std::string text = dump_world(world).dump() + "|" +
                             std::to_string(world.clock().frame_count()) + "|" +
                             float_json(static_cast<float>(world.clock().time())).dump();
    std::uint64_t h = 1469598103934665603ull;
    // Bytes are read unsigned: a signed char above 127 would sign-extend and alter the high bits
    // of h.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace sk
