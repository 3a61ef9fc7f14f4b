#pragma once
// Timed sequences: coroutines a component starts that suspend for a number of
// seconds or until the next frame. A sequence belongs to the component that
// started it and never resumes once that component, its object's activation
// or its scene is gone.
//
//   engine::Sequence Blink::flash() {
//       lamp->setActive(true);
//       co_await engine::seconds(0.8f);
//       lamp->setActive(false);
//   }
//   ... startSequence(flash());
//
// A wait started anywhere during frame n (a button press, a frame hook, a
// physics-step or trigger hook, a creation hook) is measured from that
// frame's time t(n): `seconds(d)` ends on the first frame whose time is at
// least t(n) + d, `nextFrame()` on frame n + 1.
#include "compat/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "scene/Object.h"

namespace engine {

class Component;
class SequenceScheduler;

// Fixed-size free lists for coroutine frames, so starting a sequence costs no
// trip to the general-purpose heap once the pool has warmed up.
namespace sequencePool {
void* allocate(size_t bytes);
void deallocate(void* p, size_t bytes);
}  // namespace sequencePool

class Sequence {
public:
    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        double resumeAt = 0;      // scheduler time at which the wait ends
        uint64_t readyFrame = 0;  // earliest frame on which it may resume
        bool (*until)(void*) = nullptr;  // waitUntil: resumes once this holds
        void* untilState = nullptr;

        Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }

        static void* operator new(size_t bytes) { return sequencePool::allocate(bytes); }
        static void operator delete(void* p, size_t bytes) { sequencePool::deallocate(p, bytes); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

struct SecondsAwaiter {
    float duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

void suspendUntil(Sequence::Handle h, bool (*test)(void*), void* state);

template <class F>
struct UntilAwaiter {
    F condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) {
        suspendUntil(h, [](void* f) { return static_cast<bool>((*static_cast<F*>(f))()); }, &condition);
    }
    void await_resume() const noexcept {}
};

// Waits at least until the next frame and until `s` seconds of game time passed.
inline SecondsAwaiter seconds(float s) { return {s}; }
inline NextFrameAwaiter nextFrame() { return {}; }
// Tested once a frame, from the next frame on, when sequences resume; the
// sequence goes on on the first frame the condition holds.
template <class F>
UntilAwaiter<F> waitUntil(F condition) {
    return {std::move(condition)};
}

// Names one started sequence so that it alone can be stopped. A default
// handle, or one whose sequence ended or whose owner is gone, does nothing.
class SequenceHandle {
public:
    SequenceHandle() = default;
    // Ends the sequence without resuming it again; safe from inside it.
    void stop();
    bool running() const;

private:
    friend class SequenceScheduler;
    SequenceHandle(SequenceScheduler& scheduler, const Component& owner, uint64_t id);
    SequenceScheduler* scheduler_ = nullptr;
    SlotId ownerSlot_{};
    uint64_t id_ = 0;
};

// Runs the sequences of one scene. Resumed once per frame, after the frame hooks.
class SequenceScheduler {
public:
    SequenceScheduler();
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs the sequence up to its first wait, then keeps it until it ends.
    SequenceHandle start(Component& owner, Sequence sequence);
    // The frame now under way: waits that start from here on are measured from it.
    void beginFrame(double now, uint64_t frame) {
        now_ = now;
        frame_ = frame;
    }
    // Resumes every sequence whose wait is over at time `now` on frame `frame`.
    void resumeDue(double now, uint64_t frame);
    // Ends every sequence of `owner` without resuming it again.
    void stopOwnedBy(const Component& owner);
    void stopAll();
    void stop(uint64_t id);
    bool running(uint64_t id) const;

    size_t liveCount() const;
    double now() const { return now_; }
    uint64_t frame() const { return frame_; }

private:
    struct Entry {
        Sequence::Handle handle;
        const Component* owner;
        SlotId ownerSlot;
        uint64_t id;
        bool stopped;
    };
    void runStep(size_t index);
    void compact();

    std::vector<Entry> entries_;
    double now_ = 0;
    uint64_t frame_ = 0;
    uint64_t nextId_ = 1;
    size_t running_ = SIZE_MAX;  // entry being resumed right now, if any
    bool needsCompaction_ = false;
};

}  // namespace engine
