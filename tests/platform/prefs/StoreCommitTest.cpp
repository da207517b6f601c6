// The store reaches the disk through the system the app installs, at the end of each frame that
// changed it: after the late hooks and after the removal of destroyed objects, so a write from
// either is in that frame's commit. A World without the system never commits.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/StoreCommit.h"
#include "support/TestRegistry.h"

namespace sk {
namespace {

// Writes a key from the hook a case picks.
class Writer : public Component {
public:
    enum class When { Update, LateUpdate, Destroy };
    When when = When::Update;
    int value = 0;
    void update() override {
        if (when == When::Update) write();
    }
    void late_update() override {
        if (when == When::LateUpdate) write();
    }
    void on_destroy() override {
        if (when == When::Destroy) write();
    }

private:
    void write() { prefs_of(world()).set_int("written", ++value); }
};

TEST(StoreCommit, EachFrameThatChangedTheStoreCommitsItOnceAtItsEnd) {
    const struct Case {
        const char* name;
        Writer::When when;
        bool installed;
        int written;            // the value after two frames
        std::uint64_t commits;  // after two frames
    } cases[] = {
        {"a write in a per-frame hook", Writer::When::Update, true, 2, 2},
        {"a write in a late hook", Writer::When::LateUpdate, true, 2, 2},
        {"a write while destroyed objects are removed", Writer::When::Destroy, true, 1, 1},
        {"no commit system", Writer::When::Update, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prefs = Prefs::in_memory();
        World world(test::test_registry());
        world.lend(*prefs);
        install_platform_systems(world);
        if (c.installed) world.add_system<StoreCommit>(world);
        GameObject* o = world.create_object("writer");
        o->add_component<Writer>()->when = c.when;
        if (c.when == Writer::When::Destroy) world.destroy(o);
        world.frame(1.0 / 60.0);
        world.frame(1.0 / 60.0);
        EXPECT_EQ(prefs->get_int("written"), c.written);
        EXPECT_EQ(prefs->commit_count(), c.commits);
        EXPECT_EQ(prefs->dirty(), !c.installed);
        // A frame that writes nothing commits nothing.
        if (c.when == Writer::When::Destroy) {
            world.frame(1.0 / 60.0);
            EXPECT_EQ(prefs->commit_count(), c.commits);
        }
    }
}

// The store and the device reach components through the World's table of services: the lent
// store is the one they write, a World nobody lent one to keeps an in-memory store of its own
// from the first call, and a later lend replaces it.
TEST(StoreCommit, ComponentsReachTheLentStoreElseOneTheWorldKeeps) {
    World world(test::test_registry());
    EXPECT_FALSE(has_prefs(world));
    Prefs& own = prefs_of(world);
    own.set_int("k", 1);
    EXPECT_TRUE(has_prefs(world));
    EXPECT_EQ(&prefs_of(world), &own) << "the same store on every call";

    const auto lent = Prefs::in_memory();
    world.lend(*lent);
    GameObject* o = world.create_object("writer");
    o->add_component<Writer>();
    world.frame(1.0 / 60.0);
    EXPECT_EQ(lent->get_int("written"), 1);
    EXPECT_EQ(prefs_of(world).get_int("k", -1), -1) << "the lent store replaced the kept one";

    // One device per World, its lines in the World's log.
    Device& d = device_of(world);
    EXPECT_EQ(&device_of(world), &d);
    d.vibrate();
    EXPECT_TRUE(world.log().contains("vibrate"));
    World other(test::test_registry());
    EXPECT_NE(&device_of(other), &d);
    EXPECT_EQ(device_of(other).vibrations(), 0u);
}

}  // namespace
}  // namespace sk
