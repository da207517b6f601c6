// Scene files: building objects, wiring references, template instances, and rejecting bad files
// with one line that names the file, the JSON pointer and the reason.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// Loads scenes from fixture files and from JSON in the code, then checks either the live objects
// or the single error line that results. JSON goes to the loader, which checks it and gives a
// description; the world builds objects from that, and the tests look them up by id. The fixture's
// tests each start with a new world, and the templates folder is set before any load because
// scenes name templates without a path. The later tests outside the fixture make their own world,
// one of them with extra component types.
struct SceneTest : ::testing::Test {
    test::TestWorld tw;
    void SetUp() override { tw->loader().set_templates_dir(test::fixture("core/templates")); }
};

TEST_F(SceneTest, BuildsObjectsTransformsAndFields) {
    tw.load(test::fixture("core/scene.json"));
    EXPECT_FLOAT_EQ(tw.obj("hud/health")->get_component<Image>()->fill(), 0.5f);
    EXPECT_EQ(tw.obj("label"), nullptr);  // "label" is ambiguous (hud/label, m1/label ...)
    EXPECT_EQ(tw.obj("hud/label")->get_component<Text>()->text, "hello");
    GameObject* anim = tw.obj("anim");
    EXPECT_FLOAT_EQ(anim->transform().position().y, 2.0f);
    // Compared with a tolerance, unlike the values around it, because the direction is computed
    // from a rotation and picks up rounding on the way.
    EXPECT_NEAR((anim->transform().forward()).x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(anim->transform().local_scale().z, 2.0f);
    EXPECT_EQ(tw->object_count(), 14u);
}

// Two instances of one template are compared: m1 overrides values and m2 shows what the template
// gives by itself. An override that leaked into the shared template would show up in m2.
TEST_F(SceneTest, TemplateInstancesTakeOverridesAndResolveInsideThemselves) {
    tw.load(test::fixture("core/scene.json"));
    GameObject* m1 = tw.obj("m1");
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m1->tag(), "Check_point");
    EXPECT_FLOAT_EQ(m1->get_component<Image>()->fill(), 0.75f);
    EXPECT_EQ(tw.obj("m1/label")->get_component<Text>()->text, "first");
    // Still the template's own text, although m1 replaced its copy of the same label.
    EXPECT_EQ(tw.obj("m2/label")->get_component<Text>()->text, "mark");
    EXPECT_FALSE(tw.obj("m2")->active_self());
    // m1's button is wired to m1's own label, not m2's.
    Button* b = tw.obj("m1/btn")->get_component<Button>();
    // Guards the index on the next line, which would be out of bounds if the binding had been
    // lost.
    ASSERT_EQ(b->on_click.size(), 1u);
    EXPECT_EQ(b->on_click[0].target.get(), tw.obj("m1/label"));
}

TEST_F(SceneTest, ButtonClickRunsItsBindingOnlyWhenItCan) {
    tw.load(test::fixture("core/scene.json"));
    tw.step();
    auto* anim = tw.obj("anim")->get_component<Animator>();
    Button* go = tw.obj("go")->get_component<Button>();
    // The refused click comes first on purpose: it also shows that "attack" starts out false, so
    // the true value at the end can come only from the accepted click.
    go->interactable = false;
    EXPECT_FALSE(go->click());
    EXPECT_FALSE(anim->get_bool("attack"));
    go->interactable = true;
    EXPECT_TRUE(go->click());
    EXPECT_TRUE(anim->get_bool("attack"));
}

// Both copies come from one template reference. Targets therefore have to be resolved for each
// spawn; if they were kept with the template, both buttons would act on the same label.
TEST_F(SceneTest, SpawnedCopiesGetTheirOwnWiring) {
    tw.load(test::fixture("core/scene.json"));
    const TemplateRef t = tw->loader().template_file("marker");
    GameObject* a = tw->spawn(t, {1, 0, 0}, identity_quat());
    GameObject* b = tw->spawn(t, {2, 0, 0}, identity_quat());
    // Looked up from the copy's own root, since names such as "btn" and "label" occur in both
    // copies.
    Button* bb = b->find_child("btn")->get_component<Button>();
    EXPECT_EQ(bb->on_click[0].target.get(), b->find_child("label"));
    // Fails as well when both lookups give null, a case the comparison above would let through if
    // the target were null too.
    EXPECT_NE(a->find_child("label"), b->find_child("label"));
    EXPECT_FLOAT_EQ(b->transform().position().x, 2.0f);
}

