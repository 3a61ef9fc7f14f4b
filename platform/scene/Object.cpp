#include "scene/Object.h"

#include <cassert>
#include <vector>

namespace engine::slots {
namespace {

struct Table {
    std::vector<uint32_t> generation{0};  // index 0 is never handed out
    std::vector<uint32_t> freeList;
    size_t live = 0;
    ~Table() {
        detail::generations = nullptr;
        detail::count = 0;
    }
};

Table& table() {
    static Table t;
    return t;
}

// Generations are odd while a slot is in use and even while it is free, so a
// released slot never matches any handle, even before it is reused.
}  // namespace

SlotId acquire() {
    Table& t = table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.generation.size());
        t.generation.push_back(0);
        detail::generations = t.generation.data();
        detail::count = t.generation.size();
    }
    ++t.generation[index];
    ++t.live;
    return {index, t.generation[index]};
}

void release(SlotId id) {
    Table& t = table();
    assert(alive(id) && "slot released twice");
    ++t.generation[id.index];
    t.freeList.push_back(id.index);
    --t.live;
}

size_t liveCount() { return table().live; }

}  // namespace engine::slots
