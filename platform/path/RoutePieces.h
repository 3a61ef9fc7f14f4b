#pragma once
// A route written by hand as a chain of pieces: straights and arcs, each with
// an optional rise. The shape is exact (arcs are true circles), so an anchor
// can be taken at any distance and a designer's lengths add up to the
// route's length. The "route" object key turns such a description into the
// anchors of the object's SplinePath, and of the companion's route and the
// road behind the start when it names them:
//
//   "route": {"start": [0, 0.05, 0], "heading": 0, "endX": 0,
//             "pieces": [{"straight": 140}, {"arc": 45, "radius": 120}, {"straight": 80, "rise": 4}],
//             "companion": {"object": "/CompanionRoute", "lead": 30, "beyond": 60},
//             "behind": {"object": "/RoadBehindStart", "length": 45}}
//
// Headings are degrees clockwise seen from above: 0 runs along +z, 90 along
// +x. An arc's turn is positive to the right, negative to the left.
#include <glm/glm.hpp>

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "scene/SceneLoader.h"

namespace engine {

struct RoutePiece {
    float length = 0;  // along the piece
    float turn = 0;    // degrees; 0 for a straight
    float radius = 0;  // arcs only
    float rise = 0;    // height gained over the piece
};

class RouteShape {
public:
    RouteShape(glm::vec3 start, float headingDegrees, std::vector<RoutePiece> pieces);

    float length() const { return length_; }
    // Beyond either end the route runs on straight, along its first or last heading.
    glm::vec3 pointAt(float distance) const;
    float headingAt(float distance) const;  // degrees
    // Points from `from` to `to`, at most `step` apart, both ends included.
    // Throws FieldError when they would be more than kMaxRouteAnchors.
    std::vector<glm::vec3> anchors(float from, float to, float step) const;
    // How many points `anchors` makes, counted from the pieces without making them.
    double anchorCount(float from, float to, float step) const;
    // Moves the whole route by `offset`.
    void shift(glm::vec3 offset) { offset_ += offset; }

private:
    struct Placed {
        RoutePiece piece;
        float from;  // distance at the piece's start
        glm::vec3 start;
        float heading;  // radians
    };
    glm::vec3 start_;
    glm::vec3 offset_{0};
    float heading_;  // radians
    std::vector<Placed> placed_;
    float length_ = 0;
    glm::vec3 end_{0};
    float endHeading_ = 0;
    glm::vec3 localAt(const Placed& p, float s, float* heading) const;
};

// Reads a "route" description; throws FieldError naming what is wrong.
RouteShape readRouteShape(const nlohmann::json& description);

void addRouteKey(SceneLoader& loader);

}  // namespace engine
