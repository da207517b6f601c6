// Finding a creature through the kit interface: the first component of the asked kind in
// component order, others skipped; the player's weapons ask for the kind their target's tag
// names ("enemy" ground, "enemy1" flying, nothing on any other tag); every creature of the game
// says its kind and bar, and its take_damage does what its named damage operation does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/Damageable.h"
#include "game/creatures/Enemy_random.h"
#include "game/creatures/Partner.h"
#include "game/creatures/floating_clan.h"
#include "game/creatures/floating_enemy.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

struct Kind : Component, Damageable {
    DamageKind kind = DamageKind::GroundEnemy;
    float taken = 0.0f;
    void take_damage(float amount, const GameObject* /*source*/) override { taken += amount; }
    DamageKind damage_kind() const override { return kind; }
    Image* health_bar() const override { return nullptr; }
};

Kind* add_kind(GameObject& o, DamageKind k) {
    auto* c = o.add_component<Kind>();
    c->kind = k;
    return c;
}

TEST(Damageable, TheFirstOfTheAskedKindInComponentOrderAndTheTagNamesTheKind) {
    test::TestWorld tw;
    GameObject* o = tw->create_object("mixed");
    Kind* ally = add_kind(*o, DamageKind::Ally);
    Kind* flyer = add_kind(*o, DamageKind::FlyingEnemy);
    Kind* ground = add_kind(*o, DamageKind::GroundEnemy);
    add_kind(*o, DamageKind::GroundEnemy);
    EXPECT_EQ(find_damageable(*o, DamageKind::GroundEnemy), ground);
    EXPECT_EQ(find_damageable(*o, DamageKind::FlyingEnemy), flyer);
    EXPECT_EQ(find_damageable(*o, DamageKind::Ally), ally);
    EXPECT_EQ(find_damageable(*o, DamageKind::Partner), nullptr);

    struct Case {
        const char* tag;
        Damageable* struck;
    };
    for (const Case& c : {Case{"enemy", ground}, Case{"enemy1", flyer}, Case{"partner", nullptr},
                          Case{"Untagged", nullptr}, Case{"Enemy", nullptr}}) {
        SCOPED_TRACE(c.tag);
        o->set_tag(c.tag);
        EXPECT_EQ(struck_enemy(*o), c.struck);
    }
}

TEST(Damageable, EveryCreatureSaysItsKindAndBarAndTakesDamageLikeItsOperation) {
    struct Case {
        const char* type;
        DamageKind kind;
        // Adds the creature with its bar and 40 health.
        std::function<Component*(GameObject&, Image*)> add;
        std::function<float(Component&)> health;
    };
    const Case cases[] = {
        {"Ai_Enemy", DamageKind::GroundEnemy,
         [](GameObject& o, Image* bar) {
             auto* c = o.add_component<Ai_Enemy>();
             c->healthbar = bar;
             c->health = 40.0f;
             return c;
         },
         [](Component& c) { return static_cast<Ai_Enemy&>(c).health; }},
        {"floating_enemy", DamageKind::FlyingEnemy,
         [](GameObject& o, Image* bar) {
             auto* c = o.add_component<floating_enemy>();
             c->healthbar = bar;
             c->health = 40.0f;
             return c;
         },
         [](Component& c) { return static_cast<floating_enemy&>(c).health; }},
        {"Enemy_random", DamageKind::RoamingEnemy,
         [](GameObject& o, Image* bar) {
             auto* c = o.add_component<Enemy_random>();
             c->healthbar = bar;
             c->health = 40.0f;
             return c;
         },
         [](Component& c) { return static_cast<Enemy_random&>(c).health; }},
        {"floating_clan", DamageKind::Ally,
         [](GameObject& o, Image* bar) {
             auto* c = o.add_component<floating_clan>();
             c->healthbar = bar;
             c->health = 40.0f;
             return c;
         },
         [](Component& c) { return static_cast<floating_clan&>(c).health; }},
        {"Partner", DamageKind::Partner,
         [](GameObject& o, Image* bar) {
             auto* c = o.add_component<Partner>();
             c->Phealthbar = bar;
             c->Health = 40.0f;
             return c;
         },
         [](Component& c) { return static_cast<Partner&>(c).Health; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        test::TestWorld tw;
        const auto* info = tw->registry().find(c.type);
        ASSERT_NE(info, nullptr);
        const std::string op_name = c.kind == DamageKind::Partner ? "Power" : "power";
        const OpInfo* op = info->op(op_name, 1);
        ASSERT_NE(op, nullptr);
        // Two of a kind, one hurt through the interface, one through the operation.
        Component* by_kit = nullptr;
        Component* by_op = nullptr;
        Image* bars[2] = {};
        for (int i = 0; i < 2; ++i) {
            GameObject* o = tw->create_object(c.type);
            bars[i] = tw->create_object("bar", o)->add_component<Image>();
            (i == 0 ? by_kit : by_op) = c.add(*o, bars[i]);
        }
        // Health 40 set up as the maximum; the creatures' own frames stay off (they would
        // look for a player).
        for (Component* k : {by_kit, by_op}) {
            k->start();
            k->set_enabled(false);
        }
        Damageable* d = find_damageable(by_kit->game_object(), c.kind);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->health_bar(), bars[0]);
        d->take_damage(10.0f, nullptr);
        op->bind(Json::array({10.0}), RefResolver::none())(*by_op);
        EXPECT_FLOAT_EQ(c.health(*by_kit), 30.0f);
        EXPECT_FLOAT_EQ(c.health(*by_op), 30.0f);
        EXPECT_FLOAT_EQ(bars[0]->fill(), 0.75f);
        EXPECT_FLOAT_EQ(bars[1]->fill(), 0.75f);
    }
}

}  // namespace
}  // namespace sk::game
