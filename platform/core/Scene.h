#pragma once
// Scene files: parsing and checking a scene (or template) file into descriptions, and building
// live objects from them. A scene is checked completely before any object is made, so a bad
// file is rejected with one line (file, JSON pointer, reason) and nothing started.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/core/Math.h"
#include "platform/core/Printable.h"

namespace sk {

class Registry;
struct TypeInfo;
class World;

// One line: "file:/json/pointer: reason"; whatever of the file it echoes is shown printable.
class SceneError : public std::runtime_error {
public:
    explicit SceneError(const std::string& what) : std::runtime_error(printable(what)) {}
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    // Field values by name, with the place each came from ("file:/json/pointer").
    std::map<std::string, Json> fields;
    std::map<std::string, std::string> field_locations;
    std::string location;
    // For a component that came from a template: the scene entry that instanced it.
    std::string via;
    // Id prefix of the template instance this component came from ("" at the scene level):
    // its references are looked up inside that instance first.
    std::string scope;
};

struct ObjectDesc {
    std::string id;       // own id segment ("" when the object has none)
    std::string full_id;  // path from the scene root, or from the template root in a template
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{0.0f};
    Vec3 rotation_deg{0.0f};
    Vec3 scale{1.0f};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    // Objects in this tree (itself included) and its depth, templates expanded.
    std::size_t tree_objects = 1;
    int tree_depth = 1;
    std::string file;
    std::string pointer;
    std::string location() const { return file + ":" + (pointer.empty() ? "/" : pointer); }
};

struct SceneDesc {
    std::string file;
    std::vector<ObjectDesc> objects;
    std::map<std::string, TemplateRef, std::less<>> templates;
    Json settings = Json::object();
    // The box every shape of the scene's own objects fills where the scene places it (colliders,
    // as loaded: before anything moves); empty when the scene has none.
    bool has_shapes = false;
    Vec3 shapes_min{0.0f}, shapes_max{0.0f};
    // Full id -> description, for every object with an id.
    std::unordered_map<std::string, const ObjectDesc*> ids;
    // Last id segment -> full ids that end with it.
    std::unordered_map<std::string, std::vector<std::string>> bare_ids;
};

// Where the game's assets live: $SKYKIN_ASSETS, next to the installed binary, or the source tree.
std::filesystem::path assets_root();
// The game's scenes by build index, as assets/scenes/build.json lists them ({"scenes": [file
// names]}); empty without that file. Throws SceneError on a malformed list.
std::vector<std::filesystem::path> scene_list();
// The scene file of a build index; nullopt for an index the list does not have.
std::optional<std::filesystem::path> scene_path_for_index(int build_index);

class SceneLoader {
public:
    explicit SceneLoader(const Registry& registry) : registry_(registry) {}

    // Parses and checks a whole scene file. Throws SceneError. A file loaded before is not parsed
    // again while it and every file it read (its includes, the template files it uses) keep
    // their size and modification time: reloading the game scene at every level start costs
    // nothing, and an edited include or template is read again at the next load.
    std::shared_ptr<SceneDesc> load_file(const std::filesystem::path& file);
    std::shared_ptr<SceneDesc> load_json(const Json& doc, const std::string& file);
    // What the engine services will ask of the scene when it loads (Registry::scene_checks:
    // settings blocks, the navigation budget), checked from the description alone. The services
    // make the same checks while loading; a file that is only checked gets them here. Throws
    // SceneError.
    void check_services(const SceneDesc& scene) const;
    // A template from assets/scenes/templates/<name>.json (cached; a scene load drops the cached
    // templates whose files changed since). Throws SceneError.
    TemplateRef template_file(const std::string& name);
    void set_templates_dir(std::filesystem::path dir) { templates_dir_ = std::move(dir); }
    const Registry& registry() const { return registry_; }

    // Most include files open inside one another (a.json includes b.json includes ...).
    static constexpr int kMaxIncludeDepth = 16;

    // A file as it was when it was read.
    struct FileStamp {
        std::string path;
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
    };

private:
    friend class DescParser;
    // Records that the load in progress read `file` (its stamp decides when it is read again).
    void note_read(const std::filesystem::path& file);
    void note_read(const std::vector<FileStamp>& files);
    static bool unchanged(const std::vector<FileStamp>& files);

    const Registry& registry_;
    std::optional<std::filesystem::path> templates_dir_;
    struct CachedTemplate {
        TemplateRef ref;
        std::vector<FileStamp> files;
    };
    std::map<std::string, CachedTemplate, std::less<>> template_cache_;
    std::vector<std::string> template_stack_;
    // The files each load in progress has read, innermost (a template being read) last.
    std::vector<std::vector<FileStamp>> reading_;
    struct CachedScene {
        std::vector<FileStamp> files;
        std::shared_ptr<SceneDesc> desc;
    };
    std::map<std::string, CachedScene, std::less<>> scene_cache_;
};

// A key escaped for use in a JSON pointer ("a/b" -> "a~1b").
std::string escape_json_pointer(std::string_view key);
// Whether the object carries a component for which `is` holds (base-class field checks).
bool desc_has_component_like(const ObjectDesc& d, bool (*is)(const Component*));

// Reads a JSON file; malformed JSON becomes a SceneError "file:line:col: malformed JSON: ...".
Json read_json_file(const std::filesystem::path& file);

// Builds live objects from descriptions. Friend of the object classes.
class SceneBuilder {
public:
    // Every top-level object of the scene, fields wired, creation hooks not yet run.
    static std::vector<GameObject*> build_scene(World& world, const SceneDesc& scene);
    // A template copy; `scene_ids` resolve references that leave the template.
    static GameObject* build_template(World& world, const ObjectDesc& root, GameObject* parent);
    // Runs the creation hooks of every component under these roots, in scene order.
    static void run_awake(const std::vector<GameObject*>& roots);

private:
    using PendingFields = std::vector<std::pair<Component*, const ComponentDesc*>>;
    // Makes the objects and components of a tree; their fields are set afterwards.
    static GameObject* make_tree(World& world, const ObjectDesc& d, GameObject* parent,
                                 std::unordered_map<std::string, GameObject*>& ids,
                                 PendingFields& pending);
};

}  // namespace sk
