#pragma once
// A smooth curve through anchor points (centripetal Catmull-Rom: no loops or
// cusps where anchors bunch up), sampled into points about `spacing` apart.
#include <glm/glm.hpp>

#include <vector>

namespace engine {

std::vector<glm::vec3> sampleSpline(const std::vector<glm::vec3>& anchors, bool closed, float spacing);

}  // namespace engine
