#include "FootPrint.h"

namespace game {

void FootPrint::start() {
    mark = static_cast<float>(time().time());
    OrigSize = transform().localScale();
}

void FootPrint::update() {
    const float age = static_cast<float>(time().time()) - mark;
    if (age == 0) return;
    // A lifetime of nothing has no fraction left: the decal is gone at once.
    const float left = Lifetime > 0 ? (Lifetime - age) / Lifetime : 0.0f;
    transform().setLocalScale({OrigSize.x, left * OrigSize.y, OrigSize.z});
    if (age > Lifetime) scene().destroy(gameObject());
}

}  // namespace game
