#pragma once
// A path sampled into vertices with the length travelled up to each one, in
// world space. Queries by distance from the start, mapped by an end-of-path
// mode; the object on the path faces along it with world up as its up.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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
    struct Chunk {  // bounds of a run of segments, to skip far ones when looking for the nearest point
        glm::vec3 lo, hi;
        size_t first, last;
    };
    // Segment index and the fraction along it for a path distance.
    void locate(float distance, EndOfPath mode, size_t& segment, float& along) const;
    void nearestOnChunk(const Chunk& c, glm::vec3 p, float& best, float& bestDistance) const;

    std::vector<glm::vec3> points_;
    std::vector<glm::vec3> tangents_;
    std::vector<float> lengths_;
    std::vector<Chunk> chunks_;
    bool closed_ = false;
};

}  // namespace engine
