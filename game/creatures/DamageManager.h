#pragma once
// Turns a dying character into a corpse. Every character that can die carries one on its own
// scene object and calls Dead(0) when its own logic decides it is dead: a corpse is spawned from
// a template in the exact pose of the living body (children matched by name), the device
// vibrates, the living character is deactivated (not destroyed), the corpse goes again after 3 s
// and an optional `egg` appears where the character died 3 s after the swap.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk::game {

class DamageManager : public Component {
public:
    // Corpse templates; Dead uses the entry at the index it is given.
    std::vector<TemplateRef> deadbody;
    // Read by no behaviour.
    int Other = 0;
    // Spawned 3 s after the swap where the character was; may be unset.
    TemplateRef egg;

    // Swaps the character for corpse `suffix`; an index outside `deadbody` changes nothing.
    void Dead(int suffix);
    // Spawns `egg` at this object's current pose (the delayed call Dead schedules).
    void Newobject();
    // Copies the world pose of `src` onto `dst`, then recurses into each child of `dst` that has
    // a namesake among the direct children of `src` (the first such child).
    void CopyTransformsRecurse(GameObject* src, GameObject* dst);

    static void describe(TypeBuilder<DamageManager>& t);
};

}  // namespace sk::game
