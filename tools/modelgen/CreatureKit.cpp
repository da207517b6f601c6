#include "tools/modelgen/CreatureKit.h"

namespace modelgen {

void finish_body(Model& model, const Sculpt& sculpt, const PaintFn& paint, float detail) {
    sculpt.build(model, paint, detail);
}

}  // namespace modelgen
