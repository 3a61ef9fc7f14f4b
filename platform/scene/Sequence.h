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
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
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

        Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }

        static void* operator new(size_t bytes) { return sequencePool::allocate(bytes); }
        static void operator delete(void* p, size_t bytes) { sequencePool::deallocate(p, bytes); }
    };
    using Handle = std::coroutine_handle<promise_type>;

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

// Waits at least until the next frame and until `s` seconds of game time passed.
inline SecondsAwaiter seconds(float s) { return {s}; }
inline NextFrameAwaiter nextFrame() { return {}; }

// Runs the sequences of one scene. Resumed once per frame, after the frame hooks.
class SequenceScheduler {
public:
    SequenceScheduler() = default;
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs the sequence up to its first wait, then keeps it until it ends.
    void start(Component& owner, Sequence sequence);
    // Resumes every sequence whose wait is over at time `now` on frame `frame`.
    void resumeDue(double now, uint64_t frame);
    // Ends every sequence of `owner` without resuming it again.
    void stopOwnedBy(const Component& owner);
    void stopAll();

    size_t liveCount() const;
    double now() const { return now_; }
    uint64_t frame() const { return frame_; }

private:
    struct Entry {
        Sequence::Handle handle;
        const Component* owner;
        SlotId ownerSlot;
        bool stopped;
    };
    void runStep(size_t index);
    void compact();

    std::vector<Entry> entries_;
    double now_ = 0;
    uint64_t frame_ = 0;
    size_t running_ = SIZE_MAX;  // entry being resumed right now, if any
    bool needsCompaction_ = false;
};

}  // namespace engine
