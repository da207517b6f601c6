#pragma once
// Writes the preference store out at the end of every frame in which it changed, so a run that
// stops at any frame boundary leaves the progress of every frame before it on disk. The app
// installs it; a World without it never writes its store (a tool's or a benchmark's scratch world).
#include "platform/core/World.h"

namespace sk {

class StoreCommit : public WorldSystem {
public:
    explicit StoreCommit(World& world) : world_(world) {}
    void frame_end() override;

private:
    World& world_;
};

}  // namespace sk
