#pragma once
// Identity of everything a scene owns (objects, transforms, components) and
// the non-owning handle `Ref<T>` that turns null once its target is destroyed.
#include <cstdint>
#include <cstddef>
#include <type_traits>

namespace engine {

// A slot index plus the generation the slot had when it was handed out.
// Destroying the owner bumps the generation, so old handles stop matching.
struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(SlotId, SlotId) = default;
};

namespace slots {
SlotId acquire();
void release(SlotId id);
size_t liveCount();
namespace detail {
// The generation of every slot, kept where alive() reads it inline: every
// Ref access asks, many times a frame.
inline constinit const uint32_t* generations = nullptr;
inline constinit size_t count = 0;
}  // namespace detail
inline bool alive(SlotId id) {
    return id.index != 0 && id.index < detail::count && detail::generations[id.index] == id.generation;
}
}  // namespace slots

class Object {
public:
    Object() : slot_(slots::acquire()) {}
    virtual ~Object() { slots::release(slot_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    SlotId slot() const { return slot_; }
    // A new identity: every Ref to the object turns null, as after a destroy.
    // For a pooled copy handed back to its pool.
    void renewIdentity() {
        slots::release(slot_);
        slot_ = slots::acquire();
    }

private:
    SlotId slot_;
};

// A reference that never owns its target and compares equal to null once the
// target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) slot_ = static_cast<const Object*>(target)->slot();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return ptr_ && slots::alive(slot_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    SlotId slot_{};
};

}  // namespace engine
