#include "EffectsComponents.h"

#include "ColorLerp.h"
#include "FootPrint.h"
#include "FootStepSmoke.h"

namespace game {

void registerEffectsComponents(engine::ComponentRegistry& registry) {
    registry.add<ColorLerp>("ColorLerp");
    registry.add<ColorLerpTrailer>("ColorLerpTrailer");
    registry.add<FootPrint>("FootPrint");
    registry.add<FootStepSmoke>("FootStepSmoke");
}

}  // namespace game
