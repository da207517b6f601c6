// Scene files that include other files, and scenes, includes and templates read again when their
// files change: what the game scene's split into screens, scenery and levels stands on.
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, emptied when the test ends.
struct Folder {
    fs::path dir;
    // The process id in the folder name keeps two test runs on one machine from writing to the
    // same place, while the name given by the test keeps tests within one run apart.
    explicit Folder(const std::string& name)
        : dir(fs::temp_directory_path() / ("skykin_" + name + "_" + std::to_string(::getpid()))) {
        // A folder left by an earlier run that stopped half way, under a process id now used
        // again, would bring stale files into this test. Removing a path that does not exist is no
        // error, so the usual first run passes through here too.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path file = dir / name;
        // Names may hold folders, as "parts/hud.json" does, and opening a stream does not create
        // them. Nothing happens when the folder is already there.
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // whole text is on disk before the path is returned and a loader opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }
    // Rewrites a file and moves its time stamp on, so that a rewrite within the file system's
    // clock tick still counts as a change.
    void rewrite(const std::string& name, const std::string& text) const {
        const fs::path file = dir / name;
        // The old time has to be read before the write, which sets a new one. The file must
        // already exist, since this call throws otherwise.
        const auto before = fs::last_write_time(file);
        write(name, text);
        // Counts from the old stamp and not from the present, so the new stamp differs from the
        // old one however quickly the rewrite follows the first write.
        fs::last_write_time(file, before + std::chrono::seconds(2));
    }
};

// An include path is taken from the folder of the file that holds it: the scene says
// "parts/hud.json", while hud.json, itself in parts, says just "more.json" to reach
// parts/more.json.
TEST(SceneInclude, IncludedObjectsTakeTheEntrysPlaceAndSeeTheWholeScene) {
    Folder f("include_place");
    f.write("parts/hud.json", R"({"_comment": "screens", "objects": [
        {"id": "bar", "components": [{"type": "Image", "fill": 0.25}]},
        {"include": "more.json"}]})");
    f.write("parts/more.json",
            R"({"objects": [{"id": "label", "components": [{"type": "Text", "text": "hi"}]}]})");
    const fs::path scene = f.write("scene.json", R"({"objects": [
        {"id": "first"},
        {"id": "hud", "children": [{"include": "parts/hud.json"}, {"id": "last"}]},
        {"id": "after", "components": [{"type": "Image", "fill": 0.5}]}]})");
    test::TestWorld tw;
    tw.load(scene);
    // Stops the test here when the include was not expanded, as the next line dereferences the
    // same lookup.
    ASSERT_NE(tw.obj("hud/bar"), nullptr);
    EXPECT_FLOAT_EQ(tw.obj("hud/bar")->get_component<Image>()->fill(), 0.25f);
    EXPECT_EQ(tw.obj("hud/label")->get_component<Text>()->text, "hi");
    std::vector<std::string> order;
    for (GameObject* c : tw.obj("hud")->children()) order.push_back(c->id());
    // The ids carry the "hud/" prefix of the object around the include entry, though the included
    // files know nothing of it. "label" comes through two includes and still stands between "bar"
    // and "last", so entries are expanded in place and not appended at the end.
    EXPECT_EQ(order, (std::vector<std::string>{"hud/bar", "hud/label", "hud/last"}));
    // The six are first, hud, hud/bar, hud/label, hud/last and after. The two include entries
    // leave no object of their own behind.
    EXPECT_EQ(tw->object_count(), 6u);
}

