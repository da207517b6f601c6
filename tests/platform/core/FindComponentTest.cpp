// find_related_component: the object itself first, then its ancestors nearest first, then its
// descendants depth first in child order, whatever the objects' active states.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/FindComponent.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// root > body > (leg > hoof), (head); each case puts Text on some of them and asks from one.
TEST(FindComponent, OwnObjectThenAncestorsThenDescendants) {
    struct Case {
        const char* from;
        std::vector<const char*> carriers;
        const char* found;  // "" for none
    };
    const Case cases[] = {
        {"body", {"root", "body", "leg"}, "body"},
        {"body", {"root", "leg"}, "root"},
        {"leg", {"root", "body"}, "body"},
        {"body", {"hoof", "head"}, "hoof"},
        {"body", {"head"}, "head"},
        {"leg", {"head"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.found);
        test::TestWorld tw;
        tw.load_json(
            R"({"objects": [{"id": "root", "children": [{"id": "body", "active": false, "children": [
            {"id": "leg", "children": [{"id": "hoof"}]}, {"id": "head"}]}]}]})");
        for (const char* id : c.carriers) tw.obj(id)->add_component<Text>()->text = id;
        const Text* t = find_related_component<Text>(*tw.obj(c.from));
        EXPECT_EQ(t ? t->text : "", c.found);
    }
}

}  // namespace
}  // namespace sk
