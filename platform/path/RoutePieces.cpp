/*
 * Turns a JSON route description into anchor points for up to three splines. The description is
 * read into pieces, which are chained into a shape of exact lines and circular arcs, and points
 * are then taken from that shape by distance. Those world points are converted to the space of the
 * object carrying the spline, checked against the route limits and stored there. A wrong
 * description is reported by throwing FieldError, and lengths and counts are tested before memory
 * is taken for the anchors. Angles are degrees in the description and radians inside the shape.
 */
#include "path/RoutePieces.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "path/Spline.h"
#include "path/SplinePath.h"
#include "scene/GameObject.h"
#include "scene/Registry.h"
#include "scene/Scene.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr float kRadians = 3.14159265358979f / 180.0f;
// Anchors this far apart follow an arc of the tightest radius a truck can take closely enough.
constexpr float kAnchorStep = 10.0f;
// Also keeps the radius away from zero, which localAt divides by.
constexpr float kMinRadius = 10.0f;
constexpr size_t kMaxPieces = 1000;

// Unit vector in the ground plane: 0 gives (0, 0, 1) and a quarter turn gives (1, 0, 0). Its y is
// 0, so height is handled separately.
glm::vec3 forward(float heading) { return {std::sin(heading), 0, std::cos(heading)}; }
// A quarter turn clockwise from forward: at heading 0 it is (1, 0, 0), at 90 degrees (0, 0, -1).
// Arc centres are found with it.
glm::vec3 right(float heading) { return {std::cos(heading), 0, -std::sin(heading)}; }

// The key must be present, because indexing a const json object with a missing key is undefined.
// Callers check with contains first. Errors from the codec are rethrown with the piece and key in
// front, so the message tells where the number stands.
float readNumber(const json& v, const std::string& key, const std::string& where) {
    if (!v[key].is_number()) throw FieldError(where + "\"" + key + "\" must be a number, got " + fieldcodec::describe(v[key]));
    try {
        return fieldcodec::readFiniteFloat(v[key]);
    } catch (const FieldError& e) {
        throw FieldError(where + "\"" + key + "\": " + e.what());
    }
}

float optionalNumber(const json& v, const std::string& key, float fallback, const std::string& where) {
    return v.contains(key) ? readNumber(v, key, where) : fallback;
}

// A count or length for a message, whatever its size.
std::string wholeText(double v) {
    // Written as a negation so that NaN takes this branch too. Below 1e18 the value fits a long
    // long, so the cast is defined.
    if (!(v < 1e18)) return "more than 10^18";
    return std::to_string(static_cast<long long>(v));
}

void onlyKeys(const json& v, std::initializer_list<const char*> keys, const std::string& where) {
    // A misspelt optional key would otherwise be ignored and its default used without a word.
    for (const auto& [key, value] : v.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (known) continue;
        std::string list;
        for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
        throw FieldError(where + "unknown key '" + key + "' (it takes " + list + ")");
    }
}

glm::vec3 readPoint(const json& v, const std::string& key) {
    const json& p = v[key];
    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
        throw FieldError("\"" + key + "\" must be [x, y, z], got " + fieldcodec::describe(p));
    return {fieldcodec::readFiniteFloat(p[0]), fieldcodec::readFiniteFloat(p[1]), fieldcodec::readFiniteFloat(p[2])};
}

RoutePiece readPiece(const json& v, size_t index) {
    const std::string where = "piece " + std::to_string(index + 1) + ": ";
    if (!v.is_object()) throw FieldError(where + "expected {\"straight\": length} or {\"arc\": degrees, \"radius\": r}, got " + fieldcodec::describe(v));
    RoutePiece piece;
    // Two equal answers mean both keys or neither, and either way the kind of piece is undecided.
    if (v.contains("straight") == v.contains("arc"))
        throw FieldError(where + "needs exactly one of \"straight\" (a length) and \"arc\" (a turn in degrees)");
    if (v.contains("straight")) {
        onlyKeys(v, {"straight", "rise"}, where);
        piece.length = readNumber(v, "straight", where);
        if (piece.length <= 0) throw FieldError(where + "a straight must be longer than 0");
    } else {
        onlyKeys(v, {"arc", "radius", "rise"}, where);
        if (!v.contains("radius")) throw FieldError(where + "an arc needs \"radius\"");
        piece.turn = readNumber(v, "arc", where);
        piece.radius = readNumber(v, "radius", where);
        // A turn of 0 is how localAt recognises a straight, so an arc must not have it.
        if (piece.turn == 0 || std::abs(piece.turn) > 360) throw FieldError(where + "an arc turns by more than 0 and at most 360 degrees");
        if (piece.radius < kMinRadius)
            throw FieldError(where + "an arc's radius must be at least " + std::to_string(static_cast<int>(kMinRadius)));
        // Arc length is radius times the angle in radians: 45 degrees at radius 120 gives about
        // 94.25. The sign of the turn only chooses the side, so it is dropped here.
        piece.length = piece.radius * std::abs(piece.turn) * kRadians;
    }
    // The rise may be negative for a descent. It is not part of the piece's length, which is
    // measured on the ground plane.
    piece.rise = optionalNumber(v, "rise", 0, where);
    return piece;
}

