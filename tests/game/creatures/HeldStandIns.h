#pragma once
// Stand-ins that keep a creature's real set-up, damage entry point and bar but none of its
// per-frame behaviour, so a test of another creature sees a target that stays as it is put.
// They derive from the real class, so the code under test finds them as that class, and
// hold<T>(registry, "T") registers one under the real type's name for the fixtures.
#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/Partner.h"
#include "game/creatures/floating_enemy.h"
#include "platform/core/Registry.h"
#include "platform/ui/Image.h"

namespace sk::test {

using game::Ai_Enemy;
using game::floating_enemy;
using game::Partner;

template <class Base>
struct Held final : Base {
    void update() override {}
    // The bar and the health, the only fields a fixture sets on a held creature.
    static void describe(TypeBuilder<Held>& t);
};

template <>
inline void Held<Ai_Enemy>::describe(TypeBuilder<Held>& t) {
    t.field<Ref<Image>>("healthbar", static_cast<Ref<Image> Held::*>(&Ai_Enemy::healthbar));
    t.field<float>("health", static_cast<float Held::*>(&Ai_Enemy::health));
}

template <>
inline void Held<floating_enemy>::describe(TypeBuilder<Held>& t) {
    t.field<Ref<Image>>("healthbar", static_cast<Ref<Image> Held::*>(&floating_enemy::healthbar));
    t.field<float>("health", static_cast<float Held::*>(&floating_enemy::health));
}

template <>
inline void Held<Partner>::describe(TypeBuilder<Held>& t) {
    t.field<Ref<Image>>("Phealthbar", static_cast<Ref<Image> Held::*>(&Partner::Phealthbar));
    t.field<float>("Health", static_cast<float Held::*>(&Partner::Health));
}

template <class T>
void hold(Registry& r, const char* name) {
    r.add<Held<T>>(name);
}

}  // namespace sk::test
