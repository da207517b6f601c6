#pragma once
// What the player's animal shows a front end (the window's HUD, touch controls and sounds), told
// by the game's player component. The engine names the facts, the game answers them, so the
// window presents the game without knowing its types; it only ever reads them.
namespace sk {

class Animator;
class GameObject;

class PlayerFacts {
public:
    virtual ~PlayerFacts() = default;
    // Health points this frame (100 fills the bar).
    virtual float shown_health() const = 0;
    // The eat / drink action is on (its button shows the "off" face).
    virtual bool shown_eating() const = 0;
    virtual bool shown_drinking() const = 0;
    // The overlay flashed over the screen when the animal is hit; nullptr when there is none.
    virtual const GameObject* hit_flash() const = 0;
    // The animator whose bools "attack", "fireattack", "eat", "drink" and "die" start actions;
    // nullptr: the one on the player's object.
    virtual const Animator* action_animator() const = 0;
};

}  // namespace sk
