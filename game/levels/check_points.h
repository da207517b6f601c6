#pragma once
// The checkpoint course's counter: how many checkpoints have been passed, shown as text, and
// which checkpoint is next. Every frame exactly the checkpoint whose index equals the count is
// active, so the course can only be taken in order, and none once the count has passed the last.
// The level script wins the course level on the frame the count equals 14.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/present/StoryFacts.h"
#include "platform/ui/Text.h"

namespace sk::game {

class check_points : public Component, public StoryFacts {
public:
    // The window's checkpoint sound.
    std::optional<int> story_checkpoints() const override { return Checkpoint_Counter; }

    // The checkpoints in course order: entry i is the one to pass when the count is i.
    std::vector<ObjRef> Check_Points;
    // Passed so far; starts at the scene's value on every load.
    int Checkpoint_Counter = 0;
    // Shows the count.
    Ref<Text> Check_point_Text;

    void update() override;

    // One more checkpoint passed; logs the new count.
    void CheckPoint_Inc();

    static void describe(TypeBuilder<check_points>& t);
};

}  // namespace sk::game
