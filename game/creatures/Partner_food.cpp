#include "game/creatures/Partner_food.h"

#include "game/creatures/Partner.h"
#include "game/state/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sk::game {

namespace {

// The shrink target: z heads for 1, so a food long in z never gets swallowed.
const Vec3 kEatenScale{0.001f, 0.001f, 1.0f};

}  // namespace

void Partner_food::on_trigger_enter(Collider& other) {
    GameObject& food = other.game_object();
    if (!food.compare_tag(tags::pick)) return;
    eating = true;
    if (!slot_partner) return;
    food.set_parent(slot_partner.get(), true);
    food.transform().set_local_position(Vec3(0.0f));
    if (auto* body = food.get_component<Rigidbody>()) body->set_constraints(Freeze::All);
}

void Partner_food::on_trigger_stay(Collider& other) {
    GameObject& food = other.game_object();
    if (!food.compare_tag(tags::pick)) {
        set_eat(false);
        return;
    }
    if (!eating) return;

    set_eat(true);
    // Every report feeds, not once per food; the bar caps at 1.
    if (auto* p = partner ? partner->get_component<Partner>() : nullptr)
        if (p->Phealthbar) p->Phealthbar->set_fill(p->Phealthbar->fill() + 0.3f);

    const Vec3 before = food.transform().local_scale();
    food.transform().set_local_scale(lerp(before, kEatenScale, delta_time() / 10.0f));
    // Judged on the scale before this report's shrink.
    if (before.x <= 0.1f && before.y <= 0.1f && before.z <= 0.1f) {
        set_eat(false);
        world().destroy(&food);
        // Nothing else may take it for food in the rest of the frame.
        food.set_tag(tags::untagged);
        slot_partner.reset();
        eating = false;
    }
}

void Partner_food::set_eat(bool on) {
    if (anim) anim->set_bool("eat", on);
}

void Partner_food::describe(TypeBuilder<Partner_food>& t) {
    t.field("partner", &Partner_food::partner, Field::Required);
    t.field("slot_partner", &Partner_food::slot_partner);
    t.field("eating", &Partner_food::eating);
    t.field("anim", &Partner_food::anim, Field::Required);
    t.needs<Collider>("Collider");
}

}  // namespace sk::game
