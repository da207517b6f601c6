// The patrolling animal: straight at the next point, a stop once strictly within 5 m, an idle
// of the drawn length, on to the next point and back to the first after the last; walk clips
// while walking, idle clips while standing; the hit sound's one-shot object.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/creatures/Patrol.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

using State = PatrolBehaviorState;

// 1/16 s frames and 4 m/s: exact 0.25 m steps and an exactly representable stop countdown.
struct PatrolWorld {
    test::TestWorld tw{1.0 / 16.0};
    GameObject* animal = nullptr;
    Patrol* patrol = nullptr;
    ClipPlayer* clips = nullptr;

    PatrolWorld() {
        tw.load(test::fixture("game/patrol/circuit.json"));
        animal = tw.obj("animal");
        patrol = animal->get_component<Patrol>();
        clips = animal->get_component<ClipPlayer>();
    }
    Vec3 pos() const { return animal->transform().position(); }
    Vec3 point(int i) const {
        return patrol->patrolPoints[static_cast<std::size_t>(i)]->transform().position();
    }
    // Steps until the state changes; the number of frames that took (0 if it never did).
    int run_until_change(int limit = 2000) {
        const State s = patrol->behavior_state();
        for (int n = 1; n <= limit; ++n) {
            tw.step();
            if (patrol->behavior_state() != s) return n;
        }
        return 0;
    }
    std::string playing() const {
        std::string out;
        for (const ClipState& s : clips->states())
            if (s.playing && s.target_weight > 0.0f) out += (out.empty() ? "" : ",") + s.name;
        return out;
    }
};

TEST(Patrol, WalksTheCircuitStopsShortOfEachPointAndWrapsAfterTheLast) {
    PatrolWorld w;
    const float step = 0.25f;
    for (int leg : {0, 1, 2, 0, 1}) {
        SCOPED_TRACE("leg to point " + std::to_string(leg));
        ASSERT_EQ(w.patrol->behavior_state(), State::MovingToNextPatrolPoint);
        ASSERT_EQ(w.patrol->point_index(), leg);
        ASSERT_GT(w.run_until_change(), 0);
        EXPECT_EQ(w.patrol->point_index(), leg);
        // Within 5 m only by the last step: never closer than one step inside.
        const float d = distance(w.pos(), w.point(leg));
        EXPECT_LT(d, 5.0f);
        EXPECT_GE(d, 5.0f - step - 1e-4f);
        EXPECT_FLOAT_EQ(w.patrol->time_to_wait(), 2.0f);
        EXPECT_EQ(w.playing(), "idle");
        // Facing the full offset: tilted up toward the raised point.
        const Vec3 to = glm::normalize(w.point(leg) - w.pos());
        EXPECT_GT(glm::dot(w.animal->transform().forward(), to), 0.999f);
        const Vec3 stopped_at = w.pos();
        ASSERT_GT(w.run_until_change(), 0);
        EXPECT_EQ(w.pos(), stopped_at);
        EXPECT_EQ(w.playing(), "walk");
    }
}

TEST(Patrol, TheArrivalTestIsStrictAndComesAfterTheStep) {
    struct Case {
        float start_distance;
        int frames_to_stop;
    };
    // Steps of exactly 1 m straight along +Z: 6 m ends the first step at exactly 5 m (walks on).
    for (const Case c : {Case{6.0f, 2}, Case{5.5f, 1}, Case{5.0f, 1}, Case{2.0f, 1}}) {
        SCOPED_TRACE(c.start_distance);
        PatrolWorld w;
        w.patrol->patrolWalkSpeed = 16.0f;
        w.tw.obj("wp1")->transform().set_position({0, 0, c.start_distance});
        EXPECT_EQ(w.run_until_change(), c.frames_to_stop);
        EXPECT_FLOAT_EQ(w.pos().z, static_cast<float>(c.frames_to_stop));
    }
}

TEST(Patrol, AStopLastsTheDrawnTimeAndEndsOnTheFrameThatTakesItBelowZero) {
    struct Case {
        float min, max;
        int frames;  // frames after the arrival frame
    };
    // 2 s is 32 frames of 1/16 s: the 32nd reaches exactly 0 (not below), the 33rd ends it.
    for (const Case c : {Case{2.0f, 2.0f, 33}, Case{0.0f, 0.0f, 1}, Case{0.5f, 0.5f, 9}}) {
        SCOPED_TRACE(c.min);
        PatrolWorld w;
        w.patrol->delayAtPatrolPointMin = c.min;
        w.patrol->delayAtPatrolPointMax = c.max;
        ASSERT_GT(w.run_until_change(), 0);
        EXPECT_EQ(w.run_until_change(), c.frames);
        EXPECT_EQ(w.patrol->point_index(), 1);
    }
}

