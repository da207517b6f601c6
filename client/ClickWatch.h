#pragma once
// Notices clicks on chosen buttons from the buttons' own click counts, so the window can answer
// a click however it came (a touch, a key, a scripted click, the autopilot) without a hook in
// every path. Buttons of a scene that has gone are forgotten; a new scene's start from their
// count when first seen. Only reads the World.
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace sk {
class World;
class Button;
}  // namespace sk

namespace sk::client {

class ClickWatch {
public:
    // The clicks since the last call on the active scene's buttons that `which` picks.
    std::uint64_t new_clicks(World& world, const std::function<bool(const Button&)>& which);

private:
    std::unordered_map<const Button*, std::uint64_t> seen_;
};

}  // namespace sk::client
