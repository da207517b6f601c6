#pragma once
// Draws the controls card (ControlsHint's rows) over the whole window: the game dimmed under a
// rounded card with a title for the input in use, each row a key cap and what it does, in two
// columns on a wide window and one on a tall one, a close box and a line saying how to close
// it. Sized to the window so it reads on a small one and does not sprawl on a large one.
#include <vector>

#include "client/ControlsHint.h"
#include "client/HudLayout.h"

struct ImDrawList;
struct ImFont;

namespace sk::client {

class ControlsCard {
public:
    void draw(const std::vector<HelpRow>& rows, InputKind kind, Vec2 screen, Vec2 hover,
              ImFont* font, ImDrawList* dl);
    // The close box as drawn last.
    const Box& close_box() const { return close_; }

private:
    Box close_;
};

}  // namespace sk::client
