#include "game/screens/agetext.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"

namespace sk::game {

void agetext::start() { Agetext = get_component<Text>(); }

void agetext::ageupdate(float value) {
    // Rounded in single precision on the float product; nearbyint in the default rounding mode
    // sends 12.5 to 12 and 37.5 to 38.
    float rounded = std::nearbyint(value * 100.0f);
    if (std::isnan(rounded)) rounded = 0.0f;
    rounded = std::clamp(rounded, -2147483648.0f, 2147483520.0f);
    // Also before the first frame: a slider may report its value early.
    if (!Agetext) Agetext = get_component<Text>();
    if (Text* label = Agetext.get()) label->text = std::to_string(static_cast<long long>(rounded));
}

void agetext::describe(TypeBuilder<agetext>& t) {
    t.field("Agetext", &agetext::Agetext);
    t.op("ageupdate", &agetext::ageupdate);
    t.needs<Text>("Text");
}

}  // namespace sk::game
