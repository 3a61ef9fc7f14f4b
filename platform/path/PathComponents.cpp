/*
 * Registers the spline component and teaches the scene loader an "along" key that places an object
 * by its distance on a route. placeAlong checks the keys, the numbers and the route before it
 * first writes to the transform, and reports each problem as a FieldError. The route is looked up
 * in the scene by path, so its object must exist by the time the key is handled.
 */
#include "path/PathComponents.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "path/SplinePath.h"
#include "scene/Scene.h"

namespace engine {

namespace {

using nlohmann::json;

float number(const json& v, const char* key, float fallback, bool required) {
    if (!v.contains(key)) {
        if (required) throw FieldError(std::string("needs \"") + key + "\", a distance in world units along the route");
        return fallback;
    }
    if (!v[key].is_number()) throw FieldError(std::string("\"") + key + "\" must be a number, got " + fieldcodec::describe(v[key]));
    try {
        // The reader's own error does not say which key it was reading, so it is caught and thrown
        // again with the key in front.
        return fieldcodec::readFiniteFloat(v[key]);
    } catch (const FieldError& e) {
        throw FieldError(std::string("\"") + key + "\": " + e.what());
    }
}

// Rounds to two decimals for error messages: 12.3456 reads 12.35.
std::string metres(float v) {
    std::ostringstream s;
    s << std::round(v * 100.0f) / 100.0f;
    return s.str();
}

void placeAlong(GameObject& object, const json& v, Scene& scene) {
    if (!v.is_object()) throw FieldError("expected {\"route\": path, \"distance\": number, \"side\": number, \"height\": number}, got " + fieldcodec::describe(v));
    // Unknown keys are refused, so a misspelt optional key such as "hight" is an error and not a
    // silent 0.
    for (const auto& [key, value] : v.items())
        if (key != "route" && key != "distance" && key != "side" && key != "height")
            throw FieldError("unknown key '" + key + "' (it takes route, distance, side, height)");
    if (!v.contains("route") || !v["route"].is_string()) throw FieldError("needs \"route\", the path of an object with a SplinePath");
    const std::string route = v["route"].get<std::string>();
    const float distance = number(v, "distance", 0, true);
    const float side = number(v, "side", 0, false);
    const float height = number(v, "height", 0, false);

    GameObject* routeObject = scene.findByPath(route);
    if (!routeObject) throw FieldError("no object at the path '" + route + "'");
    SplinePath* spline = routeObject->getComponent<SplinePath>();
    if (!spline) throw FieldError("the object '" + route + "' has no SplinePath");
    const VertexPath& path = spline->path();
    // A route that cannot be sampled has length 0: only then is it worth asking why.
    if (path.length() <= 0)
        if (const std::string problem = spline->problem(); !problem.empty()) throw FieldError("the route '" + route + "' " + problem);
    if (path.points().size() < 2) throw FieldError("the route '" + route + "' has fewer than two points");
    // A closed route takes distances outside its length, which wrap: -10 on a loop of 100 lands at
    // 90.
    if (!path.closed() && (distance < 0 || distance > path.length()))
        throw FieldError("distance " + metres(distance) + " lies outside the route '" + route + "' (0 to " + metres(path.length()) + ")");

    const glm::vec3 at = path.pointAtDistance(distance, EndOfPath::Loop);
    const glm::quat facing = path.rotationAtDistance(distance, EndOfPath::Loop);
    Transform& t = object.transform();
    // Read before setRotation below overwrites it.
    const glm::quat own = t.localRotation();
    // The side offset follows the route's own x axis, while height goes straight up in the world,
    // however the route tilts.
    t.setPosition(at + facing * glm::vec3(1, 0, 0) * side + glm::vec3(0, height, 0));
    // The object's own rotation applies first and the route's on top, so an object turned 90
    // degrees stays crosswise to the route wherever it is placed.
    t.setRotation(facing * own);
}

}  // namespace

void registerPathComponents(ComponentRegistry& registry) { registry.add<SplinePath>("SplinePath"); }

void addAlongKey(SceneLoader& loader) { loader.addObjectKey("along", placeAlong); }

}  // namespace engine
