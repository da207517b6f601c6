#pragma once
// The view the window draws from, derived from the scene's camera every frame without changing
// it: the game-side camera rigs stay exactly as the game moves them, and only what the player
// sees is adjusted here.
#include "client/SceneView.h"

namespace sk {
class World;
}

namespace sk::client {

class ViewCamera {
public:
    // Adjusts `camera` (already filled from the scene's camera or the fallback) in place.
    // `dt` is the frame's real time, for easing.
    void frame(World& world, float dt, CameraView& camera);
};

}  // namespace sk::client