SplinePath& splineOf(Scene& scene, const json& v, const std::string& part) {
    if (!v.contains("object") || !v["object"].is_string())
        throw FieldError("\"" + part + "\" needs \"object\", the path of an object with a SplinePath");
    const std::string path = v["object"].get<std::string>();
    GameObject* object = scene.findByPath(path);
    if (!object) throw FieldError("\"" + part + "\": no object at the path '" + path + "'");
    auto* spline = object->getComponent<SplinePath>();
    if (!spline) throw FieldError("\"" + part + "\": the object '" + path + "' has no SplinePath");
    return *spline;
}

// The points a route of that length would be sampled into at its spline's spacing, checked before it is sampled.
void checkSamples(double length, const SplinePath& spline, const std::string& part) {
    const float spacing = spline.spacing();
    if (!std::isfinite(spacing)) return;  // setAnchors says so
    // Uses the same 0.01 floor as the sampler, so both count alike: 1000 units at spacing 0.5 make
    // 2000 samples.
    const double samples = length / std::max(spacing, 0.01f);
    // The negated comparison also rejects NaN.
    if (!(samples <= static_cast<double>(kMaxRouteSamples)))
        throw FieldError(part + " would be sampled into " + wholeText(samples) +
                         " points (at most " + std::to_string(kMaxRouteSamples) + "): it is too long for its spacing");
}

void setAnchors(SplinePath& spline, std::vector<glm::vec3> anchors, const std::string& part) {
    // Checked before the anchors are stored, so a route that is refused leaves the spline's
    // present anchors as they were.
    if (std::string problem = routeProblem(anchors, false, spline.spacing()); !problem.empty())
        throw FieldError(part + " " + problem);
    spline.setPoints(std::move(anchors));
}

// The anchors are world points; an object that is moved would carry them with it.
std::vector<glm::vec3> toLocal(const GameObject& object, std::vector<glm::vec3> points) {
    // SplinePath applies the object's transform again when it samples, which brings the points
    // back to these world positions. The w of 1 makes the translation count.
    const glm::mat4 inverse = object.transform().worldToLocal();
    for (glm::vec3& p : points) p = glm::vec3(inverse * glm::vec4(p, 1));
    return points;
}

void layRoute(GameObject& object, const json& v, Scene& scene) {
    auto* main = object.getComponent<SplinePath>();
    if (!main) throw FieldError("the object needs a SplinePath to carry the route");
    // The whole shape is read and checked before the first spline is changed. The companion and
    // the road behind are then cut from this same shape, so they line up with the main route.
    RouteShape shape = readRouteShape(v);
    // Comes before the anchors are made, so an overlong route is refused from its length alone.
    checkSamples(shape.length(), *main, "the route");
    setAnchors(*main, toLocal(object, shape.anchors(0, shape.length(), kAnchorStep)), "the route");

    if (v.contains("companion")) {
        const json& c = v["companion"];
        if (!c.is_object()) throw FieldError("\"companion\" must be {\"object\": path, \"lead\": units, \"beyond\": units}");
        onlyKeys(c, {"object", "lead", "beyond"}, "\"companion\": ");
        const float lead = optionalNumber(c, "lead", 30, "\"companion\": ");
        const float beyond = optionalNumber(c, "beyond", 60, "\"companion\": ");
        // A lead equal to the length is refused as well, so the companion shares at least some of
        // the route.
        if (lead < 0 || lead >= shape.length()) throw FieldError("\"companion\": \"lead\" must lie on the route (0 up to its length)");
        if (beyond < 0) throw FieldError("\"companion\": \"beyond\" must not be negative");
        if (static_cast<double>(beyond) > kMaxRouteCoordinate)
            throw FieldError("\"companion\": \"beyond\" must be at most " + std::to_string(static_cast<long long>(kMaxRouteCoordinate)));
        SplinePath& spline = splineOf(scene, c, "companion");
        // The companion starts `lead` in and runs `beyond` past the end: a route of 300 with 30
        // and 60 gives 330 units.
        checkSamples(shape.length() - lead + beyond, spline, "the companion's route");
        // Distances above the route's length are valid for pointAt, which carries on straight
        // along the last heading, so the extra part needs no piece of its own.
        setAnchors(spline, toLocal(spline.gameObject(), shape.anchors(lead, shape.length() + beyond, kAnchorStep)), "the companion's route");
    }
    if (v.contains("behind")) {
        const json& b = v["behind"];
        if (!b.is_object()) throw FieldError("\"behind\" must be {\"object\": path, \"length\": units}");
        onlyKeys(b, {"object", "length"}, "\"behind\": ");
        // No separate sample check is needed, since only two anchors are made and setAnchors tests
        // their distance against the spacing.
        const float length = optionalNumber(b, "length", 45, "\"behind\": ");
        if (length <= 0) throw FieldError("\"behind\": \"length\" must be above 0");
        SplinePath& spline = splineOf(scene, b, "behind");
        // It overlaps the route's first units so the two roads meet without a seam.
        setAnchors(spline, toLocal(spline.gameObject(), {shape.pointAt(-length), shape.pointAt(2)}), "the road behind the start");
    }
}

}  // namespace

