#include "ui/Graphic.h"

#include "ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rect() const { return getComponent<RectTransform>(); }

void Graphic::awake() {
    if (!rect()) gameObject().addComponent<RectTransform>();
}

}  // namespace engine
