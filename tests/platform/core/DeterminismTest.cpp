// The same scene, seed and frame time give the same state, bit for bit: two runs agree, and the
// hash after 500 frames matches the value stored here. When a change of behaviour is intended,
// the stored value is updated in the same commit, with the reason in its message.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/anim/ClipPlayer.h"
#include "platform/core/StateDump.h"
#include "platform/nav/NavAgent.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

std::uint64_t run_once() {
    test::TestWorld tw(1.0 / 60.0, 7);
    tw.load(test::fixture("determinism/world.json"));
    tw.step();
    tw.obj("dog")->get_component<NavAgent>()->set_destination({12, 0, 9});
    tw.obj("dog")->get_component<ClipPlayer>()->cross_fade("walk", 0.3f);
    tw.step(499);
    return state_hash(tw.world());
}

TEST(Determinism, TwoRunsAgreeAndMatchTheStoredHash) {
    const std::uint64_t a = run_once();
    const std::uint64_t b = run_once();
    EXPECT_EQ(a, b);
    constexpr std::uint64_t kStored = 7122620908043643208ull;
    EXPECT_EQ(a, kStored) << "state hash is now " << a;
}

}  // namespace
}  // namespace sk
