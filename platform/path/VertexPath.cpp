#include "path/VertexPath.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

constexpr size_t kChunkSegments = 32;

float boxDistance2(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
    const glm::vec3 d = glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f));
    return glm::dot(d, d);
}

}  // namespace

VertexPath::VertexPath(std::vector<glm::vec3> points, bool closed) : points_(std::move(points)), closed_(closed) {
    if (closed_ && points_.size() > 1 && points_.front() != points_.back()) points_.push_back(points_.front());
    const size_t n = points_.size();
    lengths_.resize(n, 0.0f);
    for (size_t i = 1; i < n; ++i) lengths_[i] = lengths_[i - 1] + glm::distance(points_[i - 1], points_[i]);

    tangents_.resize(n, glm::vec3(0, 0, 1));
    auto safe = [](glm::vec3 v, glm::vec3 fallback) { return glm::length(v) > 1e-9f ? glm::normalize(v) : fallback; };
    for (size_t i = 0; i < n && n > 1; ++i) {
        glm::vec3 before = i > 0 ? points_[i] - points_[i - 1] : glm::vec3(0.0f);
        glm::vec3 after = i + 1 < n ? points_[i + 1] - points_[i] : glm::vec3(0.0f);
        if (closed_ && i == 0) before = points_[0] - points_[n - 2];
        if (closed_ && i == n - 1) after = points_[1] - points_[0];
        tangents_[i] = safe(safe(before, glm::vec3(0.0f)) + safe(after, glm::vec3(0.0f)), i > 0 ? tangents_[i - 1] : glm::vec3(0, 0, 1));
    }

    for (size_t first = 0; first + 1 < n; first += kChunkSegments) {
        Chunk c{points_[first], points_[first], first, std::min(first + kChunkSegments, n - 1)};
        for (size_t i = first; i <= c.last; ++i) {
            c.lo = glm::min(c.lo, points_[i]);
            c.hi = glm::max(c.hi, points_[i]);
        }
        chunks_.push_back(c);
    }
}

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
    const glm::vec3 up = std::abs(forward.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(forward, up);
}

void VertexPath::nearestOnChunk(const Chunk& c, glm::vec3 p, float& best, float& bestDistance) const {
    for (size_t i = c.first; i < c.last; ++i) {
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
    // Start with the chunk whose bounds come nearest, then look only at chunks that could beat it.
    size_t nearest = 0;
    float nearestBound = std::numeric_limits<float>::max();
    for (size_t k = 0; k < chunks_.size(); ++k) {
        const float b = boxDistance2(p, chunks_[k].lo, chunks_[k].hi);
        if (b < nearestBound) {
            nearestBound = b;
            nearest = k;
        }
    }
    float best = std::numeric_limits<float>::max(), bestDistance = 0;
    nearestOnChunk(chunks_[nearest], p, best, bestDistance);
    for (size_t k = 0; k < chunks_.size(); ++k)
        if (k != nearest && boxDistance2(p, chunks_[k].lo, chunks_[k].hi) < best) nearestOnChunk(chunks_[k], p, best, bestDistance);
    return bestDistance;
}

}  // namespace engine
