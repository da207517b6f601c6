#pragma once
// An enemy as a front end shows it (where the view aims, its cries): its health, the bar that
// shows it and whether it flies; told by the game's enemy components. An object carrying two of
// them is presented by the first the registry lists.
namespace sk {

class Image;

class FoeFacts {
public:
    virtual ~FoeFacts() = default;
    // Health points; 0 or less: dead.
    virtual float foe_health() const = 0;
    // Its health bar; nullptr when it has none.
    virtual const Image* foe_bar() const = 0;
    // A flyer (it starts a chase from farther away).
    virtual bool foe_flies() const = 0;
};

}  // namespace sk
