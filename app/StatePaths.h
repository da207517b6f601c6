#pragma once
// Paths into the running game's state, as scenarios name them: `prefs.KEY`, `Class.Static`,
// `Type.field[.field...]` and `id:Type.field...`, following reference fields into the objects and
// components they name. A path is parsed and checked once against the registry and the starting
// scene (so a typo fails before the first frame), then read or written between frames.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"

namespace sk {

class World;

// One step of a component path after its root type.
struct PathStep {
    enum class Kind {
        Field,          // .field of a component; `type` is the declaring type when known
        Index,          // .N of a list or of a vector/colour
        Component,      // :Type on an object
        Active,         // .active on an object (its own flag)
        ActiveInScene,  // .active_in_scene (it and its ancestors)
        Tag,
        Position,  // world position [x, y, z]
        Name,
    };
    Kind kind = Kind::Field;
    std::string name;
    std::size_t index = 0;
    const TypeInfo* type = nullptr;
};

struct StatePath {
    enum class Kind { Pref, Static, Component };
    Kind kind = Kind::Component;
    std::string text;
    std::string pref_key;
    const TypeInfo* static_owner = nullptr;
    const StaticInfo* static_info = nullptr;
    // Component paths: `id` empty means the first component of `root` in scene order.
    std::string id;
    const TypeInfo* root = nullptr;
    std::vector<PathStep> steps;
    // The field the path ends on (null when it ends on an index or an object property).
    const FieldInfo* last_field = nullptr;
};

// Answers reference look-ups from a parsed scene without live objects (checks before a run).
class SceneDescResolver final : public RefResolver {
public:
    SceneDescResolver(const SceneDesc& scene, SceneLoader& loader, const Registry& registry)
        : scene_(scene), loader_(loader), registry_(registry) {}
    GameObject* object(std::string_view ref) const override;
    bool has_component(std::string_view ref, std::type_index type) const override;
    bool has_component_like(std::string_view ref, bool (*is)(const Component*)) const override;
    TemplateRef templ(std::string_view name) const override;
    const Registry* registry() const override { return &registry_; }
    // The description of the object `ref` names; throws LoadError when none or ambiguous.
    const ObjectDesc& desc(std::string_view ref) const;

private:
    const SceneDesc& scene_;
    SceneLoader& loader_;
    const Registry& registry_;
};

// Reference look-ups in the running world: ids of live objects.
class WorldResolver final : public RefResolver {
public:
    explicit WorldResolver(World& world) : world_(world) {}
    GameObject* object(std::string_view ref) const override;
    TemplateRef templ(std::string_view name) const override;
    const Registry* registry() const override;

private:
    World& world_;
};

// Parses and checks a path. With a scene, ids are checked against it. Throws LoadError (reason).
StatePath parse_path(std::string_view text, const Registry& registry,
                     const SceneDescResolver* scene);

// Checks before a run that `value` can be written to `path`. Throws LoadError.
void check_write(const StatePath& path, const Json& value, const SceneDescResolver* scene);

// Reads the path now; empty references and objects that no longer exist read as null.
Json read_path(const StatePath& path, World& world);

// The component a path starts from: by id, or the first of its type in scene order.
Component* path_root(const StatePath& path, World& world);

struct WriteOutcome {
    // Set when the target (or a reference on the way) is empty or gone: the run fails.
    std::optional<std::string> gone;
    // Set when a preference changed its stored type.
    std::optional<std::string> warning;
};
// Writes `value` (checked by check_write). Throws LoadError for a reference that cannot be
// resolved among the live objects.
WriteOutcome write_path(const StatePath& path, const Json& value, World& world);

// Scenario and export typing of preferences: a JSON integer is an int, a number with a fraction
// or exponent a float, a string a string. Throws LoadError for anything else.
PrefValue pref_from_json(const Json& j);
// The value alone (ints as JSON ints, floats with a fraction, strings).
Json pref_to_json(const PrefValue& v);

}  // namespace sk
