/*
 * Moves an animal round a list of points with a two-state machine that runs one branch per frame.
 * The walking branch turns, steps and tests for arrival; on arrival it draws a wait time and
 * starts an idle clip. The waiting branch counts that time down, then advances the index and
 * starts a walk clip, so clips change only at start and on state changes. Both branches share the
 * index, the timer and the state, which start resets.
 */
#include "game/creatures/Patrol.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace sk::game {

namespace {
// Strictly below: an animal that ends a step exactly this far from the point walks on.
constexpr float kArrivalDistance = 5.0f;
constexpr float kClipFadeSeconds = 0.2f;
constexpr float kHitSoundMinDistance = 150.0f;
}  // namespace

void Patrol::start() {
    // The clip player has to be found before the walk clip is requested below; with a null pointer
    // that request does nothing and the first leg would have no clip.
    clips_ = get_component<ClipPlayer>();
    body_ = get_component<Rigidbody>();
    patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
    patrolPointIndex = 0;
    timeToWaitBeforeNextMove = -1.0f;
    PlayRandomWalkAnimation();
}

void Patrol::update() {
    // Set again every frame, so gravity switched on elsewhere lasts only until the next update.
    // The walk writes positions itself.
    if (body_ != nullptr) body_->set_use_gravity(false);
    switch (patrolBehaviorState) {
        case PatrolBehaviorState::WaitingForNextMove:
            UpdateWaitingForNextMove();
            break;
        case PatrolBehaviorState::MovingToNextPatrolPoint:
            UpdateMovingToNextPatrolPoint();
            break;
    }
}

std::optional<Vec3> Patrol::GetCurrentDestination() const {
    // An empty list ends here too, since index 0 is not below size 0.
    if (patrolPointIndex < 0 || static_cast<std::size_t>(patrolPointIndex) >= patrolPoints.size())
        return std::nullopt;
    GameObject* point = patrolPoints[static_cast<std::size_t>(patrolPointIndex)].get();
    if (point == nullptr) return std::nullopt;
    return point->transform().position();
}

void Patrol::ChooseNextDestination() {
    ++patrolPointIndex;
    // With 3 points the index runs 0, 1, 2, 0; with none it returns to 0.
    if (patrolPointIndex >= static_cast<int>(patrolPoints.size())) patrolPointIndex = 0;
}

void Patrol::PlayRandomWalkAnimation() { PlayRandomAnimation(patrolWalkAnimationList); }

void Patrol::PlayRandomIdleAnimation() { PlayRandomAnimation(patrolIdleAnimationList); }

void Patrol::PlayRandomAnimation(const std::vector<AnimClip>& list) {
    if (list.empty() || clips_ == nullptr) return;
    // The upper bound must stay excluded: 3 clips allow only 0, 1 or 2.
    const int i = world().random().range(0, static_cast<int>(list.size()));
    clips_->cross_fade(list[static_cast<std::size_t>(i)], kClipFadeSeconds);
}

void Patrol::UpdateMovingToNextPatrolPoint() {
    const std::optional<Vec3> destination = GetCurrentDestination();
    if (!destination) return;
    Transform& t = transform();
    // The full offset, vertical part included: the animal tilts toward higher or lower points.
    t.look_along(*destination - t.position());
    // Relies on the turn just made, as forward now points at the destination. At 2 m/s a 0.02 s
    // frame moves 0.04 m.
    t.set_position(t.position() + t.forward() * (patrolWalkSpeed * delta_time()));
    if (distance(t.position(), *destination) < kArrivalDistance) {
        timeToWaitBeforeNextMove =
            world().random().range(delayAtPatrolPointMin, delayAtPatrolPointMax);
        patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
        PlayRandomIdleAnimation();
    }
}

void Patrol::UpdateWaitingForNextMove() {
    timeToWaitBeforeNextMove -= delta_time();
    if (timeToWaitBeforeNextMove < 0.0f) {
        // The index advances on leaving, so during the wait it still names the point just reached.
        ChooseNextDestination();
        patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
        PlayRandomWalkAnimation();
    }
}

void Patrol::PlayAudioClipAnimalHit(const AudioClip& clip, Vec3 position, float volume) {
    GameObject* sound = world().create_object("Animal Hit");
    sound->transform().set_position(position);
    auto* source = sound->add_component<AudioSource>();
    source->clip = clip;
    source->set_volume(volume);
    source->spatial = true;
    source->min_distance = kHitSoundMinDistance;
    source->play();
    // The delay is the clip's length in seconds, so the object outlives the call.
    world().destroy(sound, clip.length);
}

void Patrol::describe(TypeBuilder<Patrol>& t) {
    t.field("patrolPoints", &Patrol::patrolPoints, Field::Required);
    t.field("patrolWalkSpeed", &Patrol::patrolWalkSpeed);
    t.field("patrolWalkAnimationList", &Patrol::patrolWalkAnimationList, Field::Required);
    t.field("patrolIdleAnimationList", &Patrol::patrolIdleAnimationList, Field::Required);
    t.field("delayAtPatrolPointMin", &Patrol::delayAtPatrolPointMin);
    t.field("delayAtPatrolPointMax", &Patrol::delayAtPatrolPointMax);
    t.field("roar4LegsSound", &Patrol::roar4LegsSound);
    t.field("roar2LegsSound", &Patrol::roar2LegsSound);
    t.field("enemyHeight", &Patrol::enemyHeight);
    t.needs<ClipPlayer>("ClipPlayer");
    t.needs<Rigidbody>("Rigidbody");
}

}  // namespace sk::game
