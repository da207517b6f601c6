// The roaming enemy: roaming with Wander_Bot beyond 8 m (random destinations on the surface, a
// new one whenever the path ends), chasing at 6 to 8 m, standing at 4 to 6 m, striking the player
// for 2 under 4 m once per attack-clip length, the partner scan paused while the player is near,
// the partner fight, and death at a bar of 0.1 or less (double precision) with the bar untouched.
#include <gtest/gtest.h>

#include <string>

#include "game/creatures/Enemy_random.h"
#include "game/creatures/HeldStandIns.h"
#include "game/creatures/Wander_Bot.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

void hold_partner(Registry& r) { test::hold<Partner>(r, "Partner"); }

struct RoamWorld {
    test::TestWorld tw{1.0 / 60.0, 1, hold_partner};
    Enemy_random* man = nullptr;
    GameObject* self = nullptr;
    NavAgent* agent = nullptr;
    Wander_Bot* bot = nullptr;
    ClipPlayer* clips = nullptr;
    Image* bar = nullptr;
    Vec3 home{0.0f};

    RoamWorld() {
        tw.load(test::fixture("game/roaming/roaming.json"));
        self = tw.obj("man");
        man = self->get_component<Enemy_random>();
        agent = self->get_component<NavAgent>();
        bot = self->get_component<Wander_Bot>();
        clips = self->get_component<ClipPlayer>();
        bar = tw.obj("man/canvas/bar")->get_component<Image>();
        home = self->transform().position();  // on the surface, where the agent snapped it
    }
    // Along +x (ahead of the man) for d > 0, behind him for d < 0: exact distances.
    void place(const char* id, float d) {
        tw.obj(id)->transform().set_position(home + Vec3(d, 0.0f, 0.0f));
    }
    float player_health() { return tw.prefs().get_float("health"); }
    bool canvas() { return tw.obj("man/canvas")->active_self(); }
};

TEST(EnemyRandomTest, RoamsChasesStandsOrStrikesByPlayerDistance) {
    enum class State { Roam, Chase, Stand, Strike };
    struct Case {
        float d;
        State state;
    };
    const Case cases[] = {
        {20.0f, State::Roam}, {8.01f, State::Roam},   {8.0f, State::Chase},
        {7.0f, State::Chase}, {6.0f, State::Stand},   {5.0f, State::Stand},
        {4.0f, State::Stand}, {3.99f, State::Strike}, {3.0f, State::Strike},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        RoamWorld w;
        w.place("player", c.d);
        w.tw.step();
        ASSERT_EQ(w.man->Distance, c.d);
        EXPECT_EQ(w.man->Player_attack, c.state != State::Roam);
        EXPECT_EQ(w.bot->enabled(), c.state == State::Roam);
        EXPECT_EQ(w.clips->is_playing("run"), c.state == State::Roam || c.state == State::Chase);
        EXPECT_EQ(w.clips->is_playing("swing"), c.state == State::Strike);
        EXPECT_EQ(w.canvas(), c.state == State::Strike);
        EXPECT_EQ(w.agent->is_stopped(), c.state == State::Strike);
        EXPECT_EQ(w.agent->has_path(), c.state == State::Chase);
        if (c.state == State::Chase) {
            EXPECT_EQ(w.agent->destination(), w.tw.obj("player")->transform().position());
        }
        EXPECT_EQ(w.player_health(), c.state == State::Strike ? 98.0f : 100.0f);
    }
}

TEST(EnemyRandomTest, StrikesThePlayerForTwoWhateverItsAttackPowerOncePerAttackClip) {
    for (const float attack_power : {0.0f, 7.0f, 50.0f}) {
        SCOPED_TRACE(attack_power);
        RoamWorld w;
        w.man->attack_power = attack_power;
        ASSERT_FLOAT_EQ(w.clips->length("swing"), 1.3f);
        w.place("player", 3.0f);
        w.tw.step();
        EXPECT_EQ(w.player_health(), 98.0f);
        w.tw.step(75);  // 1.27 s: strikes inside the cooldown only animate
        EXPECT_EQ(w.player_health(), 98.0f);
        EXPECT_TRUE(w.clips->is_playing("swing"));
        w.tw.step(10);
        EXPECT_EQ(w.player_health(), 96.0f);
    }
}

