/*
 * Joins the prop families' model lists into one, family after family, keeping each list's own
 * order.
 */
#include "tools/modelgen/props/Props.h"

#include "tools/modelgen/props/Fixtures.h"
#include "tools/modelgen/props/Houses.h"
#include "tools/modelgen/props/Pickups.h"
#include "tools/modelgen/props/Rocks.h"
#include "tools/modelgen/props/Trees.h"

namespace modelgen {

std::vector<Model> make_props() {
    std::vector<Model> out;
    // The range-for keeps the returned temporary vector alive until the loop ends, so moving from
    // its elements is valid.
    for (auto& m : props::make_plants()) out.push_back(std::move(m));
    for (auto& m : props::make_rocks()) out.push_back(std::move(m));
    for (auto& m : props::make_houses()) out.push_back(std::move(m));
    for (auto& m : props::make_pickups()) out.push_back(std::move(m));
    for (auto& m : props::make_fixtures()) out.push_back(std::move(m));
    return out;
}

}  // namespace modelgen
