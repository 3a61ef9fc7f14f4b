#pragma once
// Marks user-interface elements that must not count as interface when the
// game asks whether a touch began on its buttons. No fields, no behaviour.
#include "scene/Component.h"

namespace engine {

class IgnoreGameUI : public Component {};

}  // namespace engine
