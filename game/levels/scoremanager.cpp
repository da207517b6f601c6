/*
 * Writes the shared counter to the text before raising it, so after creation the first number
 * shown is the start value; without a text it still counts.
 */
#include "game/levels/scoremanager.h"

#include <string>

namespace sk::game {

int scoremanager::score = 0;

namespace {
constexpr int kStartScore = 989959;
}  // namespace

void scoremanager::awake() {
    text = get_component<Text>();
    score = kStartScore;
}

void scoremanager::update() {
    if (Text* t = text.get()) t->text = std::to_string(score);
    ++score;
}

void scoremanager::describe(TypeBuilder<scoremanager>& t) {
    t.field("text", &scoremanager::text);
    t.static_field("score", &scoremanager::score, 0);
}

}  // namespace sk::game
