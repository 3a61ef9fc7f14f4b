#include "CargoComponents.h"

#include "CargoPoint.h"
#include "CoinsManager.h"
#include "CoinsManagerFinish.h"

namespace game {

void registerCargoComponents(engine::ComponentRegistry& registry) {
    registry.add<CargoPoint>("CargoPoint");
    registry.add<CoinsManager>("CoinsManager");
    registry.add<CoinsManagerFinish>("CoinsManagerFinish");
}

}  // namespace game
