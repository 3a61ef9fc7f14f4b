/*
 * Checks a list of anchors against the route limits and turns it into evenly spaced points.
 * Sampling runs the check itself first, then draws each stretch between neighbouring anchors as a
 * fine polyline, and finally walks that polyline to put out a point at each full step of length.
 * The functions keep no state, so the result depends on the arguments alone.
 */
#include "path/Spline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// The centripetal Catmull-Rom segment from p1 to p2: its knots are found once
// per segment, then each point by Barry and Goldman's pyramid.
struct CatmullRom {
    // The curve is drawn from p1 to p2; p0 and p3 only shape its direction at the two ends.
    glm::vec3 p0, p1, p2, p3;
    float t0 = 0, t1, t2, t3;
    CatmullRom(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) : p0(a), p1(b), p2(c), p3(d) {
        // The square root of the distance makes the spacing of the knots centripetal. The floor
        // keeps knots at least 0.01 apart, so coinciding anchors do not cause a division by zero
        // in `at`.
        auto knot = [](float t, glm::vec3 x, glm::vec3 y) { return t + std::sqrt(std::max(glm::distance(x, y), 1e-4f)); };
        t1 = knot(t0, p0, p1);
        t2 = knot(t1, p1, p2);
        t3 = knot(t2, p2, p3);
    }
    glm::vec3 at(float u) const {
        // u runs from 0 at p1 to 1 at p2.
        const float t = t1 + (t2 - t1) * u;
        const glm::vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
        const glm::vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
        const glm::vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
        const glm::vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
        const glm::vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
        return ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
    }
};

std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Tests the size as well as finiteness: a coordinate beyond kMaxRouteCoordinate fails.
bool finitePoint(glm::vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) <= kMaxRouteCoordinate &&
           std::fabs(p.y) <= kMaxRouteCoordinate && std::fabs(p.z) <= kMaxRouteCoordinate;
}

}  // namespace

// Returns the first problem found. Points and spacing are proved finite before the length is
// computed, so the sample count below is a real number.
std::string routeProblem(const std::vector<glm::vec3>& anchors, bool closed, float spacing) {
    if (anchors.size() > kMaxRouteAnchors)
        return "has " + std::to_string(anchors.size()) + " points, more than " + std::to_string(kMaxRouteAnchors);
    for (size_t i = 0; i < anchors.size(); ++i) {
        if (!finitePoint(anchors[i])) {
            const glm::vec3 p = anchors[i];
            return "has the point " + std::to_string(i) + " at [" + shortNumber(p.x) + ", " + shortNumber(p.y) + ", " +
                   shortNumber(p.z) + "], beyond " + std::to_string(static_cast<long>(kMaxRouteCoordinate)) +
                   " from the origin";
        }
    }
    if (!std::isfinite(spacing)) return "has a spacing that is not a number";
    // With fewer than two anchors there is no length to sample, which is not a problem.
    if (anchors.size() < 2) return {};
    spacing = std::max(spacing, 0.01f);
    double length = 0;  // along the anchors; the curve is about as long
    for (size_t i = 1; i < anchors.size(); ++i) length += glm::distance(glm::dvec3(anchors[i - 1]), glm::dvec3(anchors[i]));
    // A closed route also has the leg from the last anchor back to the first.
    if (closed) length += glm::distance(glm::dvec3(anchors.back()), glm::dvec3(anchors.front()));
    const double samples = length / spacing;
    if (samples > static_cast<double>(kMaxRouteSamples))
        return "would be sampled into " + std::to_string(static_cast<long long>(samples)) + " points (at most " +
               std::to_string(kMaxRouteSamples) + "): it is too long for its spacing " + shortNumber(spacing);
    return {};
}

std::vector<glm::vec3> sampleSpline(const std::vector<glm::vec3>& anchors, bool closed, float spacing) {
    const int n = static_cast<int>(anchors.size());
    if (!routeProblem(anchors, closed, spacing).empty()) {
        const glm::vec3 p = !anchors.empty() && finitePoint(anchors[0]) ? anchors[0] : glm::vec3(0.0f);
        return {p, p};
    }
    if (n < 2) return anchors;
    spacing = std::max(spacing, 0.01f);
    auto at = [&](int i) {
        // Wraps negative indices too: with 4 anchors, -1 becomes 3.
        if (closed) return anchors[static_cast<size_t>(((i % n) + n) % n)];
        if (i < 0) return 2.0f * anchors[0] - anchors[1];  // mirror the ends so the curve runs straight out of them
        if (i >= n) return 2.0f * anchors[static_cast<size_t>(n - 1)] - anchors[static_cast<size_t>(n - 2)];
        return anchors[static_cast<size_t>(i)];
    };

    // A fine polyline along the curve...
    std::vector<glm::vec3> fine;
    const int segments = closed ? n : n - 1;
    // Four fine steps to each spacing, and at least 8 for short stretches: anchors 10 apart at
    // spacing 0.5 get 80.
    const auto stepsOf = [&](int s) { return std::max(8, static_cast<int>(std::ceil(glm::distance(at(s), at(s + 1)) / spacing * 4.0f))); };
    size_t total = 1;
    for (int s = 0; s < segments; ++s) total += static_cast<size_t>(stepsOf(s));
    fine.reserve(total);
    for (int s = 0; s < segments; ++s) {
        const CatmullRom curve(at(s - 1), at(s), at(s + 1), at(s + 2));
        const int steps = stepsOf(s);
        // The end of each segment is left out, as it is the start of the next.
        for (int k = 0; k < steps; ++k) fine.push_back(curve.at(static_cast<float>(k) / static_cast<float>(steps)));
    }
    // The last anchor of an open route; on a closed one the index wraps to the first anchor and
    // joins the ends.
    fine.push_back(at(segments));

    // ...resampled at even steps of length.
    std::vector<glm::vec3> out;
    out.reserve(fine.size() / 4 + 2);  // about four fine points to a step
    out.push_back(fine.front());
    float carried = 0;  // length since the last point put out
    for (size_t i = 1; i < fine.size(); ++i) {
        glm::vec3 a = fine[i - 1];
        const glm::vec3 b = fine[i];
        float segment = glm::distance(a, b);
        // `carried` stays below spacing between rounds, so `segment` is above zero when it
        // divides. With spacing 0.5, carried 0.4 and a segment of 0.3, a point goes a third of the
        // way along and 0.2 is carried on.
        while (carried + segment >= spacing) {
            const float take = spacing - carried;
            a = glm::mix(a, b, take / segment);
            segment -= take;
            out.push_back(a);
            carried = 0;
        }
        carried += segment;
    }
    // The route must end exactly on the curve's end. A remainder above a quarter step gets its own
    // point; a smaller one moves the last point instead, which avoids a tiny final step.
    if (glm::distance(out.back(), fine.back()) > spacing * 0.25f)
        out.push_back(fine.back());
    else
        out.back() = fine.back();
    return out;
}

}  // namespace engine
