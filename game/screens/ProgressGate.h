#pragma once
// Shows the player how far the story has got: open while the saved level ("levelload") has
// reached `level`, closed before. While closed its button takes no clicks (the HUD greys it) and
// the `closed` objects (a lock label) show; while open the `open` objects show instead. It only
// reads the store; the scene decides which controls it gates. It updates every frame and at
// set-up, so it should sit on an object that stays active while the screens it gates switch.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"

namespace sk::game {

class ProgressGate : public Component {
public:
    // The saved level from which this is open (0 is open from the start, 10 the finished story).
    int level = 0;
    Ref<Button> button;
    std::vector<ObjRef> open;
    std::vector<ObjRef> closed;

    void start() override { apply(); }
    void update() override { apply(); }

    bool is_open() const;

    static void describe(TypeBuilder<ProgressGate>& t);

private:
    void apply();
};

}  // namespace sk::game
