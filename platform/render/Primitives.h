#pragma once
// Flat-shaded meshes of the unit primitives: every triangle has its own
// vertices carrying the face normal, the low-poly look of the game.
//   box, wedge: the cube -0.5 … 0.5 (the wedge slopes down from the back top
//   edge to the front bottom edge); cylinder: radius 0.5 along y, height 1;
//   sphere: radius 0.5; plane: the unit square in x-z facing up.
#include <glm/glm.hpp>

#include <vector>

#include "render/MeshRenderer.h"

namespace engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Built once per shape and kept.
const std::vector<MeshVertex>& primitiveMesh(PrimitiveShape shape);

}  // namespace engine
