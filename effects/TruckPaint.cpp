/*
 * Colours the model's named parts once, in start(); a part that is not found, or has no renderer,
 * is skipped.
 */
#include "TruckPaint.h"

#include "render/MeshRenderer.h"

namespace game {

namespace {
// The truck model's parts, by the colour they take.
constexpr const char* kCabParts[] = {"Cab"};
constexpr const char* kTrimParts[] = {"CabRoof", "Visor"};
constexpr const char* kRailParts[] = {"Headboard", "RailL", "RailR", "RailBack"};
}  // namespace

void TruckPaint::start() {
    // Generic because the name arrays differ in length and therefore in type.
    const auto paint = [&](const auto& parts, engine::Color color) {
        for (const char* name : parts)
            if (engine::Transform* part = transform().find(name))
                if (auto* renderer = part->gameObject().getComponent<engine::MeshRenderer>()) renderer->setColor(color);
    };
    paint(kCabParts, cab);
    paint(kTrimParts, trim);
    paint(kRailParts, rails);
}

}  // namespace game
