#pragma once
// The age label of the name screen: the age slider's value-changed event hands it the value,
// and it shows that value × 100 as a whole number. The age is not stored anywhere.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace sk::game {

class agetext : public Component {
public:
    // The text on this object; taken before the first frame.
    Ref<Text> Agetext;

    void start() override;

    // Shows `value` × 100 rounded to the nearest whole number, a half going to the even one.
    void ageupdate(float value);

    static void describe(TypeBuilder<agetext>& t);
};

}  // namespace sk::game
