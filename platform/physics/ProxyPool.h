#pragma once
// Inside the physics layer only: storage for the collider and body proxies.
// They are handed out from chunks that never move, one after the other, so a
// step that walks hundreds of them reads memory front to back instead of
// wherever the heap put each one; every proxy starts on a cache line. A proxy
// that leaves is reset in place and handed out again as it is (a list it kept
// the room of keeps it), so an object coming back allocates nothing here.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine::physics_detail {

template <class T>
class ProxyPool {
public:
    ProxyPool() = default;
    ProxyPool(const ProxyPool&) = delete;
    ProxyPool& operator=(const ProxyPool&) = delete;
    // Every proxy must have been released by then.
    ~ProxyPool() {
        for (T* p : free_) p->~T();
    }

    T* make() {
        if (!free_.empty()) {
            T* p = free_.back();
            free_.pop_back();
            return p;
        }
        if (chunks_.empty() || used_ == kChunk) {
            chunks_.push_back(std::make_unique<Slot[]>(kChunk));
            free_.reserve(chunks_.size() * kChunk);  // so a release never grows it
            used_ = 0;
        }
        return new (&chunks_.back()[used_++]) T();
    }
    // Resets the proxy (its Bullet objects go now) and keeps it for the next; returns it.
    T* release(T* p) {
        p->~T();
        T* fresh = new (p) T();
        free_.push_back(fresh);
        return fresh;
    }

private:
    static constexpr size_t kChunk = 64;
    struct alignas(64) Slot {
        alignas(T) std::byte bytes[sizeof(T)];
    };
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::vector<T*> free_;
    size_t used_ = 0;
};

}  // namespace engine::physics_detail