// Each bad include is one line naming the file and place where it goes wrong, and why.
TEST(SceneInclude, BadIncludesAreOneLineNamingTheFilePlaceAndReason) {
    Folder f("include_bad");
    // Ends in a slash because the expected lines below are built by plain joining of folder and
    // file name.
    const std::string d = f.dir.string() + "/";
    f.write("self.json", R"({"objects": [{"include": "self.json"}]})");
    f.write("a.json", R"({"objects": [{"include": "b.json"}]})");
    // The include is the second entry, so the error for the cycle must point at /objects/1 of this
    // file and not at the place in a.json or the scene where the chain began.
    f.write("b.json", R"({"objects": [{"id": "x"}, {"include": "a.json"}]})");
    // The stray comma is on the second line of the text. The expected start ends at "2:", so
    // neither the column nor the parser's own wording is fixed by this test.
    f.write("notjson.json", "{\"objects\": [\n  {\"id\": 1,}\n]}");
    f.write("noobjects.json", R"({"children": []})");
    f.write("badobj.json", R"({"objects": [{"id": "q", "colour": 1}]})");
    f.write("dup.json", R"({"objects": [{"id": "twice"}]})");
    std::string chain;
    // Writes deep0 to deep19, each including the next. The scene's include of deep0 is the first
    // level, so deep15 is the sixteenth included file, and its own include of deep16 is the one
    // refused.
    for (int i = 0; i < 20; ++i)
        f.write("deep" + std::to_string(i) + ".json",
                R"({"objects": [{"include": "deep)" + std::to_string(i + 1) + R"(.json"}]})");
    // Closes the chain with a valid file, so that the depth limit is the only thing wrong with it
    // and a missing file cannot be the cause of the error.
    f.write("deep20.json", R"({"objects": []})");
    struct Case {
        const char* what;
        std::string scene;
        std::string expected;
    };
    const Case cases[] = {
        {"missing file", R"({"objects": [{"id": "k"}, {"include": "gone.json"}]})",
         d + "scene.json:/objects/1/include: no such file '" + d + "gone.json'"},
        {"not a string", R"({"objects": [{"include": 3}]})",
         d + "scene.json:/objects/0/include: expected a string"},
        {"absolute path", R"({"objects": [{"include": "/etc/x.json"}]})",
         d + "scene.json:/objects/0/include: include path '/etc/x.json' must be relative"},
        {"other keys", R"({"objects": [{"include": "dup.json", "id": "z"}]})",
         d + "scene.json:/objects/0/id: unknown key 'id'"},
        {"includes itself", R"({"objects": [{"include": "self.json"}]})",
         d + "self.json:/objects/0/include: include cycle: 'self.json' is already being read"},
        {"cycle of two", R"({"objects": [{"include": "a.json"}]})",
         d + "b.json:/objects/1/include: include cycle: 'a.json' is already being read"},
        {"too deep", R"({"objects": [{"include": "deep0.json"}]})",
         d + "deep15.json:/objects/0/include: includes nested deeper than 16 files"},
        {"malformed", R"({"objects": [{"include": "notjson.json"}]})", d + "notjson.json:2:"},
        {"no objects", R"({"objects": [{"include": "noobjects.json"}]})",
         d + "noobjects.json:/children: unknown key 'children'"},
        {"bad object inside", R"({"objects": [{"include": "badobj.json"}]})",
         d + "badobj.json:/objects/0/colour: unknown key 'colour'"},
        {"duplicate id across files", R"({"objects": [{"id": "twice"}, {"include": "dup.json"}]})",
         d + "dup.json:/objects/0: duplicate id 'twice'"},
    };
    // The cases share the included files written above, and only scene.json is replaced for each
    // of them. A new world per case keeps one failed load from affecting the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path scene = f.write("scene.json", c.scene);
        test::TestWorld tw;
        try {
            tw->loader().load_file(scene);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the line begins with the expected text. The file and place must therefore
            // come first.
            EXPECT_EQ(what.rfind(c.expected, 0), 0u) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

// A scene, one of its includes, or a template it instances, edited between two loads: the
// second load sees the edit; untouched files are not read again.
TEST(SceneInclude, EditedScenesIncludesAndTemplatesAreReadAgain) {
    Folder f("include_reload");
    f.write("templates/mark.json", R"({"components": [{"type": "Text", "text": "old mark"}]})");
    f.write(
        "part.json",
        R"({"objects": [{"id": "part", "components": [{"type": "Text", "text": "old part"}]}]})");
    // Holds one object from each source: "part" from an include, "m" from a template and "own"
    // from the scene itself.
    f.write("scene.json", R"({"objects": [{"include": "part.json"}, {"template": "mark", "id": "m"},
                                           {"id": "own", "components": [{"type": "Text", "text": "old own"}]}]})");
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* id;
        const char* expected;
    };
    // The edits add up, because the files are not restored between cases: by the third case the
    // template and the include already hold their new texts.
    const Case cases[] = {
        {"template", "templates/mark.json",
         R"({"components": [{"type": "Text", "text": "new mark"}]})", "m", "new mark"},
        {"include", "part.json",
         R"({"objects": [{"id": "part", "components": [{"type": "Text", "text": "new"}]}]})",
         "part", "new"},
        {"scene", "scene.json",
         R"({"objects": [{"include": "part.json"}, {"template": "mark", "id": "m"},
                         {"id": "own", "components": [{"type": "Text", "text": "new own"}]}]})",
         "own", "new own"},
    };
    // One world serves all the loads. With a new one per case there would be no earlier load for
    // the edit to be compared with.
    test::TestWorld tw;
    tw->loader().set_templates_dir(f.dir / "templates");
    const auto first = tw->loader().load_file(f.dir / "scene.json");
    EXPECT_EQ(tw->loader().load_file(f.dir / "scene.json"), first)
        << "nothing changed: the same description";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first two cases scene.json itself stays untouched, so checking only the scene's
        // own time stamp would miss the edit and give the old text.
        f.rewrite(c.file, c.text);
        // Builds the scene's objects and does not stop at the description, so the text below is
        // read from a live component.
        tw.load(f.dir / "scene.json");
        ASSERT_NE(tw.obj(c.id), nullptr);
        EXPECT_EQ(tw.obj(c.id)->get_component<Text>()->text, c.expected);
    }
}

// A template spawned at run time, not instanced by the scene, is read again too once it changed
// and a scene loads.
TEST(SceneInclude, AnEditedTemplateIsReadAgainAtTheNextSceneLoad) {
    Folder f("template_reload");
    f.write("templates/fx.json", R"({"components": [{"type": "Text", "text": "one"}]})");
    f.write("scene.json", R"({"objects": [{"id": "a"}]})");
    test::TestWorld tw;
    tw->loader().set_templates_dir(f.dir / "templates");
    tw.load(f.dir / "scene.json");
    // The template is asked for by name, without folder or extension. The scene does not mention
    // it, so its file is read because of this call.
    const TemplateRef before = tw->loader().template_file("fx");
    EXPECT_EQ(tw->loader().template_file("fx").desc, before.desc) << "cached while unchanged";
    f.rewrite("templates/fx.json", R"({"components": [{"type": "Text", "text": "two"}]})");
    // The scene file has not changed, yet loading it is the step after which the edited template
    // has to be noticed.
    tw.load(f.dir / "scene.json");
    const TemplateRef after = tw->loader().template_file("fx");
    ASSERT_NE(after.desc, before.desc);
    // The description keeps field values under their names in the file, so the new text can be
    // checked without spawning an object.
    EXPECT_EQ(after.desc->components.at(0).fields.at("text"), "two");
}

}  // namespace
}  // namespace sk
