#pragma once
// Whether the player's animal flies or stands, as a front end shows it (wing beats, steps, the
// take-off and landing sounds); told by the game's movement component.
namespace sk {

class FlightFacts {
public:
    virtual ~FlightFacts() = default;
    virtual bool in_flight() const = 0;
    // Standing or walking on something (not in flight, not falling).
    virtual bool on_ground() const = 0;
};

}  // namespace sk
