/*
 * Registers the publisher's two component types under the names the registry knows them by.
 */
#include "PublisherComponents.h"

#include "ApplicationPauseTracker.h"
#include "Quorvelle.h"

namespace game {

void registerPublisherComponents(engine::ComponentRegistry& registry) {
    registry.add<Quorvelle>("Quorvelle");
    registry.add<ApplicationPauseTracker>("ApplicationPauseTracker");
}

}  // namespace game
