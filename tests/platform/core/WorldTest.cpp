// The frame order, set-up order, activation, destruction and look-ups of the World.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/detail/MemoryHint.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

class Probe : public Component {
public:
    // One trace shared by all probes, HintedProbe included, so that entries show the order between
    // objects. While it is null, note() records nothing.
    static inline std::vector<std::string>* trace = nullptr;
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
    void fixed_update() override { note("fixed"); }
    void later() { note("call"); }
    void note(const std::string& what) {
        if (trace) trace->push_back(game_object().name() + ":" + what);
    }
};

// An engine component with state of its own elsewhere (as a body has in physics): it records
// the memory hints the update pass gives it ahead of an update on its object.
class WarmedPart : public Component {
public:
    void awake() override { detail::MemoryHint::set(*this, &WarmedPart::warm); }
    static void warm(const Component& c, int stage) {
        if (Probe::trace)
            Probe::trace->push_back(c.game_object().name() + ":hint" + std::to_string(stage));
    }
};

struct WorldTest : ::testing::Test {
    std::vector<std::string> trace;
    test::TestWorld tw{0.02};
    void SetUp() override { Probe::trace = &trace; }
    // TearDown runs before the fixture's members are destroyed, so a hook that ran while tw goes
    // away would find no trace to write to.
    void TearDown() override { Probe::trace = nullptr; }
    Probe* probe(const std::string& label, GameObject* parent = nullptr) {
        GameObject* o = tw->create_object(label, parent);
        return o->add_component<Probe>();
    }
};

TEST_F(WorldTest, OneFrameRunsTheHooksInOrder) {
    Probe* p = probe("p");
    p->invoke(&Probe::later, 0.0);
    tw.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"p:awake", "p:start", "p:fixed", "p:update",
                                               "p:call", "p:late"}));
}

TEST_F(WorldTest, TheUpdatePassHintsTheEngineStateOfTheObjectsAheadInStagesBeforeTheirTurn) {
    // Hints are given a few places ahead, the farthest stage first; the first objects of the
    // pass get only the stages their place allows (two plain components, whose objects have no
    // engine state, come first and count as places). Updates keep scene order; a part that
    // updates nothing is hinted for the component that does.
    constexpr int kStages = 3;
    constexpr int kPlain = 2;
    constexpr int kObjects = kStages + 4;
    for (int i = 0; i < kPlain; ++i) probe("plain" + std::to_string(i));
    for (int i = 0; i < kObjects; ++i) {
        GameObject* o = tw->create_object(std::to_string(i));
        o->add_component<WarmedPart>();
        o->add_component<Probe>();
    }
    tw.step();
    trace.clear();
    tw.step();
    std::vector<std::string> updates;
    for (const std::string& t : trace)
        if (t.ends_with(":update")) updates.push_back(t);
    ASSERT_EQ(updates.size(), static_cast<std::size_t>(kPlain + kObjects));
    for (int i = 0; i < kPlain; ++i)
        EXPECT_EQ(updates[static_cast<std::size_t>(i)], "plain" + std::to_string(i) + ":update");
    for (int i = 0; i < kObjects; ++i) {
        const std::string name = std::to_string(i);
        EXPECT_EQ(updates[static_cast<std::size_t>(kPlain + i)], name + ":update");
        std::vector<int> stages;
        bool updated = false;
        for (const std::string& t : trace) {
            if (t == name + ":update") updated = true;
            if (t.starts_with(name + ":hint")) {
                EXPECT_FALSE(updated) << t << " came after the update";
                stages.push_back(t.back() - '0');
            }
        }
        // A suffix of 2, 1, 0: one stage for each place before this one, up to all.
        const int expected = std::min(kPlain + i, kStages);
        ASSERT_EQ(static_cast<int>(stages.size()), expected) << name;
        for (int k = 0; k < expected; ++k)
            EXPECT_EQ(stages[static_cast<std::size_t>(k)], expected - 1 - k);
    }
}

// The update pass also asks for what a type's scene fields refer to; it finds those fields from
// the type's description alone, each where it lies in the component (plain values are not
// among them).
class Pointing : public Component {
public:
    float speed = 0.0f;
    ObjRef target;
    int count = 0;
    Ref<Probe> probe;
    std::vector<ObjRef> route;
};

TEST(UpdateHints, ATypesReferenceFieldsAreFoundWhereTheyLie) {
    TypeInfo info;
    TypeBuilder<Pointing> t(info);
    t.field("speed", &Pointing::speed)
        .field("target", &Pointing::target)
        .field("count", &Pointing::count)
        .field("probe", &Pointing::probe)
        .field("route", &Pointing::route);
    const Pointing p;
    const auto at = [&p](const void* member) {
        return static_cast<std::size_t>(static_cast<const char*>(member) -
                                        reinterpret_cast<const char*>(&p));
    };
    ASSERT_EQ(info.ref_fields.size(), 3u);
    EXPECT_EQ(info.ref_fields[0].offset, at(&p.target));
    EXPECT_EQ(info.ref_fields[1].offset, at(&p.probe));
    EXPECT_EQ(info.ref_fields[2].offset, at(&p.route));
    // Empty references are asked for harmlessly.
    for (const RefFieldInfo& f : info.ref_fields)
        for (int level : {0, 1}) f.warm(reinterpret_cast<const char*>(&p) + f.offset, level);
}

