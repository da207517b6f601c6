// The window's clip choice for glTF models: the clip for a table of object states (actions
// first, flight with its takeoff and landing, then the gait by ground speed), cross-fade
// weights, the walk and run rates that keep the feet on the ground, and a cross-fade played out
// on a hand-written model.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <cmath>

#include "client/ModelAnimator.h"
#include "platform/model/GltfLoader.h"
#include "platform/model/ModelLibrary.h"
#include "support/TestWorld.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/model/TestGltf.h"

namespace sk::client {
namespace {

// Tests how a model's animation is chosen, timed and blended. Tables drive the stateless parts:
// choose_clip turns a MotionInput into a clip name, clip_loops says whether that clip repeats,
// crossfade_weight and clip_rate give the blend and the playing speed. The choice depends on the
// clip that played before, which each input carries as a name, a time and a length. The last test
// then steps a ModelAnimator, which does keep state between calls, and reads the resulting joint
// angle from the palette.
TEST(ModelAnimatorTest, ChoosesTheClipForEachState) {
    struct Case {
        const char* what;
        MotionInput in;
        const char* clip;
    };
    // Starts from a default MotionInput, so a case states only the fields that matter to it and
    // the rest keep their defaults.
    auto with = [](auto set) {
        MotionInput m;
        set(m);
        return m;
    };
    const std::vector<Case> cases = {
        {"standing", {}, "idle"},
        {"slow", with([](MotionInput& m) { m.ground_speed = 1.0f; }), "walk"},
        {"barely moving", with([](MotionInput& m) { m.ground_speed = 0.2f; }), "idle"},
        {"walk bool without speed", with([](MotionInput& m) { m.walk = true; }), "walk"},
        {"run bool", with([](MotionInput& m) {
             // The flag wins over the speed: 1.0 alone gives "walk" in the case above.
             m.run = true;
             m.ground_speed = 1.0f;
         }),
         "run"},
        {"fast, no stated speeds", with([](MotionInput& m) { m.ground_speed = 5.0f; }), "run"},
        {"between the model's walk and run", with([](MotionInput& m) {
             // With both speeds stated, the gait changes at their midpoint, (1.5 + 5.0) / 2 =
             // 3.25, so 3.0 still walks.
             m.ground_speed = 3.0f;
             m.walk_speed = 1.5f;
             m.run_speed = 5.0f;
         }),
         "walk"},
        {"past the middle of walk and run", with([](MotionInput& m) {
             // 3.5 is just over the 3.25 midpoint, so it runs well before reaching the stated run
             // speed.
             m.ground_speed = 3.5f;
             m.walk_speed = 1.5f;
             m.run_speed = 5.0f;
         }),
         "run"},
        {"attack while running", with([](MotionInput& m) {
             m.attack = true;
             m.ground_speed = 6.0f;
         }),
         "attack"},
        {"fire over a bite", with([](MotionInput& m) {
             m.attack = true;
             m.fireattack = true;
         }),
         "fireattack"},
        {"eating", with([](MotionInput& m) { m.eat = true; }), "eat"},
        {"drinking", with([](MotionInput& m) {
             m.drink = true;
             m.walk = true;
         }),
         "drink"},
        {"hurt over an attack", with([](MotionInput& m) {
             m.hurt = true;
             m.attack = true;
         }),
         "hurt"},
        {"death over everything", with([](MotionInput& m) {
             m.die = true;
             m.hurt = true;
             m.attack = true;
             m.airborne = true;
         }),
         "die"},
        {"leaving the ground", with([](MotionInput& m) {
             m.airborne = true;
             m.previous = "walk";
         }),
         "takeoff"},
        {"taking off after eating", with([](MotionInput& m) {
             m.airborne = true;
             // An action done on the ground counts as having been on the ground, so the takeoff
             // still plays.
             m.previous = "eat";
         }),
         "takeoff"},
        {"takeoff not finished", with([](MotionInput& m) {
             m.airborne = true;
             m.previous = "takeoff";
             // 0.3 of 0.8 s has played, so the takeoff goes on until its length is reached.
             m.previous_time = 0.3f;
             m.previous_length = 0.8f;
         }),
         "takeoff"},
        {"takeoff done, climbing", with([](MotionInput& m) {
             m.airborne = true;
             m.previous = "takeoff";
             m.previous_time = 0.9f;
             m.previous_length = 0.8f;
             // Climbing decides here: the same ground speed of 9.0 without a vertical speed glides
             // in the next case.
             m.vertical_speed = 2.0f;
             m.ground_speed = 9.0f;
         }),
         "fly"},
        {"level and fast", with([](MotionInput& m) {
             m.airborne = true;
             m.previous = "fly";
             m.ground_speed = 9.0f;
         }),
         "glide"},
        {"level and slow", with([](MotionInput& m) {
             m.airborne = true;
             m.previous = "glide";
             m.ground_speed = 3.0f;
         }),
         "fly"},
        {"a flyer from the start", with([](MotionInput& m) { m.airborne = true; }), "fly"},
        {"down from flapping", with([](MotionInput& m) { m.previous = "fly"; }), "land"},
        {"down from gliding", with([](MotionInput& m) {
             m.previous = "glide";
             // 6.0 would be a running speed, but coming down from a flight clip plays the landing
             // before any gait.
             m.ground_speed = 6.0f;
         }),
         "land"},
        {"landing not finished", with([](MotionInput& m) {
             m.previous = "land";
             m.previous_time = 0.2f;
             m.previous_length = 0.5f;
         }),
         "land"},
        {"landed", with([](MotionInput& m) {
             m.previous = "land";
             // 0.6 s is past the 0.5 s length, so the landing is over and the ground speed picks
             // the gait again.
             m.previous_time = 0.6f;
             m.previous_length = 0.5f;
             m.ground_speed = 1.0f;
         }),
         "walk"},
        {"up again from a landing", with([](MotionInput& m) {
             m.airborne = true;
             m.previous = "land";
             // The landing is only 0.1 s into its 0.5 s, yet being airborne cuts it short; it does
             // not have to finish first.
             m.previous_time = 0.1f;
             m.previous_length = 0.5f;
         }),
         "takeoff"},
        {"after an attack in the air", with([](MotionInput& m) {
             m.airborne = true;
             // Unlike "eat", an attack can happen in flight, so it does not count as having stood
             // on the ground and no takeoff is played.
             m.previous = "attack";
         }),
         "fly"},
    };
    for (const Case& c : cases) EXPECT_EQ(choose_clip(c.in), c.clip) << c.what;
    for (const char* once : {"die", "hurt", "takeoff", "land"})
        EXPECT_FALSE(clip_loops(once)) << once;
    // The attacks, eating and drinking loop too, so they repeat for as long as the state that
    // chose them lasts.
    for (const char* loops :
         {"idle", "walk", "run", "fly", "glide", "attack", "fireattack", "eat", "drink"})
        EXPECT_TRUE(clip_loops(loops)) << loops;
}

TEST(ModelAnimatorTest, CrossFadeWeightsAndWalkRates) {
    struct Fade {
        float since, duration, weight;
    };
    // The weight is since / duration clamped to 0 to 1: 0.05 / 0.2 = 0.25, and 3.0 / 0.2 stops at
    // 1. A negative time gives 0, and a zero duration gives full weight at once instead of a
    // division by zero.
    for (const Fade& f : std::vector<Fade>{{0.0f, 0.2f, 0.0f},
                                           {0.05f, 0.2f, 0.25f},
                                           {0.1f, 0.2f, 0.5f},
                                           {0.2f, 0.2f, 1.0f},
                                           {3.0f, 0.2f, 1.0f},
                                           {-1.0f, 0.2f, 0.0f},
                                           {0.1f, 0.0f, 1.0f}})
        EXPECT_FLOAT_EQ(crossfade_weight(f.since, f.duration), f.weight)
            << f.since << " of " << f.duration;
    EXPECT_FLOAT_EQ(crossfade_weight(0.1f), 0.5f);  // the default fade is 0.2 s

    struct Rate {
        const char* clip;
        float speed, walk, run, rate;
    };
    // The rate is the ground speed over the clip's own stated speed, held between 0.5 and 2: 2.25
    // / 1.5 = 1.5, while 0.3 / 1.5 = 0.2 is raised to 0.5 and 9.0 / 1.5 = 6 is cut to 2. A zero on
    // either side of the division gives 1, as do clips other than the gaits.
    for (const Rate& r : std::vector<Rate>{{"walk", 1.5f, 1.5f, 5.0f, 1.0f},
                                           {"walk", 2.25f, 1.5f, 5.0f, 1.5f},
                                           {"walk", 0.9f, 1.5f, 5.0f, 0.6f},
                                           {"walk", 0.3f, 1.5f, 5.0f, 0.5f},  // clamped
                                           {"walk", 9.0f, 1.5f, 5.0f, 2.0f},  // clamped
                                           {"run", 7.5f, 1.5f, 5.0f, 1.5f},
                                           {"run", 5.0f, 1.5f, 0.0f, 1.0f},   // no stated run speed
                                           {"walk", 0.0f, 1.5f, 5.0f, 1.0f},  // walking on the spot
                                           {"idle", 3.0f, 1.5f, 5.0f, 1.0f},
                                           {"fly", 9.0f, 1.5f, 5.0f, 1.0f}})
        EXPECT_FLOAT_EQ(clip_rate(r.clip, r.speed, r.walk, r.run), r.rate)
            << r.clip << " at " << r.speed;
}

TEST(ModelAnimatorTest, ANewClipFadesInFromTheLastPose) {
    const GltfModel m = GltfLoader().load_bytes(
        [] {
            const std::string t = test::TestGltf::make().gltf();
            return std::vector<std::uint8_t>(t.begin(), t.end());
        }(),
        false, "strip.gltf", {});
    // Declared before the library because its callback holds a reference to this vector.
    std::vector<std::string> warnings;
    ModelLibrary lib(std::filesystem::path("/nonexistent"),
                     [&](std::string_view w) { warnings.emplace_back(w); });
    ModelAnimator anim;
    // Each play call refills this palette, so tip_angle reads the pose of the latest call. glm
    // indexes by column first: palette[1][0] is where joint 1 sends the X axis, and its y and x
    // give sine and cosine.
    std::vector<glm::mat4> palette;
    // The tip joint's angle about Z, from its palette matrix's rotation.
    auto tip_angle = [&] { return glm::degrees(std::atan2(palette[1][0][1], palette[1][0][0])); };

    anim.play(m, lib, "bend", 1.0f, true, 0.5f, palette);  // the first clip: full weight at once
    EXPECT_NEAR(tip_angle(), 45.0f, 1e-3f);
    // The time adds up to 1.5 s, past the end of the one-second bend, and the hold argument keeps
    // it at 90 degrees.
    anim.play(m, lib, "bend", 1.0f, true, 1.0f, palette);  // held on its last frame
    EXPECT_NEAR(tip_angle(), 90.0f, 1e-3f);
    EXPECT_EQ(anim.clip(), "bend");

    // "idle" is missing: the rest pose, reached over the cross-fade, and one warning.
    anim.play(m, lib, "idle", 1.0f, false, 0.05f, palette);
    // 0.05 s of the 0.2 s fade gives the rest pose a weight of 0.25, leaving 90 * 0.75 = 67.5
    // degrees of the held bend. The next call reaches 0.1 s and half of it, 45; the third passes
    // the end of the fade.
    EXPECT_NEAR(tip_angle(), 67.5f, 1e-3f);
    anim.play(m, lib, "idle", 1.0f, false, 0.05f, palette);
    EXPECT_NEAR(tip_angle(), 45.0f, 1e-3f);
    anim.play(m, lib, "idle", 1.0f, false, 0.2f, palette);
    EXPECT_NEAR(tip_angle(), 0.0f, 1e-3f);
    // Three calls asked for the missing clip, so the warning must not repeat with every frame.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "model strip: no clip 'idle', drawn in its rest pose");

    // Rate scales the clip's time: at 2x, 0.25 s of frames is half the clip.
    ModelAnimator fast;
    // A fresh animator has no earlier pose to fade from, so the angle shows the clip's time alone:
    // 0.25 * 2 = 0.5 s, or 45 degrees.
    fast.play(m, lib, "bend", 2.0f, true, 0.25f, palette);
    EXPECT_NEAR(tip_angle(), 45.0f, 1e-3f);
}

}  // namespace
}  // namespace sk::client
#endif
