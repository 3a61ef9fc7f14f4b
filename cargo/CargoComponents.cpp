/*
 * Binds each cargo and money component type to the name the engine's registry knows it by. The
 * names are plain strings, so renaming a class leaves its registered name unchanged. StoreCargos,
 * ProfitPoint, PSControl and ParticleCollector have no include of their own name and come in
 * through the others.
 */
#include "CargoComponents.h"

#include "AreaCount.h"
#include "Cargo.h"
#include "CargoPoint.h"
#include "CoinsManagerFinish.h"
#include "LoadingArea.h"
#include "MoneyParticles.h"
#include "MoneyPoint.h"
#include "StarCoinManager.h"
#include "StoreExit.h"
#include "UnLoadingArea.h"

namespace game {

void registerCargoComponents(engine::ComponentRegistry& registry) {
    registry.add<CargoPoint>("CargoPoint");
    registry.add<LoadingArea>("LoadingArea");
    registry.add<StoreCargos>("StoreCargos");
    registry.add<UnLoadingArea>("UnLoadingArea");
    registry.add<StoreExit>("StoreExit");
    registry.add<ProfitPoint>("ProfitPoint");
    registry.add<Cargo>("Cargo");
    registry.add<StarCoinManager>("StarCoinManager");
    registry.add<CoinsManagerFinish>("CoinsManagerFinish");
    registry.add<PSControl>("PSControl");
    registry.add<ParticleCollector>("ParticleCollector");
    registry.add<MoneyPoint>("MoneyPoint");
    registry.add<AreaCount>("AreaCount");
}

}  // namespace game
