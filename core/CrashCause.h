#pragma once
// How the run ended, when a hazard ended it: the pedestrian, the vehicle or
// the train records itself as it hits the truck, and the game-over card names
// it. Kept by the level's scene, so every level starts with none.
#include "engine.h"

namespace game {

enum class CrashCause { None, Pedestrian, Car, Train };

class CrashRecord : public engine::SceneService {
public:
    explicit CrashRecord(engine::Scene&) {}
    CrashCause cause = CrashCause::None;
};

inline void recordCrash(engine::Scene& scene, CrashCause cause) { scene.service<CrashRecord>().cause = cause; }

inline CrashCause crashCause(const engine::Scene& scene) {
    const CrashRecord* record = scene.findService<CrashRecord>();
    return record ? record->cause : CrashCause::None;
}

// The game-over card's line for a cause; empty for none.
inline const char* crashCauseText(CrashCause cause) {
    switch (cause) {
        case CrashCause::Pedestrian: return "You hit a pedestrian";
        case CrashCause::Car: return "You hit a car";
        case CrashCause::Train: return "The train hit you";
        case CrashCause::None: break;
    }
    return "";
}

}  // namespace game