RouteShape::RouteShape(glm::vec3 start, float headingDegrees, std::vector<RoutePiece> pieces)
    : start_(start), heading_(headingDegrees * kRadians) {
    // Each piece starts where the one before ended and with its final heading, so the joints have
    // no gap or kink.
    glm::vec3 at = start_;
    float heading = heading_;
    for (const RoutePiece& piece : pieces) {
        // `from` must be the length before this piece is added. Pieces of 140, 94.25 and 80 get 0,
        // 140 and 234.25, and the total becomes 314.25.
        placed_.push_back({piece, length_, at, heading});
        at = localAt(placed_.back(), piece.length, &heading);
        length_ += piece.length;
    }
    end_ = at;
    endHeading_ = heading;
}

// Finds the point `s` units into one piece and writes the heading there through `heading`, which
// must not be null. The result leaves out offset_, which pointAt adds.
glm::vec3 RouteShape::localAt(const Placed& p, float s, float* heading) const {
    const RoutePiece& piece = p.piece;
    glm::vec3 point;
    if (piece.turn == 0) {
        point = p.start + forward(p.heading) * s;
        *heading = p.heading;
    } else {
        // The centre lies one radius to the side of the turn. Heading 0, radius 10 and a right
        // turn put it 10 along +x from the start. After 15.708 units the heading has turned 90
        // degrees, and stepping back from the centre gives (10, 10) in x and z.
        const float side = piece.turn > 0 ? 1.0f : -1.0f;
        const float turned = side * s / piece.radius;
        const glm::vec3 centre = p.start + right(p.heading) * piece.radius * side;
        point = centre - right(p.heading + turned) * piece.radius * side;
        *heading = p.heading + turned;
    }
    // Height grows evenly with distance, replacing the y computed above. The test avoids dividing
    // by zero for a piece without length.
    point.y = p.start.y + (piece.length > 0 ? piece.rise * s / piece.length : 0);
    return point;
}

glm::vec3 RouteShape::pointAt(float distance) const {
    float heading = 0;
    // A negative distance steps backwards along the first heading. Outside the route the height
    // stays that of the nearer end, because forward is level.
    if (distance <= 0 || placed_.empty()) return offset_ + start_ + forward(heading_) * distance;
    if (distance >= length_) return offset_ + end_ + forward(endHeading_) * (distance - length_);
    // Searches from the back for the last piece starting at or before the distance, so a joint
    // belongs to the piece that begins there.
    size_t i = placed_.size() - 1;
    while (i > 0 && placed_[i].from > distance) --i;
    return offset_ + localAt(placed_[i], distance - placed_[i].from, &heading);
}

// The heading adds up over the pieces and is not wrapped: two right turns of 270 degrees end at
// 540. Callers that compare headings must wrap them.
float RouteShape::headingAt(float distance) const {
    float heading = heading_;
    if (distance >= length_) {
        heading = endHeading_;
    } else if (distance > 0) {
        size_t i = placed_.size() - 1;
        while (i > 0 && placed_[i].from > distance) --i;
        localAt(placed_[i], distance - placed_[i].from, &heading);
    }
    return heading / kRadians;
}

namespace {

// Anchors between two joints `span` apart: as few as keep them at most `step` apart.
double spanAnchors(float span, float step) { return std::max(1.0, std::ceil(static_cast<double>(span) / step - 1e-4)); }

}  // namespace

