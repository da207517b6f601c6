#pragma once
// An ambient animal that walks a fixed circuit of patrol points for ever: straight at the next
// point (tilting toward points above or below), stopping once it is within 5 m, idling for a
// random time, then on to the following point, back to the first after the last. It moves its
// transform directly (no navigation, no forces) and plays its clips through the legacy clip
// player. It has no health, takes no part in fights and nothing looks it up.
#include <optional>
#include <vector>

#include "platform/anim/AnimClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace sk {
class ClipPlayer;
class Rigidbody;
}  // namespace sk

namespace sk::game {

enum class PatrolBehaviorState : int {
    // Walking to patrolPoints[patrolPointIndex].
    MovingToNextPatrolPoint = 0,
    // Standing at that point until timeToWaitBeforeNextMove runs out.
    WaitingForNextMove = 1,
};

class Patrol : public Component {
public:
    // The circuit, visited in array order. With none the animal stands where it is.
    std::vector<ObjRef> patrolPoints;
    // Metres per second.
    float patrolWalkSpeed = 2.0f;
    // One drawn at random for each leg, one for each stop. An empty list plays nothing.
    std::vector<AnimClip> patrolWalkAnimationList;
    std::vector<AnimClip> patrolIdleAnimationList;
    // Stop time bounds in seconds, both included.
    float delayAtPatrolPointMin = 2.0f;
    float delayAtPatrolPointMax = 5.0f;

private:
    PatrolBehaviorState patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
    int patrolPointIndex = 0;
    float timeToWaitBeforeNextMove = -1.0f;

public:
    // Scene data that no behaviour reads.
    AudioClip roar4LegsSound;
    AudioClip roar2LegsSound;
    float enemyHeight = 0.0f;

    void start() override;
    void update() override;

    // A one-shot at `position`: an "Animal Hit" object with its own audio source (heard in full
    // within 150 m), destroyed once the clip has played. Nothing in the game calls it.
    void PlayAudioClipAnimalHit(const AudioClip& clip, Vec3 position, float volume);

    // Read-outs of the private state, for tests and tools.
    PatrolBehaviorState behavior_state() const { return patrolBehaviorState; }
    int point_index() const { return patrolPointIndex; }
    float time_to_wait() const { return timeToWaitBeforeNextMove; }

    static void describe(TypeBuilder<Patrol>& t);

private:
    // Empty when the point is missing (no points, or its object is gone).
    std::optional<Vec3> GetCurrentDestination() const;
    void ChooseNextDestination();
    void PlayRandomWalkAnimation();
    void PlayRandomIdleAnimation();
    void PlayRandomAnimation(const std::vector<AnimClip>& list);
    void UpdateMovingToNextPatrolPoint();
    void UpdateWaitingForNextMove();

    ClipPlayer* clips_ = nullptr;
    Rigidbody* body_ = nullptr;
};

}  // namespace sk::game
