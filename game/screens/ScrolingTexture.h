#pragma once
// A moving background: scrolls the main texture of its object's own material sideways. The
// offset is worked out from the game time every frame rather than added up, so it grows without
// bound and stands still while time is stopped; the vertical offset stays 0.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Renderer.h"

namespace sk::game {

class ScrolingTexture : public Component {
public:
    // Texture widths per second of game time.
    float scrollSpeed = 0.5f;
    // The renderer on this object; taken before the first frame.
    Ref<Renderer> rend;

    void start() override;
    void update() override;

    static void describe(TypeBuilder<ScrolingTexture>& t);
};

}  // namespace sk::game