// Must pick the same joints and round the same way as `anchors`, which reserves by this count.
// From 0 to 150 at step 10 with a joint at 94.25, it is 1 + 10 + 6 = 17.
double RouteShape::anchorCount(float from, float to, float step) const {
    if (!(to > from)) return 1;
    double count = 1;
    float last = from;
    for (const Placed& p : placed_) {
        // Joints on or outside the limits are skipped, since the limits are anchors already and
        // would be counted twice.
        if (p.from <= from || p.from >= to) continue;
        // spanAnchors forgives a tiny excess, so rounding in a span of 140 does not turn 14 steps
        // of 10 into 15.
        count += spanAnchors(p.from - last, step);
        last = p.from;
    }
    return count + spanAnchors(to - last, step);
}

std::vector<glm::vec3> RouteShape::anchors(float from, float to, float step) const {
    if (to <= from) return {pointAt(from)};
    // Counted first: a route of absurd length must not take the memory its anchors would.
    const double count = anchorCount(from, to, step);
    // Negated so that a count of NaN is refused before it reaches the cast in reserve.
    if (!(count <= static_cast<double>(kMaxRouteAnchors)))
        throw FieldError("would have " + wholeText(count) + " anchors (at most " + std::to_string(kMaxRouteAnchors) +
                         "): the route is too long");
    std::vector<glm::vec3> out;
    out.reserve(static_cast<size_t>(count));
    // Every piece's ends are anchors, so a straight stays straight up to its bend.
    std::vector<float> at{from};
    // placed_ is in order of distance, so `at` comes out ascending without sorting.
    for (const Placed& p : placed_)
        if (p.from > from && p.from < to) at.push_back(p.from);
    at.push_back(to);
    for (size_t k = 0; k + 1 < at.size(); ++k) {
        const float span = at[k + 1] - at[k];
        const auto n = static_cast<int>(spanAnchors(span, step));
        // The end of a span is left out because it is the next span's first point. A span of 25 at
        // step 10 has n = 3 and gives points 0, 8.33 and 16.67 units in.
        for (int j = 0; j < n; ++j) out.push_back(pointAt(at[k] + span * static_cast<float>(j) / static_cast<float>(n)));
    }
    // Closes the last span, whose end the loop left out.
    out.push_back(pointAt(to));
    return out;
}

RouteShape readRouteShape(const json& v) {
    if (!v.is_object()) throw FieldError("expected {\"start\": [x, y, z], \"heading\": degrees, \"pieces\": [...]}, got " + fieldcodec::describe(v));
    // "companion" and "behind" are let through here and read by layRoute.
    onlyKeys(v, {"start", "heading", "endX", "pieces", "companion", "behind"}, "");
    const glm::vec3 start = v.contains("start") ? readPoint(v, "start") : glm::vec3(0);
    const float heading = optionalNumber(v, "heading", 0, "");
    if (!v.contains("pieces") || !v["pieces"].is_array() || v["pieces"].empty())
        throw FieldError("needs \"pieces\", a list of straights and arcs");
    if (v["pieces"].size() > kMaxPieces) throw FieldError("has more than " + std::to_string(kMaxPieces) + " pieces");
    std::vector<RoutePiece> pieces;
    for (size_t i = 0; i < v["pieces"].size(); ++i) pieces.push_back(readPiece(v["pieces"][i], i));
    // The length, from the pieces, before anything is sampled along it.
    double length = 0;
    // Summed as double, so the limit is tested without the rounding of a float sum.
    for (const RoutePiece& p : pieces) length += p.length;
    if (length > kMaxRouteCoordinate)
        throw FieldError("is " + wholeText(length) + " long, more than the " +
                         std::to_string(static_cast<long long>(kMaxRouteCoordinate)) + " a route may be");
    RouteShape shape(start, heading, std::move(pieces));
    if (v.contains("endX")) {
        // The finish's run-out lies on a world line, so the route is slid sideways to end on it.
        const float endX = readNumber(v, "endX", "");
        // Wraps to -180..180, so a route that ends after a full circle, at 360, counts as 0.
        const float endHeading = std::remainder(shape.headingAt(shape.length()), 360.0f);
        // Summed turns carry rounding, so a hundredth of a degree is allowed.
        if (std::abs(endHeading) > 0.01f)
            throw FieldError("\"endX\" needs the route to end heading along +z (0 degrees), but it ends at " +
                                     std::to_string(static_cast<int>(std::lround(endHeading))) + " degrees");
        // Only x changes, and with the end heading along +z the run-out keeps that x. An end at x
        // 35 with "endX" 0 moves the route by -35, its start included.
        shape.shift({endX - shape.pointAt(shape.length()).x, 0, 0});
    }
    return shape;
}

// The loader gets layRoute as the handler for objects that have a "route" key.
void addRouteKey(SceneLoader& loader) { loader.addObjectKey("route", layRoute); }

}  // namespace engine
