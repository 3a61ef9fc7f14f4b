#include "CargoComponents.h"

#include "CargoPoint.h"
#include "CoinsManager.h"
#include "CoinsManagerFinish.h"
#include "MoneyPoint.h"

namespace game {

void registerCargoComponents(engine::ComponentRegistry& registry) {
    registry.add<CargoPoint>("CargoPoint");
    registry.add<CoinsManager>("CoinsManager");
    registry.add<CoinsManagerFinish>("CoinsManagerFinish");
    registry.add<MoneyPoint>("MoneyPoint");
}

}  // namespace game
