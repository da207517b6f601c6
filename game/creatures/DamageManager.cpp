#include "game/creatures/DamageManager.h"

#include "platform/core/World.h"
#include "platform/device/Device.h"

namespace sk::game {

void DamageManager::Dead(int suffix) {
    if (suffix < 0 || deadbody.empty() || static_cast<std::size_t>(suffix) >= deadbody.size())
        return;
    const TemplateRef& body = deadbody[static_cast<std::size_t>(suffix)];
    // A null entry is as good as no template: the caller relies on "no template, no change".
    if (!body) return;
    GameObject* corpse = world().spawn(body, transform().position(), transform().rotation());
    device_of(world()).vibrate();
    CopyTransformsRecurse(&game_object(), corpse);
    world().destroy(corpse, 3.0);
    game_object().set_active(false);
    // Runs although this object is inactive by then: delayed calls belong to the component.
    invoke(&DamageManager::Newobject, 3.0);
}

void DamageManager::Newobject() {
    if (egg) world().spawn(egg, transform().position(), transform().rotation());
}

void DamageManager::CopyTransformsRecurse(GameObject* src, GameObject* dst) {
    if (src == nullptr || dst == nullptr) return;
    dst->transform().set_position(src->transform().position());
    dst->transform().set_rotation(src->transform().rotation());
    // The corpse's hierarchy leads: extra children of the living body are ignored.
    for (GameObject* child : dst->children())
        if (GameObject* namesake = src->find_child(child->name()))
            CopyTransformsRecurse(namesake, child);
}

void DamageManager::describe(TypeBuilder<DamageManager>& t) {
    t.field("deadbody", &DamageManager::deadbody);
    t.field("Other", &DamageManager::Other);
    t.field("egg", &DamageManager::egg);
    t.op("Dead", &DamageManager::Dead);
    t.op("Newobject", &DamageManager::Newobject);
    t.op("CopyTransformsRecurse", &DamageManager::CopyTransformsRecurse);
}

}  // namespace sk::game
