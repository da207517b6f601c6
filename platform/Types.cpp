/*
 * Gives the engine's component classes their registry names and puts the engine's systems into a
 * World. The two functions share no state: one fills a Registry, the other a World. Both pass part
 * of the work on to functions of the widget, control and ad modules, so the lists here are not
 * complete by themselves.
 */
#include "platform/Types.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Lifetime.h"
#include "platform/input/Pointer.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/DamageNumbers.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sk {

void register_platform_types(Registry& r) {
    r.add<Lifetime>("Lifetime");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Animator>("Animator");
    r.add<ClipPlayer>("ClipPlayer");
    r.add<AudioSource>("AudioSource");
    r.add<DamageNumbers>("DamageNumbers");
    r.add<NavAgent>("NavAgent");
    r.add<Rigidbody>("Rigidbody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<TerrainCollider>("TerrainCollider");
    r.add<Material>("Material");
    r.add<Renderer>("Renderer");
    r.add<Camera>("Camera");
    r.add<RectTransform>("RectTransform");
    // These add to the same registry, so their names share one set with the names above.
    register_widget_types(r);
    register_control_types(r);
    register_ad_network_types(r);
    // Hangs a check on the registry, not a type: NavSystem itself is a system and is added to the
    // World below.
    r.add_scene_check(&NavSystem::check_scene);
}

void install_platform_systems(World& world) {
    world.add_system<PhysicsWorld>(world);
    // Navigation after physics: its scene_loaded reads the static colliders physics has set up.
    world.add_system<NavSystem>(world);
    world.add_system<AnimationSystem>(world);
    world.add_system<AudioSystem>();
    world.add_system<Pointer>();
    // The ad module adds its own system, which keeps the ad network classes out of this file.
    install_ad_networks(world);
}

}  // namespace sk