TEST(EnemyRandomTest, DiesAtABarOfPointOneOrLessAndLeavesTheBarAsItIs) {
    struct Case {
        const char* how;
        float fill;    // written straight to the bar, or
        float damage;  // dealt through power (health 100)
        bool dead;
    };
    // 0.1f lies just above 0.1: alive.
    const Case cases[] = {
        {"bar 0.1f", 0.1f, 0.0f, false},
        {"bar 0.09", 0.09f, 0.0f, true},
        {"power to 10", 0.0f, 90.0f, false},
        {"power to 9", 0.0f, 91.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        RoamWorld w;
        w.tw.step();  // set-up fills the bar
        if (c.damage > 0.0f) {
            w.man->power(c.damage);
        } else {
            w.bar->set_fill(c.fill);
        }
        const float fill = w.bar->fill();
        w.tw.step();
        EXPECT_EQ(w.self->active_self(), !c.dead);
        EXPECT_EQ(w.bar->fill(), fill);
        bool corpse = false;
        for (GameObject* o : w.tw->objects())
            corpse = corpse || o->name() == "roaming_enemy_corpse";
        EXPECT_EQ(corpse, c.dead);
    }
}

TEST(EnemyRandomTest, WanderBotSendsTheAgentToRandomPointsOnTheSurfaceOneAfterAnother) {
    RoamWorld w;  // the player is 500 m off
    NavSystem* nav = w.tw->system<NavSystem>();
    const auto on_surface = [&](const Vec3& p) {
        Vec3 q;
        return nav->sample_position(p, 0.05f, 1, q) && distance(p, q) < 1e-3f;
    };
    w.tw.step();
    ASSERT_TRUE(w.bot->enabled());
    w.tw.step();  // its set-up, then its first fixed step
    ASSERT_TRUE(w.agent->has_path());
    const Vec3 first = w.agent->destination();
    EXPECT_TRUE(on_surface(first));
    w.tw.step(20);
    EXPECT_EQ(w.agent->destination(), first);  // no new point while a path is walked

    // A path cleared by someone else counts as ended.
    w.agent->reset_path();
    w.tw.step(2);  // not every frame has a fixed step
    const Vec3 second = w.agent->destination();
    EXPECT_NE(second, first);
    EXPECT_TRUE(on_surface(second));

    // A walked path ends on arrival; the next point comes at the next fixed step.
    w.agent->speed = 30.0f;
    w.agent->acceleration = 200.0f;
    int frames = 0;
    while (w.agent->destination() == second && frames < 600) {
        w.tw.step();
        ++frames;
    }
    ASSERT_LT(frames, 600);
    EXPECT_LT(distance(w.self->transform().position(), second), 2.0f);
    EXPECT_TRUE(on_surface(w.agent->destination()));
}

TEST(EnemyRandomTest, PartnerScanPausesWhileThePlayerIsWithinEightMetres) {
    for (const float player_at : {5.0f, 20.0f}) {
        SCOPED_TRACE(player_at);
        RoamWorld w;
        w.agent->speed = 0.0f;  // roaming in place, so the emitters sweep from a fixed spot
        w.place("player", player_at);
        w.tw.step();  // the partner is still out of reach
        // 6 m off at a heading of 150 degrees, where the front emitter points two frames later
        // (the man faces 90 degrees, the emitters turn 20 degrees a frame).
        w.tw.obj("partner")->transform().set_position(w.home + Vec3(3.0f, 0.0f, -5.196152f));
        w.tw.step(40);
        const bool sighted = player_at > 8.0f;
        EXPECT_EQ(w.man->Enemy_insight, sighted);
        EXPECT_EQ(w.man->Enemy_.get(), sighted ? w.tw.obj("partner") : nullptr);
    }
}

TEST(EnemyRandomTest, FightsAHeldPartnerByDistanceAndLetsGoOfItAtItsBar) {
    enum class Does { Strike, Hold, Run, Drop };
    struct Case {
        float d;
        float partner_damage_before;  // partner health 50; a strike deals attack_power 7
        Does does;
    };
    const Case cases[] = {
        {3.0f, 0.0f, Does::Strike}, {3.55f, 0.0f, Does::Hold},
        {10.0f, 0.0f, Does::Run},   {15.0f, 0.0f, Does::Drop},  // attack_Enemy_dist or more
        {3.0f, 40.0f, Does::Drop},  // the strike leaves 3 / 50 = 0.06f, just below 0.06
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d) + " " + std::to_string(c.partner_damage_before));
        RoamWorld w;
        auto* partner = w.tw.obj("partner")->get_component<Partner>();
        w.tw.step();
        partner->Power(c.partner_damage_before);
        w.place("partner", -c.d);
        w.man->Enemy_ = w.tw.obj("partner");
        w.man->Enemy_insight = true;
        const std::size_t lines = w.tw->log().line_count();
        w.tw.step();

        ASSERT_EQ(w.man->Dist_1, c.d);
        const bool struck = c.does == Does::Strike || c.partner_damage_before > 0.0f;
        EXPECT_EQ(partner->Health, 50.0f - c.partner_damage_before - (struck ? 7.0f : 0.0f));
        EXPECT_EQ(w.man->firerate, !struck);
        EXPECT_EQ(w.man->Enemy_insight, c.does != Does::Drop);
        EXPECT_EQ(w.canvas(), c.does == Does::Strike);
        EXPECT_EQ(w.tw->log().contains("Attack <3.5"), struck);
        EXPECT_EQ(w.tw->log().contains("Dist_1 > 3"), c.does == Does::Run);
        if (c.does == Does::Run) {
            EXPECT_EQ(w.agent->destination(), w.tw.obj("partner")->transform().position());
        }
        if (c.does == Does::Hold) {
            EXPECT_EQ(w.tw->log().line_count(), lines);
        }
    }
}

}  // namespace
}  // namespace sk::game
