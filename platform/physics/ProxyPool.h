#pragma once
// Inside the physics layer only: storage for the collider and body proxies.
// They are handed out from chunks that never move, one after the other, so a
// step that walks hundreds of them reads memory front to back instead of
// wherever the heap put each one; every proxy starts on a cache line.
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
    ~ProxyPool() = default;

    T* make() {
        void* at;
        if (!free_.empty()) {
            at = free_.back();
            free_.pop_back();
        } else {
            if (chunks_.empty() || used_ == kChunk) {
                chunks_.push_back(std::make_unique<Slot[]>(kChunk));
                used_ = 0;
            }
            at = &chunks_.back()[used_++];
        }
        return new (at) T();
    }
    void release(T* p) {
        p->~T();
        free_.push_back(p);
    }

private:
    static constexpr size_t kChunk = 64;
    struct alignas(64) Slot {
        alignas(T) std::byte bytes[sizeof(T)];
    };
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::vector<void*> free_;
    size_t used_ = 0;
};

}  // namespace engine::physics_detail
