#pragma once
// The path component for scene files, and the "along" object key that places
// an object by distance along a route:
//   "along": {"route": "/Route", "distance": 120, "side": 2.5, "height": 0}
// `route` is a path from the scene's root objects to an object carrying a
// SplinePath. The object stands at that distance from the route's start,
// `side` to the right of it (negative: left) and `height` above it, facing
// along the route; its own "rotation" then turns it from there.
#include "scene/Registry.h"
#include "scene/SceneLoader.h"

namespace engine {

void registerPathComponents(ComponentRegistry& registry);
void addAlongKey(SceneLoader& loader);

}  // namespace engine
