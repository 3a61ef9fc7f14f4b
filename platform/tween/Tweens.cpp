/*
 * Runs animations from two lists: entries_, a dense list walked in start order, and handles_,
 * stable slots that hold the callback and colour functions and point at an entry's position.
 * Starting a tween fills one of each. Every frame advance() checks the target, captures the start
 * value the first time, applies the eased progress and finishes the tween when its time is up. An
 * ended entry is only marked dead, so indices hold during the walk, and compact() removes it
 * later. Handles carry a generation number, so one to an ended tween finds nothing.
 */
#include "tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "scene/Component.h"
#include "scene/Transform.h"

namespace engine {

// ---- handles ----------------------------------------------------------------

Tween& Tween::onComplete(std::function<void()> callback) {
    // The callback lives in the handle slot, not the entry, and a second call replaces the first.
    // On an ended tween the call does nothing.
    if (lib_ && lib_->entry(index_, generation_)) lib_->handles_[index_].onComplete = std::move(callback);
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
    if (auto* e = lib_ ? lib_->entry(index_, generation_) : nullptr) lib_->finish(*e, false);
}

void Tween::complete() {
    auto* e = lib_ ? lib_->entry(index_, generation_) : nullptr;
    if (!e) return;
    if (lib_->targetAlive(*e)) {
        if (!e->started) lib_->capture(*e);
        lib_->apply(*e, 1.0f);
        lib_->finish(*e, true);
    } else {
        lib_->finish(*e, false);
    }
}

// ---- the library --------------------------------------------------------------

Tweens::Tweens(Scene&) { setCapacity(kDefaultCapacity); }

Tweens::~Tweens() = default;

Tweens& tweens(const Component& c) { return c.scene().service<Tweens>(); }

void Tweens::setCapacity(size_t tweens, size_t sequences) {
    capacity_ = tweens + sequences;
    entries_.reserve(capacity_);
    handles_.reserve(capacity_);
    freeHandles_.reserve(capacity_);
}

// A handle matches only while its slot is live and has the same generation. A Tween made as slot
// 3, generation 0 finds nothing once that tween ends, even if slot 3 is reused, because finish()
// has raised the generation to 1. The pointer holds only until entries_ grows or is compacted.
Tweens::Entry* Tweens::entry(uint32_t handle, uint32_t generation) {
    if (handle >= handles_.size()) return nullptr;
    const Handle& h = handles_[handle];
    return h.live && h.generation == generation ? &entries_[h.position] : nullptr;
}

Tween Tweens::start(Kind kind, Transform* t, glm::vec4 to, float duration) {
    uint32_t handle;
    if (!freeHandles_.empty()) {
        handle = freeHandles_.back();
        freeHandles_.pop_back();
    } else {
        handle = static_cast<uint32_t>(handles_.size());
        handles_.emplace_back();
    }
    Handle& h = handles_[handle];
    h.live = true;
    h.position = static_cast<uint32_t>(entries_.size());
    Entry& e = entries_.emplace_back();
    e.kind = kind;
    e.alive = true;
    e.curve = kind == Kind::Jump ? Ease::Linear : kDefaultEase;
    e.transform = t;
    e.target = t ? t->slot() : SlotId{};
    e.to = to;
    e.duration = duration;
    e.handle = handle;
    ++live_;
    return Tween(this, handle, h.generation);
}

Tween Tweens::move(Transform& t, glm::vec3 to, float duration) { return start(Kind::Move, &t, glm::vec4(to, 0), duration); }

Tween Tweens::moveLocal(Transform& t, glm::vec3 to, float duration) {
    return start(Kind::MoveLocal, &t, glm::vec4(to, 0), duration);
}

Tween Tweens::moveX(Transform& t, float to, float duration) {
    Tween h = start(Kind::MoveAxis, &t, glm::vec4(to, 0, 0, 0), duration);
    entryOf(h).axis = 0;
    return h;
}

Tween Tweens::moveY(Transform& t, float to, float duration) {
    // The axis can still change here because the start value is not read until later, in
    // capture().
    Tween h = moveX(t, to, duration);
    entryOf(h).axis = 1;
    return h;
}

Tween Tweens::moveZ(Transform& t, float to, float duration) {
    Tween h = moveX(t, to, duration);
    entryOf(h).axis = 2;
    return h;
}

Tween Tweens::scale(Transform& t, glm::vec3 to, float duration) { return start(Kind::Scale, &t, glm::vec4(to, 0), duration); }

Tween Tweens::color(ColorTarget target, Color to, float duration) {
    Tween h = start(Kind::Color, nullptr, to, duration);
    // Read before target is moved away below. Without an owner the tween fails targetAlive() and
    // ends on the next advance() without its callback.
    if (target.owner) entryOf(h).target = target.owner->slot();
    handles_[h.index_].color = std::make_unique<ColorTarget>(std::move(target));
    return h;
}

Tween Tweens::jump(Transform& t, glm::vec3 to, float power, int jumps, float duration, bool snapping) {
    Tween h = start(Kind::Jump, &t, glm::vec4(to, 0), duration);
    Entry& e = entryOf(h);
    e.power = power;
    // Zero hops would flatten the arc to a straight line, so anything below 1 counts as 1.
    e.hops = static_cast<float>(std::max(jumps, 1));
    e.snapping = snapping;
    return h;
}

bool Tweens::targetAlive(const Entry& e) const {
    if (e.kind == Kind::Color) {
        const ColorTarget* c = handles_[e.handle].color.get();
        return c && c->owner && c->get && c->set;
    }
    return slots::alive(e.target);
}

void Tweens::capture(Entry& e) {
    e.started = true;
    Transform* t = e.transform;
    switch (e.kind) {
        case Kind::Move:
        case Kind::Jump: e.from = glm::vec4(t->position(), 0); break;
        case Kind::MoveLocal: e.from = glm::vec4(t->localPosition(), 0); break;
        // The start goes in x whichever axis moves, matching the target value that moveX() stored
        // there.
        case Kind::MoveAxis: e.from.x = t->position()[e.axis]; break;
        case Kind::Scale: e.from = glm::vec4(t->localScale(), 0); break;
        case Kind::Color: e.from = handles_[e.handle].color->get(); break;
    }
}

// Inline: advance() runs it for every tween every frame.
[[gnu::always_inline]] inline void Tweens::apply(Entry& e, float progress) {
    const float k = progress >= 1.0f ? 1.0f : ease(e.curve, progress);
    auto snap = [&](glm::vec3 v) { return e.snapping ? glm::round(v) : v; };
    const glm::vec3 from(e.from), to(e.to);
    Transform* t = e.transform;
    switch (e.kind) {
        case Kind::Move: t->setPosition(snap(glm::mix(from, to, k))); break;
        case Kind::MoveLocal: t->setLocalPosition(snap(glm::mix(from, to, k))); break;
        case Kind::MoveAxis: {
            // Reads the position afresh and changes one component, so tweens on the other axes
            // keep their effect.
            glm::vec3 p = t->position();
            const float v = glm::mix(e.from.x, e.to.x, k);
            p[e.axis] = e.snapping ? std::round(v) : v;
            t->setPosition(p);
            break;
        }
        case Kind::Scale: t->setLocalScale(snap(glm::mix(from, to, k))); break;
        case Kind::Color: handles_[e.handle].color->set(glm::mix(e.from, e.to, k)); break;
        case Kind::Jump: {
            glm::vec3 p = glm::mix(from, to, k);
            if (k < 1.0f) {
                // The fraction of the current hop drives a parabola that is 0 at both ends and 1
                // in the middle. With 2 hops, k = 0.25 gives hop 0.5 and the full power as height;
                // k = 0.6 gives 1.2, then 0.2, and 0.64 of the power.
                float hop = k * e.hops;
                hop -= std::floor(hop);
                p.y += e.power * 4.0f * hop * (1.0f - hop);
            }
            t->setPosition(snap(p));
            break;
        }
    }
}

void Tweens::finish(Entry& e, bool runCallback) {
    Handle& h = handles_[e.handle];
    // Moved out first, because the slot goes back on the free list below and a tween started by
    // the callback may take it.
    std::function<void()> callback = std::move(h.onComplete);
    h.onComplete = nullptr;
    h.color.reset();
    h.live = false;
    ++h.generation;
    freeHandles_.push_back(e.handle);
    e.alive = false;
    e.transform = nullptr;
    --live_;
    ++ended_;
    if (runCallback && callback) callback();  // may start tweens: `e` and `h` are not used after this
}

void Tweens::advance(float dt) {
    advancing_ = true;
    const size_t count = entries_.size();  // tweens started by callbacks wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (!e.alive) continue;
        // Colours have no transform and need their owner and both functions checked; the others
        // need just the slot test.
        if (!(e.transform ? slots::alive(e.target) : targetAlive(e))) [[unlikely]] {
            finish(e, false);
            continue;
        }
        if (!e.started) [[unlikely]]
            capture(e);
        // The first frame counts too: with dt 0.02 and duration 0.1 the first write is at progress
        // 0.2, which OutQuad eases to 0.36.
        e.elapsed += dt;
        // A small tolerance, so a duration of n frames ends on the n-th frame.
        const bool done = e.duration <= 0 || e.elapsed + 1e-5 >= e.duration;
        apply(e, done ? 1.0f : static_cast<float>(e.elapsed / e.duration));
        if (done) finish(e, true);
    }
    // Must be cleared first, or compact() returns at once. While set, it keeps a kill() made in a
    // callback from shifting entries under the walk above.
    advancing_ = false;
    compact();
}

