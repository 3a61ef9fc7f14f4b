/*
 * Tells waiting pieces from launched ones by parentage: a launched piece counts as flying for as
 * long as the pile is still its parent.
 */
#include "PiecesInFlight.h"

#include <algorithm>

namespace game {

void PiecesInFlight::forgetLanded(const engine::Transform& pile) {
    std::erase_if(flying_, [&](const engine::Ref<engine::GameObject>& piece) { return !piece || piece->transform().parent() != &pile; });
}

bool PiecesInFlight::flying(const engine::GameObject& piece) const {
    return std::any_of(flying_.begin(), flying_.end(), [&](const engine::Ref<engine::GameObject>& f) { return f.get() == &piece; });
}

size_t PiecesInFlight::waiting(const engine::Transform& pile) {
    // Pruning comes first so that only children are subtracted: 10 children with 2 flying give 8.
    forgetLanded(pile);
    return pile.childCount() - flying_.size();
}

engine::GameObject* PiecesInFlight::lastWaiting(const engine::Transform& pile) {
    forgetLanded(pile);
    for (size_t i = pile.childCount(); i-- > 0;) {
        engine::GameObject& piece = pile.child(i)->gameObject();
        if (!flying(piece)) return &piece;
    }
    return nullptr;
}

}  // namespace game
