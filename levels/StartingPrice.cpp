#include "StartingPrice.h"

#include <limits>

namespace game {

void StartingPrice::awake() {
    // The store has no "is it there" question: a default no price can take answers it.
    constexpr int kNever = std::numeric_limits<int>::min();
    if (key.empty() || store().getInt(key, kNever) != kNever) return;
    store().setInt(key, price);
}

}  // namespace game