// Drops the ended tweens, keeping the order of the others.
void Tweens::compact() {
    if (advancing_ || ended_ == 0) return;  // a frame where nothing ended leaves the list as it is
    ended_ = 0;
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].alive) continue;
        // kept never passes i, so no unread entry is overwritten. Of A, B (ended) and C, C moves
        // from 2 to 1 and its handle's position follows.
        if (kept != i) entries_[kept] = entries_[i];
        handles_[entries_[kept].handle].position = static_cast<uint32_t>(kept);
        ++kept;
    }
    entries_.resize(kept);
}

int Tweens::kill(const Object& target) {
    const SlotId slot = target.slot();
    int ended = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].alive && entries_[i].target == slot) {
            finish(entries_[i], false);
            ++ended;
        }
    }
    compact();
    return ended;
}

int Tweens::complete(const Object& target) {
    const SlotId slot = target.slot();
    int ended = 0;
    const size_t count = entries_.size();  // not the ones its callbacks start
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (!e.alive || !(e.target == slot)) continue;
        // Ended but not counted: the result covers only tweens brought to their end value.
        if (!targetAlive(e)) {
            finish(e, false);
            continue;
        }
        if (!e.started) capture(e);
        apply(e, 1.0f);
        finish(e, true);
        ++ended;
    }
    compact();
    return ended;
}

void Tweens::killAll() {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].alive) finish(entries_[i], false);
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