TEST(Patrol, StopTimesAreDrawnBetweenTheBoundsBothIncluded) {
    PatrolWorld w;
    w.patrol->patrolPoints.resize(1);  // a single point: stop, one step, stop again
    w.patrol->delayAtPatrolPointMin = 0.5f;
    w.patrol->delayAtPatrolPointMax = 1.5f;
    ASSERT_GT(w.run_until_change(), 0);
    std::set<float> drawn;
    for (int stop = 0; stop < 30; ++stop) {
        const float t = w.patrol->time_to_wait();
        EXPECT_GE(t, 0.5f);
        EXPECT_LE(t, 1.5f);
        drawn.insert(t);
        ASSERT_GT(w.run_until_change(), 0);
        EXPECT_EQ(w.patrol->point_index(), 0);
        // The one step toward the same point brings it within 5 m again at once.
        ASSERT_EQ(w.run_until_change(), 1);
    }
    EXPECT_GT(drawn.size(), 20u);
}

TEST(Patrol, WalkAndIdleClipsAreDrawnFromTheirOwnLists) {
    struct Case {
        std::vector<AnimClip> walk, idle;
    };
    const Case cases[] = {
        {{{"trot"}}, {{"graze"}}},
        {{{"walk"}, {"trot"}}, {{"idle"}, {"graze"}, {"flick"}}},
    };
    for (const Case& c : cases) {
        PatrolWorld w;
        w.patrol->patrolPoints.resize(1);
        w.patrol->delayAtPatrolPointMin = w.patrol->delayAtPatrolPointMax = 0.0f;
        w.patrol->patrolWalkAnimationList = c.walk;
        w.patrol->patrolIdleAnimationList = c.idle;
        std::set<std::string> walk_names, idle_names, seen_walking, seen_idle;
        for (const AnimClip& a : c.walk) walk_names.insert(a.name);
        for (const AnimClip& a : c.idle) idle_names.insert(a.name);
        w.tw.step();
        for (int frame = 0; frame < 400; ++frame) {
            const std::string now = w.playing();
            const bool walking = w.patrol->behavior_state() == State::MovingToNextPatrolPoint;
            SCOPED_TRACE(now);
            EXPECT_EQ((walking ? walk_names : idle_names).count(now), 1u);
            (walking ? seen_walking : seen_idle).insert(now);
            w.tw.step();
        }
        EXPECT_EQ(seen_walking, walk_names);
        EXPECT_EQ(seen_idle, idle_names);
    }
}

TEST(Patrol, GravityIsSwitchedOffEveryFrameAndStoppedTimeHoldsTheAnimal) {
    PatrolWorld w;
    auto* body = w.animal->get_component<Rigidbody>();
    w.tw.step();
    body->set_use_gravity(true);
    w.tw.step();
    EXPECT_FALSE(body->use_gravity());
    const Vec3 at = w.pos();
    w.tw->clock().set_time_scale(0.0f);
    w.tw.step(30);
    EXPECT_EQ(w.pos(), at);
}

TEST(Patrol, TheHitSoundIsAnObjectOfItsOwnThatGoesWhenTheClipEnds) {
    PatrolWorld w;
    w.tw.step();
    w.patrol->PlayAudioClipAnimalHit({"thud", 0.5f}, {3, 1, 2}, 0.75f);
    ObjRef sound;
    for (GameObject* o : w.tw->objects())
        if (o->name() == "Animal Hit") sound = o;
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->transform().position(), Vec3(3, 1, 2));
    auto* source = sound->get_component<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip.name, "thud");
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    EXPECT_FLOAT_EQ(source->min_distance, 150.0f);
    EXPECT_TRUE(source->is_playing());
    w.tw.step_seconds(0.4);
    EXPECT_TRUE(sound);
    w.tw.step_seconds(0.2);
    EXPECT_FALSE(sound);
}

TEST(Patrol, TemplateInstancesPatrolTheirOwnPoints) {
    test::TestWorld tw{1.0 / 16.0};
    tw.load(test::fixture("game/patrol/zebras.json"));
    // Both start 30 m from their first point: within 5 m after 12.5 s, and a stop lasts 2 s or
    // more.
    tw.step_seconds(13.5);
    for (const char* id : {"zebra1", "zebra2"}) {
        SCOPED_TRACE(id);
        Patrol* p = tw.obj(id)->get_component<Patrol>();
        EXPECT_EQ(p->behavior_state(), PatrolBehaviorState::WaitingForNextMove);
        EXPECT_LT(distance(tw.obj(id)->transform().position(),
                           p->patrolPoints[0]->transform().position()),
                  5.0f);
    }
}

}  // namespace
}  // namespace sk::game
