#pragma once
// A path sampled into vertices with the length travelled up to each one, in
// world space. Queries by distance from the start, mapped by an end-of-path
// mode; the object on the path faces along it with world up as its up.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

#include "path/EndOfPath.h"

namespace engine {

class VertexPath {
public:
    VertexPath() = default;
    // `closed` joins the last point back to the first.
    VertexPath(std::vector<glm::vec3> points, bool closed);

    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    bool closed() const { return closed_; }
    const std::vector<glm::vec3>& points() const { return points_; }
    // Distance from the start to each point.
    const std::vector<float>& cumulativeLengths() const { return lengths_; }

    glm::vec3 pointAtDistance(float distance, EndOfPath mode = EndOfPath::Loop) const;
    glm::vec3 directionAtDistance(float distance, EndOfPath mode = EndOfPath::Loop) const;
    glm::quat rotationAtDistance(float distance, EndOfPath mode = EndOfPath::Loop) const;
    // The distance along the path of the path point nearest to `p`.
    float closestDistance(glm::vec3 p) const;

private:
    // A tree of bounds over runs of segments, so a search for the nearest point
    // looks at the few runs that could hold it. A node's runs are its
    // segments [first, last); its children, if any, split them in two.
    struct Node {
        glm::vec3 lo, hi;
        uint32_t first, last;
        uint32_t left = 0, right = 0;  // 0: a leaf (the root is never a child)
    };
    uint32_t buildNode(uint32_t first, uint32_t last);
    // Segment index and the fraction along it for a path distance.
    void locate(float distance, EndOfPath mode, size_t& segment, float& along) const;
    void nearestOnSegments(uint32_t first, uint32_t last, glm::vec3 p, float& best, float& bestDistance) const;

    std::vector<glm::vec3> points_;
    std::vector<glm::vec3> tangents_;
    std::vector<float> lengths_;
    std::vector<Node> nodes_;  // the root first
    bool closed_ = false;
};

}  // namespace engine
