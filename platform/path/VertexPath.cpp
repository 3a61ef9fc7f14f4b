/*
 * Turns a list of points into a path that can be sampled by distance and searched for the distance
 * nearest to a given position. The constructor closes the loop if asked, fills the running lengths
 * and one tangent per point, then builds a tree of bounding boxes over the segments. Distance
 * queries go through locate, which picks a segment and a fraction for blending its two ends, while
 * closestDistance walks the tree.
 */
#include "path/VertexPath.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

constexpr uint32_t kLeafSegments = 8;

float boxDistance2(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
    const glm::vec3 d = glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f));
    return glm::dot(d, d);
}

}  // namespace

VertexPath::VertexPath(std::vector<glm::vec3> points, bool closed) : points_(std::move(points)), closed_(closed) {
    // A list that already ends where it starts gets no second copy, which would add a segment of
    // zero length. The four corners of a unit square become five points and a length of 4.
    if (closed_ && points_.size() > 1 && points_.front() != points_.back()) points_.push_back(points_.front());
    const size_t n = points_.size();
    lengths_.resize(n, 0.0f);
    for (size_t i = 1; i < n; ++i) lengths_[i] = lengths_[i - 1] + glm::distance(points_[i - 1], points_[i]);

    tangents_.resize(n, glm::vec3(0, 0, 1));
    auto safe = [](glm::vec3 v, glm::vec3 fallback) { return glm::length(v) > 1e-9f ? glm::normalize(v) : fallback; };
    for (size_t i = 0; i < n && n > 1; ++i) {
        glm::vec3 before = i > 0 ? points_[i] - points_[i - 1] : glm::vec3(0.0f);
        glm::vec3 after = i + 1 < n ? points_[i + 1] - points_[i] : glm::vec3(0.0f);
        // The last point of a closed path repeats the first, so the neighbour before the start is
        // n - 2. Both copies see the same two segments, and the direction does not jump at the
        // seam.
        if (closed_ && i == 0) before = points_[0] - points_[n - 2];
        if (closed_ && i == n - 1) after = points_[1] - points_[0];
        // Adding unit vectors weighs both segments equally whatever their length: arriving along
        // +X and leaving along +Z gives (0.707, 0, 0.707). If the two cancel, as in a hairpin, the
        // previous tangent carries over.
        tangents_[i] = safe(safe(before, glm::vec3(0.0f)) + safe(after, glm::vec3(0.0f)), i > 0 ? tangents_[i - 1] : glm::vec3(0, 0, 1));
    }

    if (n > 1) {
        nodes_.reserve(2 * ((n - 1) / kLeafSegments + 1));
        buildNode(0, static_cast<uint32_t>(n - 1));
    }
}

uint32_t VertexPath::buildNode(uint32_t first, uint32_t last) {
    const uint32_t index = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back({points_[first], points_[first], first, last});
    if (last - first > kLeafSegments) {
        // The halves share the middle point, so no segment is lost between them: 0..20 splits into
        // 0..10 and 10..20, then into four leaves of 5 segments.
        const uint32_t middle = first + (last - first) / 2;
        const uint32_t left = buildNode(first, middle);
        const uint32_t right = buildNode(middle, last);
        // Looked up only now, because building the children can grow nodes_ and move its storage.
        Node& node = nodes_[index];
        node.left = left;
        node.right = right;
        node.lo = glm::min(nodes_[left].lo, nodes_[right].lo);
        node.hi = glm::max(nodes_[left].hi, nodes_[right].hi);
    } else {
        Node& node = nodes_[index];
        for (uint32_t i = first; i <= last; ++i) {
            node.lo = glm::min(node.lo, points_[i]);
            node.hi = glm::max(node.hi, points_[i]);
        }
    }
    return index;
}

// Needs at least two points, which the callers check. With lengths 0, 2, 5 and d = 3 the segment
// is 1 and along is 1/3. At d = 5 the search lands on the last point, which starts no segment, so
// the index is held at 1 and along is 1.
void VertexPath::locate(float distance, EndOfPath mode, size_t& segment, float& along) const {
    const float total = length();
    const float d = total > 0 ? mapFraction(distance / total, mode) * total : 0.0f;
    // The last point whose length is at most d starts the segment.
    const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
    const size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(it - lengths_.begin() - 1, 0));
    segment = std::min(i, points_.size() - 2);
    const float span = lengths_[segment + 1] - lengths_[segment];
    along = span > 0 ? std::clamp((d - lengths_[segment]) / span, 0.0f, 1.0f) : 0.0f;
}

glm::vec3 VertexPath::pointAtDistance(float distance, EndOfPath mode) const {
    if (points_.size() < 2) return points_.empty() ? glm::vec3(0.0f) : points_[0];
    size_t i;
    float u;
    locate(distance, mode, i, u);
    return glm::mix(points_[i], points_[i + 1], u);
}

glm::vec3 VertexPath::directionAtDistance(float distance, EndOfPath mode) const {
    if (points_.size() < 2) return glm::vec3(0, 0, 1);
    size_t i;
    float u;
    locate(distance, mode, i, u);
    const glm::vec3 d = glm::mix(tangents_[i], tangents_[i + 1], u);
    return glm::length(d) > 1e-9f ? glm::normalize(d) : tangents_[i];
}

glm::quat VertexPath::rotationAtDistance(float distance, EndOfPath mode) const {
    const glm::vec3 forward = directionAtDistance(distance, mode);
    // Looking almost straight up or down leaves world up parallel to forward, which defines no
    // sideways axis, so Z stands in.
    const glm::vec3 up = std::abs(forward.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(forward, up);
}

void VertexPath::nearestOnSegments(uint32_t first, uint32_t last, glm::vec3 p, float& best, float& bestDistance) const {
    for (uint32_t i = first; i < last; ++i) {
        const glm::vec3 a = points_[i], ab = points_[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        const float u = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 q = a + ab * u;
        const float d2 = glm::dot(p - q, p - q);
        if (d2 < best) {
            best = d2;
            bestDistance = lengths_[i] + u * (lengths_[i + 1] - lengths_[i]);
        }
    }
}

float VertexPath::closestDistance(glm::vec3 p) const {
    if (points_.size() < 2) return 0.0f;
    // Down the tree, the nearer child first; a node whose bounds are farther than the best found so far is skipped.
    float best = std::numeric_limits<float>::max(), bestDistance = 0;
    // Each level pops one node and pushes two, a net gain of one, and halving a 32-bit range ends
    // long before 64 levels.
    constexpr size_t kMaxDepth = 64;
    uint32_t stack[kMaxDepth];
    size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        // Tested when popped rather than when pushed, since best may have shrunk in between.
        if (boxDistance2(p, node.lo, node.hi) >= best) continue;
        if (node.left == 0) {
            nearestOnSegments(node.first, node.last, p, best, bestDistance);
            continue;
        }
        const Node& l = nodes_[node.left];
        const Node& r = nodes_[node.right];
        const bool leftNearer = boxDistance2(p, l.lo, l.hi) <= boxDistance2(p, r.lo, r.hi);
        stack[top++] = leftNearer ? node.right : node.left;
        stack[top++] = leftNearer ? node.left : node.right;
    }
    return bestDistance;
}

}  // namespace engine
