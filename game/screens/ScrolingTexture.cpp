/*
 * Looks the renderer up once at the start and then sets its material's offset from the clock each
 * frame.
 */
#include "game/screens/ScrolingTexture.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sk::game {

void ScrolingTexture::start() { rend = get_component<Renderer>(); }

void ScrolingTexture::update() {
    Renderer* r = rend.get();
    if (!r) return;
    // At 0.5, three seconds of game time give an offset of 1.5.
    const float offset = static_cast<float>(world().clock().time()) * scrollSpeed;
    r->own_material().texture_offset = Vec2(offset, 0.0f);
}

void ScrolingTexture::describe(TypeBuilder<ScrolingTexture>& t) {
    t.field("scrollSpeed", &ScrolingTexture::scrollSpeed);
    t.field("rend", &ScrolingTexture::rend);
    t.needs<Renderer>("Renderer");
}

}  // namespace sk::game
