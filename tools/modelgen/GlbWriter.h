#pragma once
// Turns a generated Model into binary glTF 2.0 (.glb, one embedded buffer) through tinygltf.
// Layout the game's loader reads: node 0 is the model's root (its name, the model's extras, the
// mesh and the skin); nodes 1.. are the joints in Model::joints order with their rest TRS. One
// mesh primitive with POSITION, NORMAL, COLOR_0 (linear RGBA floats) and, when skinned,
// JOINTS_0 (unsigned short) and WEIGHTS_0 (float); unsigned int indices; one white material.
// One animation per clip with LINEAR rotation / translation channels. The same Model always
// gives the same bytes.
#include <filesystem>
#include <vector>

#include "tools/modelgen/Model.h"

namespace modelgen {

std::vector<unsigned char> write_glb(const Model& model);

// Writes beside the target and renames, so a failed write leaves no half file. Throws
// std::runtime_error naming the path and the reason.
void write_glb_file(const Model& model, const std::filesystem::path& path);

}  // namespace modelgen