TEST_F(WorldTest, InactiveObjectsWaitForTheirSetUpAndSkipHooks) {
    Probe* parent = probe("parent");
    Probe* child = probe("child", &parent->game_object());
    parent->game_object().set_active(false);
    EXPECT_FALSE(child->game_object().active_in_hierarchy());
    // The object's own switch stays on; it is the parent's state that makes the child inactive in
    // the hierarchy.
    EXPECT_TRUE(child->game_object().active_self());
    tw.step();
    trace.clear();
    tw.step();
    EXPECT_TRUE(trace.empty());
    parent->game_object().set_active(true);
    tw.step();
    // awake ran before the trace was cleared, so start comes first on activation, and both starts,
    // parent before child, precede the frame's other hooks.
    EXPECT_EQ(trace.front(), "parent:start");
    EXPECT_EQ(trace[1], "child:start");
}

TEST_F(WorldTest, TimeScaleWriteTakesEffectNextFrameAndDeltaIsCapped) {
    tw.step();
    tw->clock().set_time_scale(0.5f);
    // The write leaves the current delta alone: 0.02 until the next step, then 0.02 * 0.5 = 0.01.
    EXPECT_FLOAT_EQ(tw->clock().delta(), 0.02f);
    tw.step();
    EXPECT_FLOAT_EQ(tw->clock().delta(), 0.01f);
    tw.set_frame_time(1.0);
    tw.step();
    EXPECT_FLOAT_EQ(tw->clock().delta(), 0.05f);  // raw capped at 0.1, then scaled
    EXPECT_FLOAT_EQ(tw->clock().unscaled_delta(), 0.1f);
}

TEST_F(WorldTest, FixedStepsFollowScaledTime) {
    probe("p");
    tw.set_frame_time(0.05);
    // Each frame covers two and a half fixed steps, so the remainder has to carry over; dropping
    // it would give 4 * 2 = 8 steps.
    tw.step(4);  // 0.2 s of scaled time = 10 steps of 0.02
    int fixed = 0;
    for (const auto& t : trace) fixed += t == "p:fixed";
    EXPECT_EQ(fixed, 10);
    trace.clear();
    tw->clock().set_time_scale(0.0f);
    tw.step(3);
    fixed = 0;
    for (const auto& t : trace) fixed += t == "p:fixed";
    EXPECT_EQ(fixed, 0);
}

TEST_F(WorldTest, DestroyedObjectStaysUsableUntilTheFrameEnds) {
    Probe* p = probe("doomed");
    GameObject* o = &p->game_object();
    GameObject* child = tw->create_object("child", o);
    ObjRef ref(o), child_ref(child);
    Ref<Probe> comp(p);
    tw.step();
    tw->destroy(o);
    // With no delay given, the object still lives until the next step ends, so handles to it and
    // to its component keep working here. The child then goes with its parent.
    EXPECT_TRUE(ref);
    EXPECT_EQ(comp.get(), p);
    tw.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child_ref);
    EXPECT_EQ(comp.get(), nullptr);
    // The slot is reused, but old handles still test as gone.
    GameObject* fresh = tw->create_object("fresh");
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ObjRef(fresh));
}

TEST_F(WorldTest, TagLookUpsSeeActiveObjectsInSceneOrder) {
    GameObject* a = tw->create_object("a");
    GameObject* b = tw->create_object("b");
    GameObject* c = tw->create_object("c");
    // Tagged in the order c, a, b, so a look-up that followed the order of tagging would return c
    // first.
    c->set_tag("enemy");
    a->set_tag("enemy");
    b->set_tag("enemy");
    EXPECT_EQ(tw->find_with_tag("enemy"), a);
    a->set_active(false);
    EXPECT_EQ(tw->find_with_tag("enemy"), b);
    EXPECT_EQ(tw->find_all_with_tag("enemy"), (std::vector<GameObject*>{b, c}));
    b->set_tag("Untagged");
    EXPECT_EQ(tw->find_all_with_tag("enemy"), (std::vector<GameObject*>{c}));
    EXPECT_EQ(tw->find_with_tag("nobody"), nullptr);
}

TEST_F(WorldTest, FindComponentTakesTheFirstOnAnActiveObject) {
    Probe* first = probe("first");
    Probe* second = probe("second");
    EXPECT_EQ(tw->find_component<Probe>(), first);
    first->game_object().set_active(false);
    EXPECT_EQ(tw->find_component<Probe>(), second);
    EXPECT_EQ(second->game_object().get_component<Probe>(), second);
}

TEST_F(WorldTest, ReparentingKeepsTheWorldPose) {
    GameObject* a = tw->create_object("a");
    a->transform().set_position({10, 0, 0});
    a->transform().set_rotation(quat_from_euler_deg({0, 90, 0}));
    a->transform().set_local_scale(Vec3(2.0f));
    GameObject* b = tw->create_object("b");
    b->transform().set_position({10, 0, 5});
    // The world pose is kept by default. The distance of 5 becomes 2.5 in a's doubled space and
    // b's local scale becomes 0.5, which is why lossy_scale() still reads 1.
    b->set_parent(a);
    const Vec3 p = b->transform().position();
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.z, 5.0f, 1e-5f);
    EXPECT_NEAR(b->transform().lossy_scale().x, 1.0f, 1e-6f);
    b->set_parent(nullptr);
    EXPECT_NEAR(b->transform().position().z, 5.0f, 1e-5f);
    EXPECT_EQ(a->find_child("b"), nullptr);
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

TEST(Lifetime, RemovesItsObjectAfterItsSecondsOfGameTime) {
    test::TestWorld tw(0.1);
    tw.load_json(
        R"({"templates": [{"id": "puff", "components": [{"type": "Lifetime", "seconds": 0.5}]}],
                     "objects": [{"id": "keep", "components": [{"type": "Lifetime", "seconds": 0}]}]})");
    ObjRef puff = tw->spawn(tw->scene()->templates.at("puff"));
    tw.step(4);
    EXPECT_TRUE(puff);
    tw.step(2);
    EXPECT_FALSE(puff);
    EXPECT_NE(tw.obj("keep"), nullptr);
}

}  // namespace
}  // namespace sk
