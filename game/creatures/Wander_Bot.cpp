#include "game/creatures/Wander_Bot.h"

#include "platform/core/World.h"
#include "platform/nav/NavSystem.h"

namespace sk::game {

void Wander_Bot::fixed_update() {
    NavAgent* a = agent();
    if (a && !a->has_path()) RandomBot();
}

void Wander_Bot::RandomBot() {
    NavAgent* a = agent();
    NavSystem* nav = world().system<NavSystem>();
    if (!a || !nav) return;
    const Vec3 candidate = transform().position() + world().random().inside_unit_sphere() * 50.0f;
    Vec3 point;
    // No surface within 50 m of the candidate: no destination, and the next fixed step draws
    // another candidate (the agent still has no path).
    if (nav->sample_position(candidate, 50.0f, 1, point)) a->set_destination(point);
}

NavAgent* Wander_Bot::agent() {
    if (m_Agent.empty()) m_Agent = get_component<NavAgent>();
    return m_Agent.get();
}

void Wander_Bot::describe(TypeBuilder<Wander_Bot>& t) {
    t.op("RandomBot", &Wander_Bot::RandomBot);
    t.needs<NavAgent>("NavAgent");
}

}  // namespace sk::game
