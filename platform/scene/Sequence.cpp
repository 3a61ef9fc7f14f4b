/*
 * Keeps coroutines suspended between frames and resumes them once their wait is over. `start`
 * takes over the coroutine, runs it to its first wait and keeps an entry for it; an awaiter writes
 * the wait into the promise, and `resumeDue` checks it. Ending a sequence only marks its entry:
 * `compact` destroys the coroutine, and only while none is running, so a sequence may stop itself.
 * Coroutine frames come from free lists that have no lock, so sequences must be created and
 * destroyed on one thread.
 */
#include "scene/Sequence.h"

#include <algorithm>
#include <array>
#include <new>

#include "scene/Component.h"

namespace engine {
namespace sequencePool {
namespace {

// Size classes of 64 bytes up to 2 KiB; larger frames go to the heap.
constexpr size_t kClassBytes = 64;
constexpr size_t kClasses = 32;
constexpr size_t kBlocksPerChunk = 64;

// The link is stored in the free block itself, so a free list needs no memory of its own.
struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::array<FreeBlock*, kClasses> heads{};
    std::vector<void*> chunks;
    ~Pool() {
        for (void* c : chunks) ::operator delete(c);
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

// 1 to 64 bytes give class 0, 65 gives 1, 2048 gives 31, and 2049 gives 32, the first that goes to
// the heap.
size_t classOf(size_t bytes) { return (bytes + kClassBytes - 1) / kClassBytes - 1; }

}  // namespace

void* allocate(size_t bytes) {
    const size_t cls = classOf(bytes);
    if (cls >= kClasses) return ::operator new(bytes);
    Pool& p = pool();
    // For 200 bytes, class 3, an empty list gets a chunk of 64 blocks of 256 bytes, 16384 in all.
    if (!p.heads[cls]) {
        const size_t blockBytes = (cls + 1) * kClassBytes;
        char* chunk = static_cast<char*>(::operator new(blockBytes * kBlocksPerChunk));
        p.chunks.push_back(chunk);
        for (size_t i = 0; i < kBlocksPerChunk; ++i) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk + i * blockBytes);
            b->next = p.heads[cls];
            p.heads[cls] = b;
        }
    }
    FreeBlock* b = p.heads[cls];
    p.heads[cls] = b->next;
    return b;
}

// `bytes` must be the size given to `allocate`: it alone decides whether the block goes to the
// heap or to a list, and to which.
void deallocate(void* ptr, size_t bytes) {
    const size_t cls = classOf(bytes);
    if (cls >= kClasses) {
        ::operator delete(ptr);
        return;
    }
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = pool().heads[cls];
    pool().heads[cls] = b;
}

}  // namespace sequencePool

void SecondsAwaiter::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.resumeAt = p.scheduler->now() + duration;
    p.readyFrame = p.scheduler->frame() + 1;
}

void NextFrameAwaiter::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.resumeAt = 0;
    p.readyFrame = p.scheduler->frame() + 1;
}

// `state` points into the awaiter, which lives in the suspended coroutine, so it holds until that
// is resumed or destroyed.
void suspendUntil(Sequence::Handle h, bool (*test)(void*), void* state) {
    auto& p = h.promise();
    p.resumeAt = 0;
    p.readyFrame = p.scheduler->frame() + 1;
    p.until = test;
    p.untilState = state;
}

SequenceHandle::SequenceHandle(SequenceScheduler& scheduler, const Component& owner, uint64_t id)
    : scheduler_(&scheduler), ownerSlot_(owner.slot()), id_(id) {}

// The scheduler lives as long as the scene, and the scene outlives every
// component in it, so a live owner means a live scheduler.
void SequenceHandle::stop() {
    if (scheduler_ && slots::alive(ownerSlot_)) scheduler_->stop(id_);
}

bool SequenceHandle::running() const { return scheduler_ && slots::alive(ownerSlot_) && scheduler_->running(id_); }

SequenceScheduler::SequenceScheduler() {
    // Room for the hundreds a level keeps alive at once (an unloading area starts one every physics step).
    constexpr size_t kAlive = 512;
    entries_.reserve(kAlive);
}

SequenceScheduler::~SequenceScheduler() { stopAll(); }

// The body runs inside this call, so an exception before its first wait reaches the caller. An
// empty sequence gives a default handle.
SequenceHandle SequenceScheduler::start(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return {};
    h.promise().scheduler = this;
    owner.startedSequences_ = true;
    const uint64_t id = nextId_++;
    entries_.push_back({h, &owner, owner.slot(), id, false});
    runStep(entries_.size() - 1);
    return SequenceHandle(*this, owner, id);
}

// A sequence that stops itself still runs on to its next wait; it is not resumed after that.
void SequenceScheduler::stop(uint64_t id) {
    for (Entry& e : entries_)
        if (e.id == id && !e.stopped) {
            e.stopped = true;
            needsCompaction_ = true;
        }
    compact();
}

bool SequenceScheduler::running(uint64_t id) const {
    for (const Entry& e : entries_)
        if (e.id == id) return !e.stopped;
    return false;
}

// Works by index, since the body may start sequences and so move the entries. Such a start nests
// another runStep, which is why `running_` is saved and put back.
void SequenceScheduler::runStep(size_t index) {
    const size_t outer = running_;
    running_ = index;
    Sequence::Handle h = entries_[index].handle;
    try {
        h.resume();
    } catch (...) {
        // Left set, `running_` would keep `compact` from doing its work from then on.
        running_ = outer;
        entries_[index].stopped = true;
        needsCompaction_ = true;
        throw;
    }
    running_ = outer;
    if (h.done()) {
        entries_[index].stopped = true;
        needsCompaction_ = true;
    }
}

void SequenceScheduler::resumeDue(double now, uint64_t frame) {
    // Set first, so waits that begin in the resumed sequences are measured from this frame.
    now_ = now;
    frame_ = frame;
    // A small tolerance absorbs rounding in the accumulated frame times, so a
    // 0.8 s wait at 60 fps ends on frame 48, not 49.
    constexpr double kTolerance = 1e-6;
    const size_t count = entries_.size();  // sequences started below wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.stopped) continue;
        if (!slots::alive(e.ownerSlot)) {
            e.stopped = true;
            needsCompaction_ = true;
            continue;
        }
        auto& p = e.handle.promise();
        if (frame < p.readyFrame || now + kTolerance < p.resumeAt) continue;
        if (p.until) {
            if (!p.until(p.untilState)) continue;
            // Cleared before resuming: the condition goes away with its awaiter, and the other
            // waits do not reset `until`.
            p.until = nullptr;
        }
        runStep(i);
    }
    compact();
}

void SequenceScheduler::compact() {
    // While a sequence runs, its own entry may be among the marked ones and runStep still holds an
    // index into the list. The flag stays set for a later call.
    if (!needsCompaction_ || running_ != SIZE_MAX) return;
    for (Entry& e : entries_)
        if (e.stopped && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stopped; }),
                   entries_.end());
    needsCompaction_ = false;
}

void SequenceScheduler::stopOwnedBy(const Component& owner) {
    // Most components never start one: a scene going away need not search the list for each.
    if (!owner.startedSequences_) return;
    for (Entry& e : entries_)
        if (e.owner == &owner && !e.stopped) {
            e.stopped = true;
            needsCompaction_ = true;
        }
    compact();
}

void SequenceScheduler::stopAll() {
    for (Entry& e : entries_) e.stopped = true;
    needsCompaction_ = true;
    compact();
}

// Ended sequences can stay in the list until the next `compact`, so its size would count too many.
size_t SequenceScheduler::liveCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace engine
