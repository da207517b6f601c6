#pragma once
// The roaming enemy's wander: at every fixed step, while enabled, an agent without a path is
// sent to a random reachable point (the nearest point of the navigation surface to a spot up to
// 50 m away). Enemy_random enables it when the player is far; nothing disables it again, so it
// also re-targets an agent whose path someone else cleared.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"

namespace sk::game {

class Wander_Bot : public Component {
public:
    void fixed_update() override;

    // One new random destination for the agent.
    void RandomBot();

    static void describe(TypeBuilder<Wander_Bot>& t);

private:
    NavAgent* agent();

    // This object's agent, looked up on first use and kept.
    Ref<NavAgent> m_Agent;
};

}  // namespace sk::game
