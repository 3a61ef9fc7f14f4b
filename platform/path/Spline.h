#pragma once
// A smooth curve through anchor points (centripetal Catmull-Rom: no loops or
// cusps where anchors bunch up), sampled into points about `spacing` apart.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

// Bounds on a route, so a bad file cannot make it take all the memory: the
// anchors lie within kMaxRouteCoordinate of the origin and the route is
// sampled into at most kMaxRouteSamples points.
constexpr float kMaxRouteCoordinate = 1e6f;
constexpr size_t kMaxRouteAnchors = 10000;
constexpr size_t kMaxRouteSamples = 200000;

// What is wrong with a route before it is sampled ("has the point 3 at
// [nan, 0, 0], ..."); empty when it can be sampled.
std::string routeProblem(const std::vector<glm::vec3>& anchors, bool closed, float spacing);

// A route with a problem is not sampled: it gives its first anchor (or the
// origin) twice, a route of length 0.
std::vector<glm::vec3> sampleSpline(const std::vector<glm::vec3>& anchors, bool closed, float spacing);

}  // namespace engine
