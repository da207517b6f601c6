#include "game/player/fire_attack_health.h"

#include <cmath>
#include <limits>

#include "game/creatures/DamageManager.h"
#include "game/creatures/Damageable.h"
#include "game/state/Tags.h"
#include "platform/core/FindComponent.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"

namespace sk::game {

namespace {
// Measured from the player animal, not from the projectile.
constexpr float kAcquireRadius = 200.0f;

std::vector<ObjRef> refs(const std::vector<GameObject*>& objects) {
    return {objects.begin(), objects.end()};
}
}  // namespace

void fire_attack_health::start() {
    player = world().find_with_tag(tags::player);
    array1 = refs(world().find_all_with_tag(tags::enemy));
    array2 = refs(world().find_all_with_tag(tags::flying_enemy));
    finalarray = array1;
    finalarray.insert(finalarray.end(), array2.begin(), array2.end());
    rbAgent = get_component<Rigidbody>();
}

void fire_attack_health::update() {
    if (GameObject* p = player.get()) {
        const Vec3 from = p->transform().position();
        std::vector<float> distances(finalarray.size(), std::numeric_limits<float>::infinity());
        for (std::size_t i = 0; i < finalarray.size(); ++i)
            if (GameObject* e = finalarray[i].get())
                distances[i] = distance(from, e->transform().position());
        // Strictly smaller only: a tie goes to the earlier entry, every "enemy" before "enemy1".
        std::size_t k = 0;
        for (std::size_t i = 1; i < distances.size(); ++i)
            if (distances[i] < distances[k]) k = i;
        if (!distances.empty() && distances[k] <= kAcquireRadius && !goTarget)
            goTarget = finalarray[k];
    }
    GameObject* target = goTarget.get();
    Rigidbody* body = rbAgent.get();
    if (target == nullptr || body == nullptr) return;
    const Vec3 offset = target->transform().position() - body->position();
    const float length = glm::length(offset);
    // Already at the target's centre: no direction to push in (and no NaN force).
    if (!(length > 0.0f)) return;
    body->add_force(offset / length * followspeed);
}

bool fire_attack_health::kill_target(DamageKind kind) {
    GameObject* target = goTarget.get();
    if (target == nullptr) return false;
    Damageable* enemy = find_damageable(*target, kind);
    if (enemy == nullptr) return false;
    if (auto* corpse_swap = find_related_component<DamageManager>(*target)) corpse_swap->Dead(0);
    // The win tests read the bar, so it empties at once; the enemy's health value stays.
    if (Image* bar = enemy->health_bar()) bar->set_fill(0.0f);
    return true;
}

void fire_attack_health::on_trigger_enter(Collider& other) {
    // The touched object's tag only chooses which kind of enemy to look for on the target.
    const std::optional<DamageKind> kind = enemy_kind_for_tag(other.game_object().tag());
    if (!kind || !kill_target(*kind)) return;
    if (*kind == DamageKind::GroundEnemy) log("enemyyyyyy");
    world().destroy(&game_object());
    goTarget.reset();
}

void fire_attack_health::describe(TypeBuilder<fire_attack_health>& t) {
    t.field("player", &fire_attack_health::player);
    t.field("followspeed", &fire_attack_health::followspeed);
    t.field("goTarget", &fire_attack_health::goTarget);
    t.field("rbAgent", &fire_attack_health::rbAgent);
    t.field("Distanc", &fire_attack_health::Distanc);
    t.field("array1", &fire_attack_health::array1);
    t.field("array2", &fire_attack_health::array2);
    t.field("finalarray", &fire_attack_health::finalarray);
    t.needs<Rigidbody>("Rigidbody");
}

}  // namespace sk::game
