#pragma once
// Where the story stands, as a front end presents it (music, the level-clear and checkpoint
// sounds, the coin ring): told by the game's screens and level components, each answering what
// it knows and leaving the rest unanswered.
#include <optional>

namespace sk {

enum class StoryMood { None, Menu, Level };
// The in-game panel shown: None from a component that owns no panels.
enum class StoryPanel { None, Other, Failed, Cleared };

class StoryFacts {
public:
    virtual ~StoryFacts() = default;
    // Menu on the title screens, Level while a level runs.
    virtual StoryMood story_mood() const { return StoryMood::None; }
    virtual StoryPanel story_panel() const { return StoryPanel::None; }
    // Checkpoints reached in this run.
    virtual std::optional<int> story_checkpoints() const { return std::nullopt; }
    // The player's coin balance.
    virtual std::optional<int> story_coins() const { return std::nullopt; }
};

}  // namespace sk
