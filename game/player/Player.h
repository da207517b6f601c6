#pragma once
// The player animal's component: its vitals, the reactions to what it touches and the action
// buttons. It does not move the animal (apart from placing it once before its first frame).
// Health lives in the store under "health", not here: every frame the stored value is copied into
// `health` and drawn as the health bar, and every change of health is a write to the store. The
// water level lives in the water bar's own fill. Thirst, drain and delayed calls count game time;
// the hit flash, drinking and the fire cooldown overlay move a fixed amount per frame, so they go
// on while time is stopped. Its two attacks, the melee strike and the fire attack, are resolved
// at once by one ray per emitter of `Rays`: each ray that reaches an enemy costs it 2 (ground) or
// 3 (flying) through the enemy's Damageable, its own `power`. The same emitters look 7 m ahead
// for "pick" items to carry on `slot`; items touching the player's trigger contact are eaten
// while `eat` is on (20 health a second, shrinking until they are gone), and ground, water,
// checkpoints and enemies met there drive the fly controls, the course counter and the hit flash.
// Enemies strike it through its Damageable, which is `power`.
#include <vector>

#include "game/creatures/Damageable.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/physics/RaycastHit.h"
#include "platform/present/PlayerFacts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace sk::game {

class Player : public Component, public PlayerFacts, public Damageable {
public:
    // What the window shows of the player.
    float shown_health() const override { return health; }
    bool shown_eating() const override { return eat; }
    bool shown_drinking() const override { return drink; }
    const GameObject* hit_flash() const override { return gethit_screen.get(); }
    const Animator* action_animator() const override { return anim.get(); }

    // Fields in their given order. "scene" fields are set by the scene and never written here.

    // Animation parameters "attack", "fireattack", "eat", "drink", "die".
    Ref<Animator> anim;
    // Full-screen hit flash: only the alpha of its Image colour changes.
    ObjRef gethit_screen;

    // Result of the pick-up scan's rays.
    RaycastHit hit;
    // Result of the attack ray in progress.
    RaycastHit hitt;

    // Ray emitters, each casting along its own forward axis.
    std::vector<ObjRef> Rays;
    // Carry mode requested by the pick or drop button.
    bool Pickup = false;
    bool check = false;
    // Eating is in progress.
    bool eat = false;
    // Drinking is in progress.
    bool drink = false;
    bool attack = false;
    // Carry point a picked item is attached to.
    ObjRef slot;
    // The item being carried.
    ObjRef object_picked;
    ObjRef Pickupbtn;
    ObjRef DROP;
    ObjRef Attack_point;
    // Length of the attack rays, metres.
    float range = 0.0f;
    // Health that fills the health bar.
    float maxhealth = 100.0f;
    // Stored health / maxhealth.
    Ref<Image> healthbar;
    // This frame's copy of the stored health, cut to 100.
    float health = 0.0f;
    float dist = 0.0f;
    ObjRef Eat_btn;
    // Water level, 0 empty to 1 full; the scene gives its initial fill.
    Ref<Image> waterbar;
    // Not read here (the store key of the same name is).
    float watergain = 0.0f;
    // The family partner: the active object tagged "partner", looked up every frame.
    ObjRef Partner;
    ObjRef Partner_btn;
    // Shown while the partner follows the player.
    ObjRef unfollow;
    // Notice that health is full.
    ObjRef health_ful;
    // Prompt to drink, shown while the water bar is empty.
    ObjRef drink_water_text;
    bool is_player = false;
    // Where eating effects are launched.
    ObjRef eat_point;
    // Where fire projectiles are launched.
    ObjRef fire_a;
    // Eating effect and fire projectile.
    TemplateRef eatTemplate;
    TemplateRef firetemplate;
    // The object carrying the animal's audio source.
    ObjRef player_audio;
    // Fly controls, shown and hidden by the contacts.
    ObjRef fly_button;
    ObjRef up_down;
    ObjRef locked_text;
    // The fire button.
    Ref<Button> fire_ball_butn;
    // The fire button is ready.
    bool fire_bool = true;
    // The fire button's cooldown overlay.
    Ref<Image> FILL_BAR;
    // Spawned where a melee ray hits an enemy.
    TemplateRef impactParticle;
    Vec3 impactNormal{0.0f};
    // Set by the death sequence; guards both death rules.
    bool ad = false;

    // Hooks.
    void awake() override;
    void start() override;
    void update() override;
    // Checkpoints count on entering the player's trigger contact.
    void on_trigger_enter(Collider& other) override;
    // Ground and water show the fly controls; "pick" items are eaten while `eat` is on.
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    // An enemy bumping into the player's body flashes the screen; it deals no damage.
    void on_collision_enter(const Collision& collision) override;

    // Lowers `health` by `damage` and stores the result; the next frame's death check decides.
    void power(float damage);
    // Damageable: the enemies' strikes land here, through `power`.
    void take_damage(float amount, const GameObject* source) override;
    DamageKind damage_kind() const override { return DamageKind::Player; }
    Image* health_bar() const override { return healthbar.get(); }
    // Full bar: shows the notice. Otherwise a saddle buys +15 health.
    void health_increment();
    // Hides the full-health notice and the drink prompt.
    void Health_full();
    // Pays 70 coins for a watched video (the ad itself is shown elsewhere).
    void watchvideo();
    // Shows the level-failed panel.
    void Player_Die();
    // Flips carry mode: the one way both picking up and dropping are asked for.
    void Pickup_btn();
    void Eat_On();
    void Eat_Off();
    // Starts drinking and remembers the water bar's fill under "watergain".
    void Drink_On();
    void Drink_Off();
    // Tells the partner to follow or to stay; `unfollow` shows while it follows.
    void Is_with_player();
    // Attaches the item to `slot`: its colliders off, its body kinematic without gravity.
    void pickobj(ObjRef item);
    // Releases the carried item where it is (the argument is not used).
    void pickobj_(ObjRef item);
    // One eating effect from `eat_point`, gone after 1.1 s.
    void eat_effect();
    // The hit flash: alpha 0.8, colour kept.
    void gothurt();

    // Melee strike: "attack" on, then one ray per emitter; ground enemies hit get an impact effect.
    void Attack();
    void attack_false();
    // Fire attack: "fireattack" on (off again 0.5 s later), a fire projectile, then the same rays.
    void fire_Attack();
    void fire_attack_false();
    // The fire button's 5 s cooldown: the button is disabled while the overlay fills.
    void fire_ball_bttn();
    void remain_sec();

    static void describe(TypeBuilder<Player>& t);

private:
    // The per-frame pick-up scan along the Rays and the carry-mode buttons.
    void pickup_scan();
    // One eating step on an item touching the player.
    void eat_from(GameObject& item);
    // One ray per emitter of Rays, each dealing its damage on its own.
    void attack_sweep(bool impact);
    void death_sequence();
    void show_rewarded_ad();
};

}  // namespace sk::game
