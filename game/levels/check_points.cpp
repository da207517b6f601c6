/*
 * Redraws the count and switches the checkpoints to match it every frame, so CheckPoint_Inc has to
 * change nothing but the number.
 */
#include "game/levels/check_points.h"

#include <string>

#include "platform/core/World.h"

namespace sk::game {

void check_points::update() {
    if (Text* text = Check_point_Text.get()) text->text = std::to_string(Checkpoint_Counter);
    // At count 2, entry 2 is the active one; with three entries, count 3 matches none. Empty
    // entries are skipped.
    for (std::size_t i = 0; i < Check_Points.size(); ++i)
        if (GameObject* point = Check_Points[i].get())
            point->set_active(static_cast<long long>(i) == Checkpoint_Counter);
}

void check_points::CheckPoint_Inc() {
    ++Checkpoint_Counter;
    log(std::to_string(Checkpoint_Counter));
}

void check_points::describe(TypeBuilder<check_points>& t) {
    t.field("Check_Points", &check_points::Check_Points, Field::Required);
    t.field("Checkpoint_Counter", &check_points::Checkpoint_Counter);
    t.field("Check_point_Text", &check_points::Check_point_Text, Field::Required);
    t.op("CheckPoint_Inc", &check_points::CheckPoint_Inc);
}

}  // namespace sk::game