TEST_F(SceneTest, LoadingAnotherSceneReplacesEverything) {
    tw.load(test::fixture("core/scene.json"));
    // Held as an ObjRef because the object goes away with its scene. The reference can then be
    // tested and turns false, whereas a plain pointer would be left dangling.
    ObjRef old = tw.obj("anim");
    tw.load_json(R"({"objects": [{"id": "only"}]})");
    EXPECT_FALSE(old);
    EXPECT_EQ(tw->object_count(), 1u);
    EXPECT_NE(tw.obj("only"), nullptr);
}

struct BadScene {
    const char* json;
    const char* expected;  // the error line must contain this
};

TEST_F(SceneTest, BadFilesAreRejectedWithFilePointerAndReason) {
    // The expected texts are pieces of the line, and only the first includes the "<test>" source
    // name. Bindings are counted from 0 and arguments from 1: in the case with args ["x", 3] the 3
    // stands at index 1 and is reported as argument 2. The "marker" and "loop" templates come from
    // the fixture's templates folder.
    const BadScene cases[] = {
        {R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
         "<test>:/objects/0/components/0/type: unknown component type 'Nope'"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Image", "fil": 1}]}]})",
         "/objects/0/components/0/fil: unknown field 'fil' of Image"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Image", "fill": "full"}]}]})",
         "/objects/0/components/0/fill: field 'fill' of Image: expected a number, got a string"},
        {R"({"objects": [{"id": "a"}, {"id": "a"}]})",
         "/objects/1: duplicate id 'a' (first at /objects/0)"},
        {R"({"objects": [{"id": "b", "components": [{"type": "Button", "on_click": [{"target": "zz", "call": "Animator.SetBool", "args": ["x", true]}]}]}]})",
         "/objects/0/components/0/on_click: field 'on_click' of Button: [0]: no object with id "
         "'zz'"},
        {R"({"objects": [{"id": "b", "components": [{"type": "Button", "on_click": [{"target": "b", "call": "Animator.SetBool", "args": ["x", true]}]}]}]})",
         "object 'b' has no Animator"},
        {R"({"objects": [{"id": "b", "components": [{"type": "Animator"}, {"type": "Button", "on_click": [{"target": "b", "call": "Animator.SetBool", "args": ["x"]}]}]}]})",
         "Animator.SetBool takes another number of arguments"},
        {R"({"objects": [{"id": "b", "components": [{"type": "Animator"}, {"type": "Button", "on_click": [{"target": "b", "call": "Animator.SetBool", "args": ["x", 3]}]}]}]})",
         "argument 2: expected a bool, got an int"},
        {R"({"objects": [{"template": "missing_one"}]})",
         "/objects/0/template: template 'missing_one'"},
        {R"({"objects": [{"template": "loop"}]})", "contains itself"},
        {R"({"objects": [{"template": "marker", "set": {"Text.text": "x"}}]})",
         "/objects/0/set/Text.text: no Text on that object"},
        {R"({"objects": [{"template": "../etc/passwd"}]})", "bad template name"},
        {R"({"objects": [{"id": "a/b"}]})", "/objects/0/id: bad id 'a/b'"},
        {R"({"objects": [{"id": "a", "colour": 1}]})", "/objects/0/colour: unknown key 'colour'"},
        {R"({"objects": [{"id": "a", "position": [1, 2]}]})",
         "/objects/0/position: expected [x, y, z]"},
        {R"({"things": []})", "unknown key 'things'"},
        {R"([1, 2])", "a scene must be a JSON object"},
    };
    for (const auto& c : cases) {
        try {
            // The text is parsed before the loader sees it, so each case must be valid JSON with a
            // wrong meaning. A syntax error would throw the JSON library's own exception, which is
            // not caught below. Loading alone has to find the fault, since no objects are built
            // here.
            tw->loader().load_json(nlohmann::json::parse(c.json), "<test>");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const SceneError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

TEST_F(SceneTest, MalformedJsonNamesTheLineAndColumn) {
    const auto file = std::filesystem::temp_directory_path() / "skykin_bad_scene.json";
    { std::ofstream(file) << "{\n  \"objects\": [\n    {\"id\": \"a\",}\n  ]\n}\n"; }
    try {
        tw->loader().load_file(file);
        ADD_FAILURE() << "accepted malformed JSON";
    } catch (const SceneError& e) {
        // The stray comma is on the third line of the file written above. Only the line number is
        // fixed here; the column may be whatever the parser reports.
        EXPECT_NE(std::string(e.what()).find(file.string() + ":3:"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("malformed JSON"), std::string::npos) << e.what();
    }
    // Runs after a failed check too, because the EXPECT and ADD_FAILURE macros record a failure
    // without leaving the test.
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// A field typed with a base class takes any object whose component derives from it.
class Widget : public Component {};
class Dial : public Widget {};
class Holder : public Component {
public:
    // Typed with the base class, which is never registered under a name of its own in this test,
    // so a scene can fill it only through a derived component.
    Ref<Widget> widget;
    static void describe(TypeBuilder<Holder>& t) {
        t.field("widget", &Holder::widget, Field::Required);
    }
};
// Two levels below Widget, with Dial between them, so accepting it means following the chain of
// base classes and not just the direct parent. Scenes know it by its registered name, "Dial".
class DialType : public Dial {
public:
    static void describe(TypeBuilder<DialType>&) {}
};

TEST(SceneRefs, BaseClassFieldsAcceptDerivedComponents) {
    // The extra types are handed to the world's constructor, so their names are known before the
    // first scene is read.
    test::TestWorld tw(1.0 / 60.0, 1, [](Registry& r) {
        r.add<Holder>("Holder");
        r.add<DialType>("Dial");
    });
    tw.load_json(R"({"objects": [{"id": "d", "components": [{"type": "Dial"}]},
                                 {"id": "h", "components": [{"type": "Holder", "widget": "d"}]}]})");
    // The file names an object, while the field refers to the component found on it. Asking the
    // reference for its object leads back to "d".
    EXPECT_EQ(tw.obj("h")->get_component<Holder>()->widget.object(), tw.obj("d"));
    // The object "h" exists, but its only component is a Holder, which is not a Widget. An id that
    // resolves is thus not enough; the object must also carry a component of the right type.
    EXPECT_THROW(
        tw->loader().load_json(
            nlohmann::json::parse(
                R"({"objects": [{"id": "h", "components": [{"type": "Holder", "widget": "h"}]}]})"),
            "<t>"),
        SceneError);
    // A required reference set to null is as good as missing.
    EXPECT_THROW(
        tw->loader().load_json(
            nlohmann::json::parse(
                R"({"objects": [{"id": "h", "components": [{"type": "Holder", "widget": null}]}]})"),
            "<t>"),
        SceneError);
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// Both instances are bad: the first gives text for a number, the second names a target that does
// not exist. The error has to point into the scene at the first one, index 0, and at the override
// at fault, not into the template's file.
TEST(SceneInstances, AnErrorInATemplateNamesTheInstanceThatUsedIt) {
    test::TestWorld tw;
    tw->loader().set_templates_dir(test::fixture("core/templates"));
    try {
        tw->loader().load_json(
            nlohmann::json::parse(
                R"({"objects": [{"template": "marker", "id": "m", "set": {"Image.fill": "x"}},
                                                                     {"template": "marker", "id": "n", "set": {"btn:Button.on_click": [{"target": "nowhere", "call": "Animator.SetBool", "args": ["x", true]}]}}]})"),
            "scene.json");
        ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
        // Here "scene.json" is only the label passed to load_json above, and no file of that name
        // is read.
        EXPECT_NE(std::string(e.what()).find("scene.json:/objects/0/set/Image.fill"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace sk
