/*
 * Finds the component through which an object can be hurt, by testing its components one by one
 * for the wanted kind.
 */
#include "game/creatures/Damageable.h"

#include "game/state/Tags.h"
#include "platform/core/GameObject.h"

namespace sk::game {

Damageable* find_damageable(const GameObject& obj, DamageKind kind) {
    for (const auto& c : obj.components())
        if (auto* d = dynamic_cast<Damageable*>(c.get()); d != nullptr && d->damage_kind() == kind)
            return d;
    return nullptr;
}

std::optional<DamageKind> enemy_kind_for_tag(std::string_view tag) {
    if (tag == tags::enemy) return DamageKind::GroundEnemy;
    if (tag == tags::flying_enemy) return DamageKind::FlyingEnemy;
    return std::nullopt;
}

Damageable* struck_enemy(const GameObject& obj) {
    const std::optional<DamageKind> kind = enemy_kind_for_tag(obj.tag());
    // An object with neither enemy tag gives none before its components are searched, even if it
    // carries a Damageable.
    return kind ? find_damageable(obj, *kind) : nullptr;
}

}  // namespace sk::game
