#include "game/levels/scoremanager.h"

namespace sk {

int scoremanager::score = 0;

void scoremanager::describe(TypeBuilder<scoremanager>& t) {
    t.static_field("score", &scoremanager::score, 0);
}

}  // namespace sk
