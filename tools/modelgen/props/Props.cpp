#include "tools/modelgen/props/Props.h"

#include "tools/modelgen/props/Rocks.h"

namespace modelgen {

std::vector<Model> make_props() {
    std::vector<Model> out;
    for (auto& m : props::make_rocks()) out.push_back(std::move(m));
    return out;
}

}  // namespace modelgen
