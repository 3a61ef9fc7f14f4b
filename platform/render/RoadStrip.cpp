/*
 * Turns a route into a list of stretched unit boxes that together look like a road. `pieces()` is
 * the way in: it hashes the fields and the route into a key and calls `build()` only when that key
 * differs from the stored one. `build()` describes the shoulder, surface, edge lines and dashes as
 * bands, and `lay()` cuts each band into boxes appended to `pieces_`. The key doubles as the
 * version callers compare, so it is read after `pieces()`.
 */
#include "render/RoadStrip.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr glm::vec3 kUp{0, 1, 0};

// The direction on the ground plane; straight up or down counts as forward z.
glm::vec3 flat(glm::vec3 v) {
    const glm::vec3 h(v.x, 0, v.z);
    const float len = glm::length(h);
    return len > 1e-6f ? h / len : glm::vec3(0, 0, 1);
}

glm::vec3 rightOf(glm::vec3 forward) {
    // The frame is left-handed: up (0, 1, 0) crossed with forward (0, 0, 1) gives (1, 0, 0), the
    // right. A vertical forward has no such product and falls back to x.
    const glm::vec3 r = glm::cross(kUp, forward);
    const float len = glm::length(r);
    return len > 1e-6f ? r / len : glm::vec3(1, 0, 0);
}

void mix(uint64_t& h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;  // FNV-1a
}

}  // namespace

void RoadStrip::fields(FieldList<RoadStrip>& f) {
    f("route", &RoadStrip::route)("width", &RoadStrip::width)("thickness", &RoadStrip::thickness)("height", &RoadStrip::height)(
        "pieceLength", &RoadStrip::pieceLength)("color", &RoadStrip::color)("shoulderWidth", &RoadStrip::shoulderWidth)(
        "shoulderColor", &RoadStrip::shoulderColor)("edgeColor", &RoadStrip::edgeColor)("edgeWidth", &RoadStrip::edgeWidth)(
        "edgeInset", &RoadStrip::edgeInset)("dashColor", &RoadStrip::dashColor)("dashWidth", &RoadStrip::dashWidth)(
        "dashLength", &RoadStrip::dashLength)("dashGap", &RoadStrip::dashGap);
}

SplinePath* RoadStrip::source() const {
    if (SplinePath* p = route.get()) return p;
    return gameObject().getComponent<SplinePath>();
}

uint64_t RoadStrip::key(const VertexPath& path) const {
    uint64_t h = 14695981039346656037ull;
    // Every field that shapes a piece must enter the hash here or with the colours below, or
    // changing it would leave the old pieces in place.
    const float values[] = {width, thickness, height, pieceLength, shoulderWidth, edgeWidth, edgeInset, dashWidth, dashLength, dashGap,
                            path.length()};
    mix(h, values, sizeof(values));
    for (const Color& c : {color, shoulderColor, edgeColor, dashColor}) mix(h, &c, sizeof(c));
    const size_t n = path.points().size();
    mix(h, &n, sizeof(n));
    if (n > 0) {
        mix(h, &path.points().front(), sizeof(glm::vec3));
        mix(h, &path.points().back(), sizeof(glm::vec3));
    }
    return h | 1;  // never 0, the value of "not built"
}

const std::vector<RoadStrip::Piece>& RoadStrip::pieces() {
    SplinePath* spline = source();
    if (!spline) {
        pieces_.clear();
        // Since a real key is never 0, a route that comes back later is sure to be built.
        builtKey_ = 0;
        return pieces_;
    }
    const VertexPath& path = spline->path();
    const uint64_t k = key(path);
    if (k != builtKey_) {
        build(path);
        builtKey_ = k;
    }
    return pieces_;
}

