#include "game/creatures/Partner.h"

namespace sk {

bool Partner::is_player = false;

void Partner::start() { Maxhealth = Health; }

void Partner::Power(float damage) {
    Health = Health - damage;
    if (Phealthbar) Phealthbar->set_fill(Health / Maxhealth);
}

void Partner::describe(TypeBuilder<Partner>& t) {
    t.field("Phealthbar", &Partner::Phealthbar);
    t.field("Health", &Partner::Health);
    t.field("Maxhealth", &Partner::Maxhealth);
    t.static_field("is_player", &Partner::is_player, false);
    t.op("Power", &Partner::Power);
}

}  // namespace sk
