#pragma once
// An animation controller with bool parameters. Instead of baked clips it
// drives small procedural motions declared in the prefab: each motion moves
// one part of the model and plays while its bool is true (or always, when it
// names none), easing in and out over a fifth of a second.
//
//   {"type": "Animator", "motions": [
//     {"kind": "swing", "target": "LegL", "bool": "isWalk", "axis": [1,0,0], "amount": 30, "speed": 2},
//     {"kind": "swing", "target": "LegR", "bool": "isWalk", "axis": [1,0,0], "amount": 30, "speed": 2, "phase": 0.5},
//     {"kind": "blink", "target": "Lamp", "bool": "isLight", "speed": 2, "color": "#ff2020"}]}
//
// Kinds: swing (rotation about `axis`, ±amount degrees: walk cycles and arm
// swings), bob (position along `axis`, ±amount units), spin (amount degrees a
// second about `axis`), pulse (scale 1 ± amount), blink (the target's renderer
// shows `color` for the first half of each cycle). `speed` is cycles a second;
// a motion starting from rest starts its cycle at `phase`.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <string>
#include <vector>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

enum class MotionKind { Swing, Bob, Spin, Pulse, Blink };

struct Motion {
    MotionKind kind = MotionKind::Swing;
    Ref<Transform> target;  // a path from the animator's object; none: the object itself
    std::string parameter;  // the bool that plays it; empty: always plays
    glm::vec3 axis{1, 0, 0};
    float amount = 30;
    float speed = 1;
    float phase = 0;  // fraction of a cycle
    Color color{1, 0.2f, 0.1f, 1};

    // Filled at run time.
    float clock = 0;  // seconds since it started from rest
    float weight = 0;
    float lastWeight = -1;  // a motion at rest leaves its part alone for others to move
    float spinAngle = 0;
    bool rested = false;
    glm::vec3 restPosition{0};
    glm::quat restRotation{1, 0, 0, 0};
    glm::vec3 restScale{1};
    Color restColor{1};
};

namespace fieldcodec {
template <>
struct Codec<Motion> {
    static constexpr const char* name = "motion";
    static void read(const nlohmann::json& j, Motion& out, FieldContext& ctx);
};
}  // namespace fieldcodec

class Animator : public Component {
public:
    static constexpr float kBlendSeconds = 0.2f;

    std::vector<Motion> motions;
    float speed = 1;  // playback rate of every motion

    static void fields(FieldList<Animator>& f) { f("motions", &Animator::motions)("speed", &Animator::speed); }

    void setBool(const std::string& name, bool value) { bools_[name] = value; }
    bool getBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }

    void update() override;
    void step(float dt);

private:
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace engine
