/*
 * Ties the effects component types to their registry names; ColorLerpTrailer needs an entry of its
 * own beside its base class.
 */
#include "EffectsComponents.h"

#include "ColorLerp.h"
#include "FootPrint.h"
#include "FootStepSmoke.h"
#include "TruckPaint.h"

namespace game {

void registerEffectsComponents(engine::ComponentRegistry& registry) {
    registry.add<ColorLerp>("ColorLerp");
    registry.add<ColorLerpTrailer>("ColorLerpTrailer");
    registry.add<FootPrint>("FootPrint");
    registry.add<FootStepSmoke>("FootStepSmoke");
    registry.add<TruckPaint>("TruckPaint");
}

}  // namespace game
