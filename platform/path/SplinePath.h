#pragma once
// A route laid in the scene: a smooth spline through anchor points (local to
// the object), sampled into a vertex path in world space.
//
// The vertex path is rebuilt when the anchors, `closed` or `spacing` change,
// or when the object moves; every rebuild after the first calls the
// path-updated callbacks, so followers can find their place on the new shape.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "path/VertexPath.h"
#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

// Sampled paths are shared by every SplinePath with the same world anchors,
// `closed` and spacing (a restart, a level built again). This forgets them,
// so the next sampling is done from scratch (cold-load measurements, tests).
void forgetSampledRoutes();

class SplinePath : public Component {
public:
    const std::vector<glm::vec3>& points() const { return points_; }
    void setPoints(std::vector<glm::vec3> anchors);
    bool closed() const { return closed_; }
    void setClosed(bool closed);
    float spacing() const { return spacing_; }
    void setSpacing(float spacing);

    // What keeps the anchors from being sampled (see routeProblem); empty when nothing does.
    std::string problem() const;
    // The loader's check: a route that cannot be sampled is an error of its file.
    void validate() const;

    const VertexPath& path();
    float length() { return path().length(); }
    glm::vec3 pointAtDistance(float d, EndOfPath mode = EndOfPath::Loop) { return path().pointAtDistance(d, mode); }
    glm::quat rotationAtDistance(float d, EndOfPath mode = EndOfPath::Loop) { return path().rotationAtDistance(d, mode); }
    float closestDistance(glm::vec3 worldPoint) { return path().closestDistance(worldPoint); }

    // Calls `callback` after each rebuild while `subscriber` lives.
    void onPathUpdated(const Component& subscriber, std::function<void()> callback);

    static void fields(FieldList<SplinePath>& f);

private:
    struct Subscriber {
        Ref<const Component> owner;
        std::function<void()> callback;
    };
    void rebuild();

    std::vector<glm::vec3> points_;
    bool closed_ = false;
    float spacing_ = 0.5f;  // world units between samples
    VertexPath path_;
    bool built_ = false;
    bool dirty_ = true;
    uint64_t builtAtChange_ = 0;
    std::vector<Subscriber> subscribers_;
};

}  // namespace engine
