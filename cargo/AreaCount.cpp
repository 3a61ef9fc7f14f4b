/*
 * Polls the child count of an area's Cargos transform and writes it to a label at start, then only
 * in late updates where it differs from the count last shown.
 */
#include "AreaCount.h"

#include <fmt/format.h>

#include <algorithm>

#include "cargo/LoadingArea.h"
#include "cargo/UnLoadingArea.h"
#include "presentation.h"

namespace game {

int AreaCount::left() const {
    if (loading && loading->Cargos) return static_cast<int>(loading->Cargos->childCount());
    // The mount's first child never leaves it: it is the bed, not a piece.
    if (unloading && unloading->Cargos) return std::max(static_cast<int>(unloading->Cargos->childCount()) - 1, 0);
    // With no area or no Cargos the count is 0, which hides the label.
    return 0;
}

void AreaCount::start() { show(left()); }

void AreaCount::lateUpdate() {
    const int count = left();
    if (count != shown_) show(count);
}

void AreaCount::show(int count) {
    shown_ = count;
    if (!label) return;
    label->gameObject().setActive(count > 0);
    if (count > 0) label->setText(loading ? fmt::format("{} TO LOAD", count) : fmt::format("{} TO UNLOAD", count));
}

}  // namespace game
