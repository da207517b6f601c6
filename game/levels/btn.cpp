#include "game/levels/btn.h"

#include "game/creatures/Partner.h"
#include "game/state/Tags.h"
#include "platform/physics/Collider.h"

namespace sk::game {

void btn::on_trigger_enter(Collider& other) { show_items(other.game_object(), true); }

void btn::on_trigger_stay(Collider& other) {
    const GameObject& what = other.game_object();
    // A second item still in the zone shows again what the first one's leave hid.
    show_items(what, true);
    if (!what.compare_tag(tags::partner)) return;
    auto* partner = what.get_component<Partner>();
    if (!partner) return;
    if (partner->IsWith_Player) {
        show(Follow_Btn, false);
        return;
    }
    show(Follow_Btn, true);
    // A request made while no partner was in any zone is taken by the first one seen.
    if (Partner::is_player) {
        partner->IsWith_Player = true;
        Partner::is_player = false;
        show(Follow_Btn, false);
    }
}

void btn::on_trigger_exit(Collider& other) {
    const GameObject& what = other.game_object();
    show_items(what, false);
    if (what.compare_tag(tags::partner)) show(Follow_Btn, false);
}

void btn::show_items(const GameObject& what, bool on) {
    if (what.compare_tag(tags::pick)) {
        show(pick, on);
        show(eat, on);
    }
    if (what.compare_tag(tags::drinking_place)) show(drink_button, on);
}

void btn::show(const ObjRef& button, bool on) {
    if (button) button->set_active(on);
}

void btn::describe(TypeBuilder<btn>& t) {
    t.field("drink_button", &btn::drink_button, Field::Required);
    t.field("pick", &btn::pick, Field::Required);
    t.field("eat", &btn::eat, Field::Required);
    t.field("Follow_Btn", &btn::Follow_Btn, Field::Required);
    t.needs<Collider>("Collider");
}

}  // namespace sk::game
