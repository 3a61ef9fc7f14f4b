#include "tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "scene/Component.h"
#include "scene/Transform.h"

namespace engine {

// ---- handles ----------------------------------------------------------------

Tween& Tween::onComplete(std::function<void()> callback) {
    if (auto* e = lib_ ? lib_->entry(index_, generation_) : nullptr) e->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::setEase(Ease curve) {
    if (auto* e = lib_ ? lib_->entry(index_, generation_) : nullptr) e->curve = curve;
    return *this;
}

Tween& Tween::setSnapping(bool snap) {
    if (auto* e = lib_ ? lib_->entry(index_, generation_) : nullptr) e->snapping = snap;
    return *this;
}

bool Tween::isActive() const { return lib_ && lib_->entry(index_, generation_); }

void Tween::kill() {
    if (isActive()) lib_->finish(index_, false);
}

void Tween::complete() {
    auto* e = lib_ ? lib_->entry(index_, generation_) : nullptr;
    if (!e) return;
    if (lib_->targetAlive(*e)) {
        if (!e->started) lib_->capture(*e);
        lib_->apply(*e, 1.0f);
        lib_->finish(index_, true);
    } else {
        lib_->finish(index_, false);
    }
}

// ---- the library --------------------------------------------------------------

Tweens::Tweens(Scene&) { setCapacity(kDefaultCapacity); }

Tweens::~Tweens() = default;

Tweens& tweens(const Component& c) { return c.scene().service<Tweens>(); }

void Tweens::setCapacity(size_t tweens, size_t sequences) {
    capacity_ = tweens + sequences;
    entries_.reserve(capacity_);
    order_.reserve(capacity_);
    free_.reserve(capacity_);
}

Tweens::Entry* Tweens::entry(uint32_t index, uint32_t generation) {
    if (index >= entries_.size()) return nullptr;
    Entry& e = entries_[index];
    return e.alive && e.generation == generation ? &e : nullptr;
}

Tween Tweens::start(Kind kind, Transform* t, glm::vec4 to, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[index];
    e.kind = kind;
    e.alive = true;
    e.started = false;
    e.snapping = false;
    e.curve = kind == Kind::Jump ? Ease::Linear : kDefaultEase;
    e.transform = t;
    e.target = t ? t->slot() : SlotId{};
    e.to = to;
    e.duration = duration;
    e.elapsed = 0;
    e.power = 0;
    e.jumps = 1;
    order_.push_back(index);
    ++live_;
    return Tween(this, index, e.generation);
}

Tween Tweens::move(Transform& t, glm::vec3 to, float duration) { return start(Kind::Move, &t, glm::vec4(to, 0), duration); }

Tween Tweens::moveLocal(Transform& t, glm::vec3 to, float duration) {
    return start(Kind::MoveLocal, &t, glm::vec4(to, 0), duration);
}

Tween Tweens::moveX(Transform& t, float to, float duration) {
    Tween h = start(Kind::MoveAxis, &t, glm::vec4(to, 0, 0, 0), duration);
    entries_[h.index_].axis = 0;
    return h;
}

Tween Tweens::moveY(Transform& t, float to, float duration) {
    Tween h = moveX(t, to, duration);
    entries_[h.index_].axis = 1;
    return h;
}

Tween Tweens::moveZ(Transform& t, float to, float duration) {
    Tween h = moveX(t, to, duration);
    entries_[h.index_].axis = 2;
    return h;
}

Tween Tweens::scale(Transform& t, glm::vec3 to, float duration) { return start(Kind::Scale, &t, glm::vec4(to, 0), duration); }

Tween Tweens::color(ColorTarget target, Color to, float duration) {
    Tween h = start(Kind::Color, nullptr, to, duration);
    Entry& e = entries_[h.index_];
    if (target.owner) e.target = target.owner->slot();
    e.color = std::make_unique<ColorTarget>(std::move(target));
    return h;
}

Tween Tweens::jump(Transform& t, glm::vec3 to, float power, int jumps, float duration, bool snapping) {
    Tween h = start(Kind::Jump, &t, glm::vec4(to, 0), duration);
    Entry& e = entries_[h.index_];
    e.power = power;
    e.jumps = std::max(jumps, 1);
    e.snapping = snapping;
    return h;
}

bool Tweens::targetAlive(const Entry& e) const {
    if (e.kind == Kind::Color) return e.color && e.color->owner && e.color->get && e.color->set;
    return static_cast<bool>(e.transform);
}

void Tweens::capture(Entry& e) {
    e.started = true;
    Transform* t = e.transform.get();
    switch (e.kind) {
        case Kind::Move:
        case Kind::Jump: e.from = glm::vec4(t->position(), 0); break;
        case Kind::MoveLocal: e.from = glm::vec4(t->localPosition(), 0); break;
        case Kind::MoveAxis: e.from.x = t->position()[e.axis]; break;
        case Kind::Scale: e.from = glm::vec4(t->localScale(), 0); break;
        case Kind::Color: e.from = e.color->get(); break;
    }
}

void Tweens::apply(Entry& e, float progress) {
    const float k = progress >= 1.0f ? 1.0f : ease(e.curve, progress);
    auto snap = [&](glm::vec3 v) { return e.snapping ? glm::round(v) : v; };
    const glm::vec3 from(e.from), to(e.to);
    Transform* t = e.transform.get();
    switch (e.kind) {
        case Kind::Move: t->setPosition(snap(glm::mix(from, to, k))); break;
        case Kind::MoveLocal: t->setLocalPosition(snap(glm::mix(from, to, k))); break;
        case Kind::MoveAxis: {
            glm::vec3 p = t->position();
            const float v = glm::mix(e.from.x, e.to.x, k);
            p[e.axis] = e.snapping ? std::round(v) : v;
            t->setPosition(p);
            break;
        }
        case Kind::Scale: t->setLocalScale(snap(glm::mix(from, to, k))); break;
        case Kind::Color: e.color->set(glm::mix(e.from, e.to, k)); break;
        case Kind::Jump: {
            glm::vec3 p = glm::mix(from, to, k);
            if (k < 1.0f) {
                float hop = k * static_cast<float>(e.jumps);
                hop -= std::floor(hop);
                p.y += e.power * 4.0f * hop * (1.0f - hop);
            }
            t->setPosition(snap(p));
            break;
        }
    }
}

void Tweens::finish(uint32_t index, bool runCallback) {
    Entry& e = entries_[index];
    std::function<void()> callback = std::move(e.onComplete);
    e.onComplete = nullptr;
    e.alive = false;
    ++e.generation;
    e.transform = nullptr;
    e.color.reset();
    --live_;
    if (runCallback && callback) callback();  // may start tweens: `e` is not used after this
}

void Tweens::advance(float dt) {
    advancing_ = true;
    const size_t count = order_.size();  // tweens started by callbacks wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = order_[i];
        Entry& e = entries_[index];
        if (!e.alive) continue;
        if (!targetAlive(e)) {
            finish(index, false);
            continue;
        }
        if (!e.started) capture(e);
        e.elapsed += dt;
        // A small tolerance, so a duration of n frames ends on the n-th frame.
        const bool done = e.duration <= 0 || e.elapsed + 1e-5 >= e.duration;
        apply(e, done ? 1.0f : static_cast<float>(e.elapsed / e.duration));
        if (done) finish(index, true);
    }
    advancing_ = false;
    compact();
}

void Tweens::compact() {
    if (advancing_) return;
    std::erase_if(order_, [&](uint32_t index) {
        if (entries_[index].alive) return false;
        free_.push_back(index);
        return true;
    });
}

int Tweens::kill(const Object& target) {
    const SlotId slot = target.slot();
    int ended = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        const uint32_t index = order_[i];
        if (entries_[index].alive && entries_[index].target == slot) {
            finish(index, false);
            ++ended;
        }
    }
    compact();
    return ended;
}

int Tweens::complete(const Object& target) {
    const SlotId slot = target.slot();
    int ended = 0;
    const size_t count = order_.size();  // not the ones its callbacks start
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = order_[i];
        Entry& e = entries_[index];
        if (!e.alive || !(e.target == slot)) continue;
        if (!targetAlive(e)) {
            finish(index, false);
            continue;
        }
        if (!e.started) capture(e);
        apply(e, 1.0f);
        finish(index, true);
        ++ended;
    }
    compact();
    return ended;
}

void Tweens::killAll() {
    for (size_t i = 0; i < order_.size(); ++i)
        if (entries_[order_[i]].alive) finish(order_[i], false);
    compact();
}

void TweenStage::update(Scene& scene, float dt) {
    if (Tweens* t = scene.findService<Tweens>()) t->advance(dt);
}

TweenStage& tweenStage() {
    static TweenStage stage;
    return stage;
}

}  // namespace engine