void RoadStrip::build(const VertexPath& path) {
    pieces_.clear();
    const float length = path.length();
    // The list stays empty for such a route, yet `pieces()` still stores the key, so the attempt
    // is not repeated on each call.
    if (path.points().size() < 2 || length <= 0 || width <= 0) return;
    const float thick = std::max(thickness, 0.001f);
    // Lines sit a hair above the road, the shoulder a hair below, so no two surfaces share a plane.
    constexpr float kLift = 0.01f;
    if (shoulderWidth > 0 && shoulderColor.a > 0)
        lay(path, {0, width + 2 * shoulderWidth, height - kLift, thick, shoulderColor}, 0, length);
    lay(path, {0, width, height, thick, color}, 0, length);
    if (edgeColor.a > 0 && edgeWidth > 0) {
        // With width 8 and inset 0.4 the lines run 3.6 to either side of the centre.
        const float off = width * 0.5f - edgeInset;
        lay(path, {-off, edgeWidth, height + kLift, thick, edgeColor}, 0, length);
        lay(path, {off, edgeWidth, height + kLift, thick, edgeColor}, 0, length);
    }
    if (dashColor.a > 0 && dashWidth > 0 && dashLength > 0) {
        const float period = dashLength + std::max(dashGap, 0.0f);
        // A dash of 3 and a gap of 4 on a route of 16 give dashes at 0 to 3, 7 to 10 and 14 to 16,
        // the last one cut at the end.
        for (float d = 0; d < length; d += period) lay(path, {0, dashWidth, height + kLift, thick, dashColor}, d, std::min(d + dashLength, length));
    }
}

// One band (the surface, a line) from `from` to `to` along the route, in
// pieces of at most `pieceLength`. Each piece joins the band's two end points
// (shifted sideways by the band's offset at each end, so bends stay smooth)
// and is lengthened by what the turn between its ends opens on the outside.
void RoadStrip::lay(const VertexPath& path, const Band& band, float from, float to) {
    const float step = std::max(pieceLength, 0.1f);
    // A band of 9 with step 2 becomes 5 pieces of 1.8. The small subtraction keeps rounding noise,
    // such as 5.00001, from adding a sixth.
    const int count = std::max(1, static_cast<int>(std::ceil((to - from) / step - 1e-4f)));
    const float each = (to - from) / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float d0 = from + each * static_cast<float>(i), d1 = d0 + each;
        const glm::vec3 f0 = path.directionAtDistance(d0, EndOfPath::Stop);
        const glm::vec3 f1 = path.directionAtDistance(d1, EndOfPath::Stop);
        const glm::vec3 a = path.pointAtDistance(d0, EndOfPath::Stop) + rightOf(f0) * band.offset;
        const glm::vec3 b = path.pointAtDistance(d1, EndOfPath::Stop) + rightOf(f1) * band.offset;
        glm::vec3 forward = b - a;
        const float chord = glm::length(forward);
        forward = chord > 1e-6f ? forward / chord : f0;
        // Only the turn on the ground counts, not a change of slope. The clamp matters because
        // rounding can push the dot product past 1, where acos gives NaN.
        const float turn = std::acos(std::clamp(glm::dot(flat(f0), flat(f1)), -1.0f, 1.0f));
        // The extra length is split between both ends as the box is centred. Width 8 and a turn of
        // 0.2 add about 0.8, so 0.4 at each end; the cap at 1.2 stops the tangent from growing
        // without bound in a hairpin.
        const float overlap = band.width * std::tan(std::min(turn, 1.2f) * 0.5f);
        const glm::vec3 right = rightOf(forward);
        const glm::vec3 up = glm::cross(forward, right);
        glm::mat4 m(1);
        m[0] = glm::vec4(right * band.width, 0);
        m[1] = glm::vec4(up * band.thickness, 0);
        m[2] = glm::vec4(forward * (chord + overlap), 0);
        // The box is centred on its origin, so it sinks by half its thickness to bring its top to
        // `band.top` above the route.
        m[3] = glm::vec4((a + b) * 0.5f + kUp * (band.top - band.thickness * 0.5f), 1);
        pieces_.push_back({m, band.color});
    }
}

}  // namespace engine
