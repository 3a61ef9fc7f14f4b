#pragma once
// The tween library of a scene: animates positions, scales and colours from
// their current value to a target over a duration.
//
//   engine::tweens(*this).jump(item.transform(), mount, 1.5f, 1, 0.05f)
//       .onComplete([=] { ... land the item ... });
//
// - Tweens belong to the library, not to the component that started them:
//   they run on after it is gone. A tween whose target is destroyed ends
//   quietly, without its callback.
// - A tween takes its start value when it first advances (the frame it was
//   started in), and lands exactly on its target value when its duration is
//   up; the completion callback then runs once.
// - Several tweens of one property: each writes every frame, in the order
//   they were started, so the latest started writes last and wins.
// - The default easing is OutQuad; a jump's default is Linear (an even pace
//   in the plane under its parabola).
// - kill(target) stops every tween of the target where it stands, without
//   callbacks; complete(target) moves each to its end and runs its callback.
//   A tween's target is the transform it moves, or the owner of a colour.
// - They advance once per frame after the timed sequences (TweenStage).
// - The library is the scene's: loading another scene ends every tween,
//   those of objects kept across the load included.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "scene/Object.h"
#include "scene/Registry.h"
#include "scene/Runtime.h"
#include "scene/Scene.h"
#include "tween/Ease.h"

namespace engine {

class Tweens;
class Transform;

// A colour someone else owns (a material, a text): read and written through
// these functions while `owner` lives.
struct ColorTarget {
    Ref<Object> owner;
    std::function<Color()> get;
    std::function<void(const Color&)> set;
};

// A handle on a started tween. It goes quiet once the tween has ended; it is
// valid while the scene of its library lives.
class Tween {
public:
    Tween() = default;
    Tween& onComplete(std::function<void()> callback);
    Tween& setEase(Ease curve);
    // Rounds the written values to whole numbers.
    Tween& setSnapping(bool snap);
    bool isActive() const;
    void kill();
    void complete();

private:
    friend class Tweens;
    Tween(Tweens* lib, uint32_t index, uint32_t generation) : lib_(lib), index_(index), generation_(generation) {}
    Tweens* lib_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

class Tweens : public SceneService {
public:
    static constexpr Ease kDefaultEase = Ease::OutQuad;
    static constexpr size_t kDefaultCapacity = 250;

    explicit Tweens(Scene& scene);
    ~Tweens() override;

    Tween move(Transform& t, glm::vec3 to, float duration);       // world position
    Tween moveLocal(Transform& t, glm::vec3 to, float duration);  // local position
    Tween moveX(Transform& t, float to, float duration);          // one world axis; the others are left alone
    Tween moveY(Transform& t, float to, float duration);
    Tween moveZ(Transform& t, float to, float duration);
    Tween scale(Transform& t, glm::vec3 to, float duration);  // local scale
    Tween color(ColorTarget target, Color to, float duration);
    // Travels to the world position `to` in `jumps` hops, each a parabola of
    // height `power` above the straight line from start to end.
    Tween jump(Transform& t, glm::vec3 to, float power, int jumps, float duration, bool snapping = false);

    // By target; each returns how many tweens it ended.
    int kill(const Object& target);
    int complete(const Object& target);
    void killAll();

    // Room made up front for this many tweens (sequences count as tweens
    // here). More still run: the pool grows when it must.
    void setCapacity(size_t tweens, size_t sequences = 0);
    size_t capacity() const { return capacity_; }
    size_t liveCount() const { return live_; }

    // Moves every running tween on by `dt` seconds; called by TweenStage.
    void advance(float dt);

private:
    friend class Tween;
    enum class Kind : uint8_t { Move, MoveLocal, MoveAxis, Scale, Color, Jump };
    // A running tween as advance() reads it every frame: small, and stored in
    // the order the tweens started, so a frame walks them front to back.
    struct Entry {
        Transform* transform = nullptr;  // the target while `target` is alive; null for colours
        SlotId target{};
        glm::vec4 from{0.0f}, to{0.0f};
        double elapsed = 0;
        float duration = 0;
        float power = 0;
        float hops = 1;       // a jump's number of hops
        uint32_t handle = 0;  // its slot in handles_
        Ease curve = kDefaultEase;
        Kind kind = Kind::Move;
        uint8_t axis = 0;
        bool alive = false;
        bool started = false;
        bool snapping = false;
    };
    // What a handle finds a tween by, and what a frame does not need to read.
    struct Handle {
        uint32_t position = 0;  // in entries_, while live
        uint32_t generation = 0;
        bool live = false;
        std::function<void()> onComplete;
        std::unique_ptr<ColorTarget> color;
    };
    Tween start(Kind kind, Transform* t, glm::vec4 to, float duration);
    Entry& entryOf(const Tween& h) { return entries_[handles_[h.index_].position]; }
    // The running tween a handle names, or null once it has ended.
    Entry* entry(uint32_t handle, uint32_t generation);
    bool targetAlive(const Entry& e) const;
    void capture(Entry& e);
    void apply(Entry& e, float progress);
    void finish(Entry& e, bool runCallback);
    void compact();

    std::vector<Entry> entries_;  // running tweens (and ended ones until compacted), oldest first
    std::vector<Handle> handles_;
    std::vector<uint32_t> freeHandles_;
    size_t live_ = 0;
    size_t capacity_ = 0;
    size_t ended_ = 0;  // tweens ended since entries_ was last compacted
    bool advancing_ = false;
};

// The tween library of the component's scene.
Tweens& tweens(const Component& c);

// Advances the active scene's tweens once per frame. One stage serves every
// runtime: runtime.addStage(engine::tweenStage()).
class TweenStage : public FrameStage {
public:
    void update(Scene& scene, float dt) override;
};
TweenStage& tweenStage();

}  // namespace engine
