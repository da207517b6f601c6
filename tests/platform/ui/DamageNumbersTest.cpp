// Floating damage numbers: what is recorded, where, under which style, and when entries go.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/DamageNumbers.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// Drives a DamageNumbers component from a small JSON scene, adding entries at an anchor object or
// at a fixed point and stepping the world to age them. Two views are compared: live() loses
// entries as their time runs out, while history() and total() keep the record. The fixture loads
// the scene and runs one frame before each test body; the last test builds its own worlds, because
// there the load itself must fail.
constexpr const char* kScene = R"({"objects": [
    {"id": "hud", "components": [{"type": "DamageNumbers", "styles": [
        {"key": "default", "lifetime": 1.0, "rise": 2.0},
        {"key": "crit", "lifetime": 0.5, "rise": 4.0, "color": [1, 0, 0], "size": 2}]}]},
    {"id": "hyena", "position": [10, 0, 0], "children": [{"id": "text", "position": [0, 2, 0]}]}]})";

struct DamageNumbersTest : ::testing::Test {
    // A sixteenth of a second is exact in binary, so lifetimes of 1.0 and 0.5 end on exactly frame
    // 16 and frame 8.
    test::TestWorld tw{1.0 / 16};
    DamageNumbers* dn = nullptr;
    void SetUp() override {
        tw.load_json(kScene);
        dn = tw.find<DamageNumbers>();
        tw.step();  // set-up frame
    }
};

TEST_F(DamageNumbersTest, RecordsTextStyleAnchorAndFrame) {
    dn->add("-3", tw.obj("hyena/text"), "default");
    dn->add_at("7", Vec3(1, 1, 1), "crit");
    dn->add("-1", ObjRef(), "default");  // no anchor: nothing shown
    // Stops the test on a wrong size, since the indexing below would otherwise run out of range.
    ASSERT_EQ(dn->history().size(), 2u);
    EXPECT_EQ(dn->total(), 2u);
    const DamageNumber& a = dn->history()[0];
    EXPECT_EQ(a.text, "-3");
    EXPECT_EQ(a.style, "default");
    EXPECT_EQ(a.anchor, "hyena/text");
    EXPECT_EQ(a.position, Vec3(10, 2, 0));  // the anchor's world position
    EXPECT_EQ(a.frame, tw->clock().frame_count());
    const DamageNumber& b = dn->history()[1];
    EXPECT_EQ(b.anchor, "");
    EXPECT_EQ(b.position, Vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(b.size, 2.0f);
    EXPECT_EQ(b.color, Vec4(1, 0, 0, 1));
}

TEST_F(DamageNumbersTest, EntriesRiseFadeAndGoAfterTheirStylesLifetime) {
    struct Case {
        const char* style;
        int frames_live;  // 1/16 s frames
    };
    const Case cases[] = {
        {"default", 16}, {"crit", 8}, {"unknown", 16}};  // unknown: default's look
    for (const auto& c : cases) {
        dn->add_at("5", Vec3(0), c.style);
        // Copied when added; alpha and position are then worked out from this copy and the current
        // time.
        const DamageNumber d = dn->live().back();
        EXPECT_EQ(d.style, c.style);
        tw.step(c.frames_live / 2);
        EXPECT_FLOAT_EQ(dn->alpha_now(d), 0.5f) << c.style;
        // Half the lifetime gives half the rise: 2.0 * 1.0 / 2 = 1 for default, 4.0 * 0.5 / 2 = 1
        // for crit.
        EXPECT_FLOAT_EQ(dn->position_now(d).y, d.rise * d.lifetime / 2.0f) << c.style;
        tw.step(c.frames_live / 2 - 1);
        EXPECT_EQ(dn->live().size(), 1u) << c.style << ": one frame before its end";
        tw.step(1);
        EXPECT_TRUE(dn->live().empty()) << c.style;
    }
    EXPECT_EQ(dn->history().size(), 3u);  // the record outlives the entries
}

TEST_F(DamageNumbersTest, TimeStoppedHoldsTheNumbers) {
    dn->add_at("1", Vec3(0), "default");
    tw->clock().set_time_scale(0.0f);
    // Twenty frames would outlast the 16-frame lifetime if time were running.
    tw.step(20);
    EXPECT_EQ(dn->live().size(), 1u);
}

TEST_F(DamageNumbersTest, HistoryIsBoundedTheTotalIsNot) {
    const int n = static_cast<int>(DamageNumbers::kHistory) + 6;
    for (int i = 0; i < n; ++i) dn->add_at(std::to_string(i), Vec3(0), "default");
    EXPECT_EQ(dn->total(), static_cast<std::uint64_t>(n));
    ASSERT_EQ(dn->history().size(), DamageNumbers::kHistory);
    // Six more than the bound were added, so texts 0 to 5 dropped off the front.
    EXPECT_EQ(dn->history().front().text, "6");
    EXPECT_EQ(dn->history().back().text, std::to_string(n - 1));
}

TEST(DamageNumbersScene, BadStylesAreRejected) {
    // In order: no key, a zero lifetime, an unknown field name, a colour with too few numbers.
    const char* bad[] = {
        R"([{"lifetime": 1}])",
        R"([{"key": "default", "lifetime": 0}])",
        R"([{"key": "default", "colour": [1, 1, 1]}])",
        R"([{"key": "default", "color": [1, 1]}])",
    };
    for (const char* styles : bad) {
        test::TestWorld tw;
        const std::string scene =
            std::string(
                R"({"objects": [{"id": "hud", "components": [{"type": "DamageNumbers", "styles": )") +
            styles + "}]}]}";
        EXPECT_THROW(tw.load_json(scene), SceneError) << styles;
    }
}

}  // namespace
}  // namespace sk
