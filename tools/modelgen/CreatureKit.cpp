#include "tools/modelgen/CreatureKit.h"

#include <cmath>

#include "tools/modelgen/Skinning.h"

namespace modelgen {

void finish_body(Model& model, const Sculpt& sculpt, const PaintFn& paint, float detail) {
    sculpt.build(model, paint, detail);
}

void set_extras(Model& model, bool flies) {
    model.extras.clear();
    for (const char* name : {"walk", "run"})
        if (const Clip* c = find_clip(model, name)) {
            // Millimetres per second: the same number on every machine that prints it.
            const float v = ground_speed(model, *c);
            model.extras.push_back(
                {std::string(name) + "_speed", std::round(v * 1000.0f) / 1000.0});
        }
    model.extras.push_back({"flies", flies ? 1.0 : 0.0});
}

}  // namespace modelgen
