#pragma once
// A look at a model without the game: a small software rasteriser draws the model in rows of
// poses (the rest pose, then each clip it has at a telling moment, down to the end of die), each
// from three sides (front three-quarter, left side, top), into one PNG:
// `modelgen --preview DIR`.
#include <string>

#include "tools/modelgen/Model.h"

namespace modelgen {

// Throws std::runtime_error when the file cannot be written.
void write_preview(const Model& model, const std::string& png_path);

}  // namespace modelgen
