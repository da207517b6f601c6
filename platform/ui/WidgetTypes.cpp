// Registers sliders, input fields and toggles.
#include "platform/Types.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace sk {

void register_widget_types(Registry& r) {
    r.add<Slider>("Slider");
    r.add<InputField>("InputField");
    r.add<Toggle>("Toggle");
}

}  // namespace sk
