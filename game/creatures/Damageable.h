#pragma once
// What the rest of the game knows of a creature that can be hurt: its kind, the bar its life is
// read from, and one way to hurt it. The player's strikes, the homing fireball, the allies and
// the autopilot reach creatures through this instead of naming their classes, so a new creature
// takes part in fights by implementing it (docs/new-creature.md). take_damage forwards to the
// creature's own damage operation (the one the scenes and the level script call by name), so
// both ways in do the same thing.
#include <optional>
#include <string_view>

namespace sk {
class GameObject;
class Image;
}  // namespace sk

namespace sk::game {

// Which side a creature fights on. The player's weapons and the allies look for ground and
// flying enemies on objects tagged "enemy" and "enemy1"; the roaming enemies, the allies, the
// partner and the player animal are hurt only by those that name them (the enemies strike the
// partner and the player).
enum class DamageKind {
    GroundEnemy,
    FlyingEnemy,
    RoamingEnemy,
    Ally,
    Partner,
    Player,
};

class Damageable {
public:
    virtual ~Damageable() = default;

    // Hurts the creature by `amount` health points; `source` is the object that dealt the blow
    // (none for a scene binding). Death stays the creature's own per-frame decision.
    virtual void take_damage(float amount, const GameObject* source) = 0;
    virtual DamageKind damage_kind() const = 0;
    // The bar the game judges this creature's life by (the win tests, the allies, the autopilot);
    // none while the creature has no bar.
    virtual Image* health_bar() const = 0;
};

// The first component of `obj` (in component order) that is a Damageable of `kind`, or none.
Damageable* find_damageable(const GameObject& obj, DamageKind kind);

// The kind of enemy the player's weapons look for on an object with `tag`: ground enemies on
// "enemy", flying ones on "enemy1", nothing on any other tag.
std::optional<DamageKind> enemy_kind_for_tag(std::string_view tag);

// The enemy the player's weapons hurt on `obj`: the Damageable of the kind its tag names.
Damageable* struck_enemy(const GameObject& obj);

}  // namespace sk::game
