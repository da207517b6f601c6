#pragma once
// A component that jitters its object's local x and y (a camera shaker), which rests at x = y = 0
// under its parent: a front end that lets the player turn camera shake off draws the view from
// that resting place instead. A marker, nothing to ask.
namespace sk {

class ShakeFacts {
public:
    virtual ~ShakeFacts() = default;
};

}  // namespace sk
