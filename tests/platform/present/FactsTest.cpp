// The window finds the components that answer its facts through the registry's types: every type
// whose components implement the interface, in the registry's name order, then scene order; a
// class registered under two names is found once; the first answer skips inactive objects.
#include <gtest/gtest.h>

#include <vector>

#include "platform/present/Facts.h"
#include "platform/present/FoeFacts.h"
#include "platform/present/PlayerFacts.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

class Wolf : public Component, public FoeFacts {
public:
    float foe_health() const override { return 1.0f; }
    const Image* foe_bar() const override { return nullptr; }
    bool foe_flies() const override { return false; }
    static void describe(TypeBuilder<Wolf>&) {}
};

class Kite : public Component, public FoeFacts {
public:
    float foe_health() const override { return 2.0f; }
    const Image* foe_bar() const override { return nullptr; }
    bool foe_flies() const override { return true; }
    static void describe(TypeBuilder<Kite>&) {}
};

// Answers nothing.
class Stone : public Component {
public:
    static void describe(TypeBuilder<Stone>&) {}
};

void register_kinds(Registry& r) {
    r.add<Wolf>("Wolf");
    r.add<Kite>("Kite");
    r.add<Kite>("Kite_again");  // the same class once more
    r.add<Stone>("Stone");
}

constexpr const char* kScene = R"({"objects": [
  {"id": "wolf_1", "components": [{"type": "Wolf"}]},
  {"id": "kite_off", "active": false, "components": [{"type": "Kite"}]},
  {"id": "stone", "components": [{"type": "Stone"}]},
  {"id": "kite_1", "components": [{"type": "Kite"}]},
  {"id": "wolf_2", "components": [{"type": "Wolf"}]}
]})";

std::vector<const GameObject*> objects(const std::vector<const FoeFacts*>& found) {
    std::vector<const GameObject*> out;
    for (const FoeFacts* f : found) out.push_back(&object_of(*f));
    return out;
}

TEST(Facts, FoundByRegistryNameThenSceneOrderOnceEachAndFirstOnAnActiveObject) {
    test::TestWorld tw(1.0 / 60.0, 1, register_kinds);
    tw.load_json(kScene);
    EXPECT_EQ(objects(facts_of<FoeFacts>(tw.world())),
              (std::vector<const GameObject*>{tw.obj("kite_off"), tw.obj("kite_1"),
                                              tw.obj("wolf_1"), tw.obj("wolf_2")}));
    ASSERT_NE(first_facts<FoeFacts>(tw.world()), nullptr);
    EXPECT_EQ(&object_of(*first_facts<FoeFacts>(tw.world())), tw.obj("kite_1"));
    tw.obj("kite_1")->set_active(false);
    ASSERT_NE(first_facts<FoeFacts>(tw.world()), nullptr);
    EXPECT_EQ(&object_of(*first_facts<FoeFacts>(tw.world())), tw.obj("wolf_1"));

    // Nobody answers the player's facts here.
    EXPECT_TRUE(facts_of<PlayerFacts>(tw.world()).empty());
    EXPECT_EQ(first_facts<PlayerFacts>(tw.world()), nullptr);
}

}  // namespace
}  // namespace sk
